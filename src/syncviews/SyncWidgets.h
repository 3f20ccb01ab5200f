// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/HoverTracker.h"
#include "ui/kit/InspectorCard.h"
#include "ui/kit/PlainLabel.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>

class QLabel;
class QVBoxLayout;

// The small pieces the sync page and the conflict sheet are built of.
namespace lorvo {

class ElidedLabel;

// A block of the page or the sheet: the inspector's card, with an optional
// heading and no footer, holding `content`.
InspectorCard* syncCard(std::optional<std::string_view> title, QWidget* content, QWidget* parent = nullptr);

// A system symbol centred on a rounded tile of the tile colour.
class SymbolTile : public QWidget {
public:
    SymbolTile(std::string symbol, double symbolSize, double side, double cornerRadius, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    double symbolSize_;
    double side_;
    double cornerRadius_;
};

// A row of the conflict card: the profile's name on one line and "Review",
// the whole padded row one button (`clicked`).
class ConflictRowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ConflictRowButton(const std::string& name, QWidget* parent = nullptr);
    const std::string& name() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ElidedLabel* name_;
    HoverTracker* hover_;
};

// A symbol in a column of its own beside a title and a detail that wraps.
QWidget* informationRow(std::string_view symbol, std::string_view title, std::string_view detail,
                        QWidget* parent = nullptr);

// `content` with `horizontal` points of space at each side.
QWidget* paddedHorizontally(QWidget* content, int horizontal, QWidget* parent = nullptr);

// A label that wraps at word boundaries, plain text.
QLabel* wrappingLabel(std::string_view text, const QFont& font, bool secondary, QWidget* parent = nullptr);

} // namespace lorvo
