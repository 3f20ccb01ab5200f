// SPDX-License-Identifier: MIT
// Every control and button state rendered offscreen into control-*.png in
// the build folder, at twice the size in pixels, to be looked at.
#include "support/WidgetTest.h"

#include "ui/kit/Buttons.h"
#include "ui/kit/Controls.h"

#include <QEnterEvent>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace lorvo {
namespace {

// Lays out captioned controls in two-column grids, puts each into the state its caption names, and
// hands the board to save() to be rendered. The tests assert just that the picture can be written;
// judging the looks is left to a person. Hovering is simulated with a sent event, while keyboard
// focus and the mouse press are applied after the board is shown and before save() runs.
class ControlScreenshotTests : public test::WidgetTest {};

// Delivers the event directly, so the widget has handled it when this returns and the real pointer
// is not involved. sendEvent() does not take ownership, which is why the event can live on the
// stack.
void hover(QWidget& widget) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&widget, &enter);
}

// Renders `board` on the window background at a pixel ratio of 2.
void save(QWidget& board, const std::string& name) {
    // The board takes the size its layout asks for before the image is sized from it.
    board.adjustSize();
    board.show();
    // Lets pending layout and show events run, so the children have their final places before
    // rendering.
    QCoreApplication::processEvents();
    // Animations started by hover and state changes end at their targets before the picture.
    QTest::qWait(200);
    // The image has twice the board's size in each direction, and the ratio makes the painter
    // scale to match. Without the ratio the board would fill just the upper left quarter.
    QImage image(board.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(KitStyle::color(Palette::background));
    // The board's own background is left out, so the fill above shows between the controls.
    board.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const std::string path = std::string(LORVO_SCREENSHOT_DIR) + "/" + name;
    // In a helper the assertion returns from the helper alone. The calling test continues, so any
    // cleanup after save() still runs.
    ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
}

// The label has no parent yet; the caller must add it to a layout, whose widget then owns it. The
// text is copied, so a temporary string may be passed.
QLabel* caption(const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setTextFormat(Qt::PlainText);
    label->setFont(KitStyle::font(TypeScale::caption));
    return label;
}

TEST_F(ControlScreenshotTests, SidebarRows) {
    QWidget board;
    board.setAutoFillBackground(true);
    auto* grid = new QGridLayout(&board);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setColumnMinimumWidth(1, 220);
    struct Row {
        const char* name;
        bool selected, muted, destructive, enabled, hovered;
    };
    const Row rows[] = {
        {"plain", false, false, false, true, false},
        {"hovered", false, false, false, true, true},
        {"selected", true, false, false, true, false},
        {"selected, hovered", true, false, false, true, true},
        {"muted", false, true, false, true, false},
        {"destructive", false, false, true, true, false},
        {"destructive, selected", true, false, true, true, false},
        {"disabled, selected", true, false, false, false, false},
    };
    // The caption uses the current line and the control beside it advances the line, so the
    // caption has to be added first.
    int line = 0;
    for (const Row& r : rows) {
        auto* trailing = new QLabel("⌥⇧");
        auto* row = new SidebarRow("Navigation layer", nullptr, trailing);
        row->setSelected(r.selected);
        row->setMuted(r.muted);
        row->setDestructive(r.destructive);
        row->setEnabled(r.enabled);
        grid->addWidget(caption(r.name), line, 0);
        grid->addWidget(row, line++, 1);
        // Sent after the state is set and the row is in the grid, so the hover meets the row as it
        // will be drawn.
        if (r.hovered) hover(*row);
    }
    // The title is wider than its column allows, which shows how it gives way to the trailing
    // label.
    auto* longRow = new SidebarRow("A layer whose name is much too long for the row", nullptr, new QLabel("⌘"));
    grid->addWidget(caption("long title"), line, 0);
    grid->addWidget(longRow, line++, 1);
    auto* add = new SidebarAddRow("Add Layer");
    grid->addWidget(caption("add row"), line, 0);
    grid->addWidget(add, line++, 1);
    // The reason has an effect just on a disabled row, so this one is disabled below.
    auto* addOff = new SidebarAddRow("Add Layer", std::string("A profile holds at most 16 layers."));
    addOff->setEnabled(false);
    grid->addWidget(caption("add row, disabled"), line, 0);
    grid->addWidget(addOff, line++, 1);
    auto* focused = new SidebarRow("Focused row");
    grid->addWidget(caption("focused"), line, 0);
    grid->addWidget(focused, line++, 1);
    // A hidden widget cannot hold keyboard focus, so the board is shown before focus is set.
    // save() shows it again, which changes nothing.
    board.show();
    focused->setFocus(Qt::TabFocusReason);
    save(board, "control-sidebar-rows.png");
}

TEST_F(ControlScreenshotTests, FooterHeaderChipsAndMark) {
    QWidget board;
    auto* grid = new QGridLayout(&board);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setColumnMinimumWidth(1, 220);
    int line = 0;
    auto* footer = new FooterRow("Settings…", 36, new QLabel("⚙"));
    // Built exactly like the one above, so any difference in the picture comes from the hover sent
    // later.
    auto* footerHover = new FooterRow("Settings…", 36, new QLabel("⚙"));
    grid->addWidget(caption("footer"), line, 0);
    grid->addWidget(footer, line++, 1);
    grid->addWidget(caption("footer, hovered"), line, 0);
    grid->addWidget(footerHover, line++, 1);
    grid->addWidget(caption("header"), line, 0);
    grid->addWidget(new SectionHeader("LAYERS", std::string("4 of 16")), line++, 1);
    grid->addWidget(caption("header, no detail"), line, 0);
    grid->addWidget(new SectionHeader("PROFILE"), line++, 1);
    auto* chips = new QWidget;
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    auto* off = new CycleChip("⌘", std::string("Either"), false);
    auto* offHover = new CycleChip("⌥", std::string("Left"), false);
    auto* on = new CycleChip("⇧", std::string("Right"), true);
    // No detail text is given here, so the chip has to look right with its symbol alone.
    auto* bare = new CycleChip("⌃", std::nullopt, true);
    for (auto* chip : {off, offHover, on, bare}) chipRow->addWidget(chip);
    grid->addWidget(caption("chips: off, off hovered, on, on alone"), line, 0);
    grid->addWidget(chips, line++, 1);
    auto* switches = new QWidget;
    auto* switchRow = new QHBoxLayout(switches);
    switchRow->setContentsMargins(0, 0, 0, 0);
    auto* switchOff = new AppSwitch("Off");
    auto* switchOn = new AppSwitch("On");
    switchOn->setOn(true);
    auto* switchDisabled = new AppSwitch("Disabled");
    // On and disabled together show that the prominent track is kept and merely fades.
    switchDisabled->setOn(true);
    switchDisabled->setEnabled(false);
    for (auto* s : {switchOff, switchOn, switchDisabled}) switchRow->addWidget(s);
    switchRow->addStretch();
    grid->addWidget(caption("switches: off, on, disabled"), line, 0);
    grid->addWidget(switches, line++, 1);
    // The range is 0 to 1 in steps of 0.1, so 0.3 lies on a step and is not moved by snapping.
    auto* slider = new AppSlider("Delay", 0, 1, 0.1);
    slider->setDoubleValue(0.3);
    grid->addWidget(caption("slider at 0.3"), line, 0);
    grid->addWidget(slider, line++, 1);
    grid->addWidget(caption("mark, 64"), line, 0);
    grid->addWidget(new AppMark(64), line++, 1);
    board.show();
    // Nothing focused: the focus ring has its own picture (the sidebar rows).
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    // The hovers come after the board is shown and focus is cleared, so hover is the one
    // difference between each of these controls and its plain twin.
    hover(*footerHover);
    hover(*offHover);
    save(board, "control-rows-chips.png");
}

TEST_F(ControlScreenshotTests, Buttons) {
    QWidget board;
    auto* grid = new QGridLayout(&board);
    grid->setContentsMargins(12, 12, 12, 12);
    int line = 0;
    auto* primary = new PrimaryButton("Use This Profile");
    auto* primaryHover = new PrimaryButton("Use This Profile");
    grid->addWidget(caption("primary"), line, 0);
    grid->addWidget(primary, line++, 1, Qt::AlignLeft);
    grid->addWidget(caption("primary, hovered"), line, 0);
    grid->addWidget(primaryHover, line++, 1, Qt::AlignLeft);
    grid->addWidget(caption("quiet"), line, 0);
    grid->addWidget(new QuietButton("Keep Both"), line++, 1, Qt::AlignLeft);
    QPushButton* pressed = nullptr;
    // Six buttons: for both styles state 0 is at rest and 1 is disabled. State 2 is the pressed
    // button when prominent and the long text when plain.
    for (const bool prominent : {true, false}) {
        for (const int state : {0, 1, 2}) {
            auto* button = new QPushButton(prominent ? "How to Allow Access…" : "Restore");
            RoundedActionStyle::apply(*button, prominent);
            if (state == 1) button->setEnabled(false);
            // Remembered and not pressed here, because the press is sent once the board is
            // visible.
            if (state == 2 && prominent) pressed = button;
            const std::string name = std::string(prominent ? "rounded, prominent" : "rounded, plain") +
                                     (state == 1   ? ", disabled"
                                      : state == 2 ? (prominent ? ", pressed" : ", long")
                                                   : "");
            if (state == 2 && !prominent) button->setText("Restore This Version of the Profile");
            grid->addWidget(caption(name.c_str()), line, 0);
            grid->addWidget(button, line++, 1, Qt::AlignLeft);
        }
    }
    board.show();
    hover(*primaryHover);
    // Pressed without a release, so the button stays down while save() waits and renders.
    if (pressed) QTest::mousePress(pressed, Qt::LeftButton);
    save(board, "control-buttons.png");
    // Ends the press before the board and its button are destroyed.
    if (pressed) QTest::mouseRelease(pressed, Qt::LeftButton);
}

} // namespace
} // namespace lorvo
