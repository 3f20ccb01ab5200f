// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include <optional>
#include <string>

class QLabel;
class QVBoxLayout;

namespace lorvo {

class CardFrame;

// A rounded card of rows with an optional caption above and an optional
// footer below, which wraps onto as many lines as it needs.
class InspectorCard : public QWidget {
public:
    InspectorCard(std::optional<std::string> title, const std::optional<std::string>& footer,
                  QWidget* parent = nullptr);

    // Rows go into the card in the order added.
    void addRow(QWidget* row);
    void setFooter(const std::optional<std::string>& footer);
    QLabel* titleLabel() const { return title_; }
    QLabel* footerLabel() const { return footer_; }
    CardFrame* card() const { return card_; }

private:
    QLabel* title_ = nullptr;
    CardFrame* card_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QLabel* footer_ = nullptr;
};

} // namespace lorvo
