// SPDX-License-Identifier: MIT
#include "ui/kit/InspectorPicker.h"

#include "ui/kit/ControlPainting.h"
#include "ui/kit/InspectorBlockLooks.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/SymbolImages.h"

#include <QAction>
#include <QActionGroup>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace lorvo {

namespace {

// Draws a pop-up field and opens its menu. PopupFieldLabel paints the field and title, while
// InspectorPicker is the button around it that takes clicks and holds the sections. A click builds
// a new menu from the sections held at that moment, and picking an entry runs its callback. The
// picker does not change its own title or check marks after a choice, so its owner has to pass in
// the new ones.
QFont titleFont() { return KitStyle::font(TypeScale::body); }

// A menu entry's text as written: an ampersand is no shortcut marker here.
QString menuText(const std::string& text) { return QString::fromStdString(text).replace('&', QStringLiteral("&&")); }

} // namespace

PopupFieldLabel::PopupFieldLabel(std::string title, QWidget* parent) : QWidget(parent), title_(std::move(title)) {
    setObjectName(QStringLiteral("popupFieldLabel"));
    setFixedHeight(InspectorMetrics::fieldHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PopupFieldLabel::setTitle(std::string title) {
    if (title == title_) return;
    title_ = std::move(title);
    // The size hint is measured from the title, so a layout has to ask for it again; the repaint
    // alone would keep the old width.
    updateGeometry();
    update();
}

// The room left for the title between the left padding and the chevron. At a width of 148 the
// trailing part is 10 + 10 + 2 + 4 = 26, so the title gets 148 - 10 - 26 = 112. A very narrow
// field gives 0 rather than a negative width.
QRectF PopupFieldLabel::titleRect() const {
    const double trailing =
        InspectorMetrics::fieldPadding + InspectorMetrics::chevronSize + 2 + InspectorMetrics::fieldSpacing;
    return QRectF(InspectorMetrics::fieldPadding, 0, std::max(0.0, width() - InspectorMetrics::fieldPadding - trailing),
                  height());
}

QString PopupFieldLabel::shownTitle() const {
    // Measured with the same font and width that paintEvent uses, so the cut text fits where it is
    // drawn.
    return QFontMetricsF(titleFont()).elidedText(QString::fromStdString(title_), Qt::ElideMiddle, titleRect().width());
}

QSize PopupFieldLabel::sizeHint() const {
    const double text = QFontMetricsF(titleFont()).horizontalAdvance(QString::fromStdString(title_));
    // Padding, gap and chevron box add 36 to the text's width, and 2 more leave slack so that
    // rounding does not cut a title that should fit.
    return {int(std::ceil(text + 2 * InspectorMetrics::fieldPadding + InspectorMetrics::fieldSpacing + 2 +
                          InspectorMetrics::chevronSize + 2)),
            InspectorMetrics::fieldHeight};
}

QSize PopupFieldLabel::minimumSizeHint() const { return {48, InspectorMetrics::fieldHeight}; }

void PopupFieldLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF field(rect());
    ControlPainting::fill(painter, field, InspectorMetrics::fieldCornerRadius, KitStyle::color(Palette::controlHover));
    ControlPainting::strokeInside(painter, field, InspectorMetrics::fieldCornerRadius, {use(Palette::separator), 0.5});
    painter.setFont(titleFont());
    painter.setPen(KitStyle::color(Palette::textPrimary));
    painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownTitle());
    // The chevron's box is 2 larger than its symbol size. In a field 32 high it is 12 square and
    // starts 10 from the top.
    const double box = InspectorMetrics::chevronSize + 2;
    const QRectF chevron(width() - InspectorMetrics::fieldPadding - box, (height() - box) / 2, box, box);
    SymbolImages::paint(painter, chevron, "chevron.up.chevron.down", InspectorMetrics::chevronSize,
                        KitStyle::color(Palette::textTertiary));
}

InspectorPicker::InspectorPicker(std::string title, QWidget* parent)
    : QAbstractButton(parent), face_(new PopupFieldLabel(std::move(title), this)) {
    setObjectName(QStringLiteral("inspectorPicker"));
    // The face covers the whole button, so without this it would receive the clicks in the
    // button's place.
    face_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(InspectorMetrics::fieldHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(InspectorMetrics::controlWidth);
    setCursor(Qt::PointingHandCursor);
    // Read back from the face, because the title parameter has already been moved from.
    setAccessibleDescription(QString::fromStdString(face_->title()));
    connect(this, &QAbstractButton::clicked, this, [this] { openMenu(); });
}

void InspectorPicker::setTitle(std::string title) {
    // The description is set first, since the next line moves the title away.
    setAccessibleDescription(QString::fromStdString(title));
    face_->setTitle(std::move(title));
}

// A menu that is already open keeps its old entries; the new sections appear the next time it
// opens.
void InspectorPicker::setSections(std::vector<PickerSection> sections) { sections_ = std::move(sections); }

QSize InspectorPicker::sizeHint() const { return {InspectorMetrics::controlWidth, InspectorMetrics::fieldHeight}; }

// The face is in no layout, so it follows the button's size here.
void InspectorPicker::resizeEvent(QResizeEvent*) { face_->setGeometry(rect()); }

// QAbstractButton leaves this pure virtual, so it must be defined; the face child does the
// drawing.
void InspectorPicker::paintEvent(QPaintEvent*) {}

void InspectorPicker::openMenu() {
    if (menu_) menu_->close();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pickerMenu"));
    // Each opening makes a new menu, and closing deletes it. The guarded menu_ pointer then
    // becomes null by itself.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // One choice of many, across the sections: drawn as exclusive choices.
    auto* choices = new QActionGroup(menu);
    choices->setExclusive(true);
    bool first = true;
    for (const PickerSection& section : sections_) {
        if (!first) menu->addSeparator();
        first = false;
        if (section.header) {
            QAction* header = menu->addAction(menuText(*section.header));
            // A disabled entry cannot be picked, and the header stays out of the exclusive group,
            // so it serves as a caption.
            header->setEnabled(false);
            QFont font = header->font();
            font.setWeight(QFont::DemiBold);
            header->setFont(font);
        }
        for (const PickerOption& option : section.options) {
            QAction* entry = menu->addAction(menuText(option.title));
            entry->setCheckable(true);
            entry->setChecked(option.isChecked);
            choices->addAction(entry);
            // The choice may rebuild the picker: it runs from its own copy.
            connect(entry, &QAction::triggered, menu, [choose = option.choose] {
                if (choose) choose();
            });
        }
    }
    menu_ = menu;
    // The point is the field's bottom left corner. popup() returns at once, so the choice arrives
    // later through the entry's signal.
    menu->popup(mapToGlobal(QPoint(0, height())));
}

} // namespace lorvo
