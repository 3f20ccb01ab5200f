// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/Palette.h"
#include "ui/kit/TypeScale.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QListView>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QLineEdit;
class QTimer;
class QVariantAnimation;

namespace lorvo {

class Image;

// The pieces both picker sheets (and the sync page) are made of.

// The round close button of a sheet's header: the "xmark" symbol on a tile circle.
class SheetCloseButton final : public QAbstractButton {
public:
    static constexpr double side = 28;

    explicit SheetCloseButton(std::string_view accessibilityLabel, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {static_cast<int>(side), static_cast<int>(side)}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

// A sheet's header: the title over the subtitle, `spacing` apart, and the
// close button at the trailing end.
struct SheetHeader {
    QWidget* widget;
    QLabel* title;
    QLabel* subtitle;
    SheetCloseButton* close;
};
SheetHeader makeSheetHeader(std::string_view title, std::string_view subtitle, double spacing,
                            std::string_view closeLabel, Qt::Alignment closeAlignment, QWidget* parent);

// A text-only button: its title in a font and colour, nothing around it.
class PickerTextButton final : public QAbstractButton {
public:
    PickerTextButton(std::string_view title, const FontToken& font, const PaletteColor& ink, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PaletteColor& ink_;
};

// A label that shows its text as plain text, never as markup.
QLabel* plainLabel(const FontToken& font, const PaletteColor& ink, QWidget* parent);

// A search field: the magnifying glass, a frameless line edit and, for the
// application picker, a clear button while there is text; on a rounded tile,
// outlined when asked to.
class PickerSearchField final : public QWidget {
public:
    struct Shape {
        double padding = 10; // all sides; `height` overrides the vertical one
        std::optional<double> height;
        double cornerRadius = 8;
        double spacing = 6;
        bool outlined = false; // hairline at rest, the strong hairline while focused
        bool clearButton = false;
    };

    PickerSearchField(std::string_view placeholder, Shape shape, QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    QAbstractButton* clearButton() const { return clear_; }
    void setClearButtonShown(bool shown);

    std::function<void(const std::string&)> onTextChanged;
    std::function<void()> onReturn;
    std::function<void()> onClear;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Shape shape_;
    QLineEdit* edit_;
    QAbstractButton* clear_ = nullptr;
};

// What stands instead of a list: a symbol, a title and a line under it.
class PickerUnavailableView final : public QWidget {
public:
    explicit PickerUnavailableView(QWidget* parent = nullptr);
    void show(std::string_view symbol, std::string_view title, std::string_view description);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    QLabel* title_;
    QLabel* description_;
};

// A turning arc, while a list loads.
class PickerBusyIndicator final : public QWidget {
public:
    explicit PickerBusyIndicator(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* timer_;
    int step_ = 0;
};

// One line of a picker's list: a section title or a row.
struct PickerListItem {
    enum class Kind { section, row };
    Kind kind = Kind::row;
    std::string text;
    // Rows: whose icon leads, and where that application is.
    std::string iconBundleID;
    std::optional<std::filesystem::path> iconURL;
    // Rows: the hover help, plain text.
    std::string help;
    // What the host does with a click, by its own number.
    std::size_t value = 0;
};

// How the rows of one picker look.
struct PickerRowShape {
    double height = 44;
    double spacing = 4; // between rows
    double padding = 10;
    double iconSize = 28;
    double iconSpacing = 10;
    // The symbol at the row's end ("plus"), if any.
    std::string_view trailingSymbol;
    double sectionTop = 12;
    double sectionBottom = 6;
    double sectionPadding = 10;
};

// The list of a picker, made only of what is on screen: rows are drawn, not
// built, so that 2,000 applications lay out at once. Icons are looked up
// after the rows are drawn, once per identifier, with the placeholder
// until then. A row reacts as the application control style says: the veil
// under the pointer, the shrink while pressed.
class PickerList final : public QListView {
public:
    explicit PickerList(PickerRowShape shape, QWidget* parent = nullptr);
    ~PickerList() override;

    void setItems(std::vector<PickerListItem> items);
    const std::vector<PickerListItem>& items() const;
    // The rectangle of the item at `position`, in the viewport.
    QRect itemRect(std::size_t position) const;

    std::function<void(const PickerListItem&)> onActivate;

    // The icon of `bundleID` when it has been looked up; none (and a look-up
    // on a later turn) when it has not.
    std::shared_ptr<Image> icon(const std::string& bundleID, const std::optional<std::filesystem::path>& url);
    double pressScale() const { return pressScale_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    class Model;
    class Delegate;
    friend class Delegate;

    bool isRow(const QModelIndex& index) const;
    void animatePress(double to);

    PickerRowShape shape_;
    Model* model_;
    // The row the button went down on, and whether the pointer is still over it.
    std::optional<int> pressed_;
    bool pressInside_ = false;
    // The row drawn at `pressScale_`: the pressed one, and then while it grows back.
    std::optional<int> scaled_;
    std::optional<int> hovered_;
    double pressScale_ = 1;
    QVariantAnimation* animation_;
    std::map<std::string, std::shared_ptr<Image>> icons_;
    std::map<std::string, std::optional<std::filesystem::path>> pendingIcons_;
};

} // namespace lorvo
