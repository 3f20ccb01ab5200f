// SPDX-License-Identifier: MIT
// The kit's controls and buttons driven offscreen: clicks, keys and hover
// reach the right actions, and the looks they paint from follow.
#include "support/WidgetTest.h"

#include "platform/sim/FixedReduceMotionSetting.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/Controls.h"
#include "ui/kit/HoverTracker.h"
#include "ui/kit/ReduceMotion.h"
#include "ui/kit/TooltipWidgets.h"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace lorvo {
namespace {

// Each test builds its widgets on the stack, sends them Qt events and then reads back signals,
// state and the look() they paint from, so nothing here compares pixels. The fixture adds no
// members, which leaves every test to show, size and focus what it needs.
class ControlWidgetTests : public test::WidgetTest {};

TEST_F(ControlWidgetTests, SidebarRowRunsItsActionOnlyWhileEnabled) {
    SidebarRow row("Layers");
    row.resize(200, 38);
    row.show();
    int runs = 0;
    QObject::connect(&row, &QAbstractButton::clicked, [&] { ++runs; });
    // The point is the centre of the 200 by 38 row, well away from its edges.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(100, 19));
    EXPECT_EQ(runs, 1);

    row.setSelected(true);
    row.setEnabled(false);
    // Two routes are tried on the disabled row, a mouse event and a direct click(). The count
    // stays at 1 only if neither of them reaches the clicked signal.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(100, 19));
    row.click();
    EXPECT_EQ(runs, 1);
    // Faded as a whole, with no fill but the selected border kept.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(row.graphicsEffect());
    // The cast gives null both for a missing effect and for one of another class, and the next
    // line dereferences it, so the test has to stop here.
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.45);
    EXPECT_TRUE(row.look().fill.isClear());
    EXPECT_FALSE(row.look().border.color.isClear());

    row.setEnabled(true);
    // Enabling must take the effect off altogether. One left in place at full opacity would fail
    // this check.
    EXPECT_EQ(row.graphicsEffect(), nullptr);
    // Assistive technology hears a selected button named by the title.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&row);
    ASSERT_NE(accessible, nullptr);
    // The row was selected before it was disabled, so this also shows that the selection survives
    // the disabling and enabling.
    EXPECT_TRUE(accessible->state().selected);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Layers"));
}

TEST_F(ControlWidgetTests, SidebarRowCutsALongTitleAndKeepsItsTrailingView) {
    // The label's geometry is compared with the row's own coordinates below, which works because
    // the row lays it out as its child.
    auto* trailing = new QLabel("⌘1");
    SidebarRow row("A layer name that is far too long for the sidebar", nullptr, trailing);
    row.resize(160, 38);
    row.show();
    const QRectF title = row.titleRect();
    EXPECT_DOUBLE_EQ(title.left(), 8);
    // Spacing, the flexible space's 6 and spacing again before the trailing view.
    EXPECT_NEAR(trailing->geometry().left() - title.right(), 8 + 6 + 8, 1);
    // QRect::right() is left + width - 1, one short of the real edge. Adding 1 gives 152, which
    // leaves the same 8 of padding as on the left.
    EXPECT_EQ(trailing->geometry().right() + 1, 160 - 8);
    EXPECT_EQ(row.height(), 38);
}

TEST_F(ControlWidgetTests, HoverFillsARowAndNotADisabledOne) {
    SidebarRow row("Base");
    row.resize(200, 38);
    row.show();
    // QEnterEvent takes the local, the scene and the global position. Only the entering matters
    // here, so one point serves for all three.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(&row, &enter);
    EXPECT_TRUE(row.state().isHovering);
    EXPECT_EQ(row.look().fill, use(Palette::hover));
    // No leave event is sent first, so the pointer still counts as inside. The fill has to go
    // because of the disabling alone.
    row.setEnabled(false);
    EXPECT_TRUE(row.look().fill.isClear());
}

TEST_F(ControlWidgetTests, HoverTrackerFollowsEnterAndLeaveAndCallsOnlyOnAChange) {
    QWidget widget;
    std::vector<bool> calls;
    // The callback records every value it gets, so the order and the number of calls can be
    // compared in one go at the end.
    auto* tracker = new HoverTracker(widget, [&](bool hovering) { calls.push_back(hovering); });
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &enter);
    EXPECT_TRUE(tracker->hovering());
    // A second enter with no leave between changes nothing and must not call back. The second
    // leave below is the same case, so four events give just two calls, true and then false.
    QCoreApplication::sendEvent(&widget, &enter);
    QCoreApplication::sendEvent(&widget, &leave);
    EXPECT_FALSE(tracker->hovering());
    QCoreApplication::sendEvent(&widget, &leave);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST_F(ControlWidgetTests, AnEasedHoverTrackerMovesItsAmountAtOnceWithoutADuration) {
    QWidget widget;
    // The second argument is a duration of 0. sendEvent delivers at once and no event loop runs
    // between the steps, so an amount that still needed a timer would fail the checks below.
    HoverTracker eased(widget, 0);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    EXPECT_EQ(eased.amount(), 0);
    QCoreApplication::sendEvent(&widget, &enter);
    EXPECT_EQ(eased.amount(), 1);
    QCoreApplication::sendEvent(&widget, &leave);
    EXPECT_EQ(eased.amount(), 0);
}

TEST_F(ControlWidgetTests, AddRowShowsItsReasonOnlyWhileDisabled) {
    SidebarAddRow row("Add Layer", std::string("Profiles hold at most 16 layers."));
    // The reason was given to the constructor but has to stay hidden while the row can be used.
    EXPECT_EQ(TooltipModifier::title(row), std::nullopt);
    EXPECT_TRUE(row.accessibleDescription().isEmpty());
    // setReason is not called again. Disabling by itself has to bring out the stored reason, in
    // the tooltip and in the accessible description alike.
    row.setEnabled(false);
    EXPECT_EQ(TooltipModifier::title(row), "Profiles hold at most 16 layers.");
    EXPECT_EQ(row.accessibleDescription(), QStringLiteral("Profiles hold at most 16 layers."));
    // The row stays disabled while its reason goes. Both texts must empty, yet the ink below keeps
    // its disabled colour, so the look does not depend on having a reason.
    row.setReason(std::nullopt);
    EXPECT_EQ(TooltipModifier::title(row), std::nullopt);
    EXPECT_TRUE(row.accessibleDescription().isEmpty());
    EXPECT_EQ(row.look().ink, use(Palette::inkTertiary));
}

TEST_F(ControlWidgetTests, SwitchTogglesByClickAndSpaceAndNotWhileDisabled) {
    AppSwitch toggle("Launch at login");
    toggle.show();
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isOn());
    toggle.setFocus();
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_FALSE(toggle.isOn());
    // One toggle came from the click and one from Space. The count is read before the disabled
    // click, which is judged by isOn() alone.
    EXPECT_EQ(toggled.count(), 2);
    toggle.setEnabled(false);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(toggle.accessibleName(), QStringLiteral("Launch at login"));
}

TEST_F(ControlWidgetTests, SliderMovesInStepsAndWritesDoublesBack) {
    AppSlider slider("Delay", 0.1, 1.0, 0.1);
    slider.show();
    QSignalSpy changed(&slider, &AppSlider::doubleValueChanged);
    // 0.34 lies 2.4 steps above the minimum of 0.1, so it snaps to 2 steps, which is 0.3. The
    // checks allow 1e-9 because multiples of 0.1 are not exact in binary.
    slider.setDoubleValue(0.34);
    EXPECT_NEAR(slider.doubleValue(), 0.3, 1e-9);
    slider.setFocus();
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_NEAR(slider.doubleValue(), 0.4, 1e-9);
    // last() must not be called on an empty list, so the test stops here if no signal came.
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_NEAR(changed.last().at(0).toDouble(), 0.4, 1e-9);
    // A value beyond the range is held at the maximum, here 7 at 1.0.
    slider.setDoubleValue(7);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 1.0);
}

TEST_F(ControlWidgetTests, CycleChipLeavesItsStateToItsUser) {
    CycleChip chip("⌘", std::string("Left"), false);
    chip.resize(80, chip.sizeHint().height());
    chip.show();
    int clicks = 0;
    QObject::connect(&chip, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // A click only reports itself. The chip does not flip its own state, so whoever uses it must
    // answer the click with setState, as the next step does.
    EXPECT_FALSE(chip.isOn());
    chip.setState("⌘", std::string("Right"), true);
    EXPECT_EQ(chip.look().fill, use(Palette::prominent));
}

TEST_F(ControlWidgetTests, ButtonsWidenWithTheirTitleAndStay32High) {
    PrimaryButton shortPrimary("OK");
    PrimaryButton longPrimary("Replace the Profile on This Mac");
    EXPECT_GT(longPrimary.sizeHint().width(), shortPrimary.sizeHint().width());
    EXPECT_EQ(longPrimary.sizeHint().height(), 32);
    // Both variants of the style have to keep the same measures.
    for (const bool prominent : {true, false}) {
        QPushButton shortButton("Done");
        QPushButton longButton("How to Allow Access… and Come Back");
        RoundedActionStyle::apply(shortButton, prominent);
        RoundedActionStyle::apply(longButton, prominent);
        EXPECT_GT(longButton.sizeHint().width(), shortButton.sizeHint().width());
        EXPECT_EQ(longButton.sizeHint().height(), 32);
        // The text is measured with the font the button has after apply, so the bound follows the
        // styled font. The hint must leave at least 32 beyond the bare text.
        EXPECT_GE(longButton.sizeHint().width(),
                  QFontMetrics(longButton.font()).horizontalAdvance(longButton.text()) + 32);
    }
}

TEST_F(ControlWidgetTests, RoundedActionPressJumpsUnderReduceMotionAndIgnoresDisabledButtons) {
    auto setting = std::make_shared<FixedReduceMotionSetting>(true);
    // The installed setting outlives this block and is read by the style. With motion reduced the
    // press amount has to jump to its end value, so the checks can follow each event without
    // waiting.
    ReduceMotion::install(setting);
    QPushButton button("How to Allow Access…");
    RoundedActionStyle::apply(button, true);
    button.show();
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(RoundedActionStyle::pressAmount(&button), 1.0);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(RoundedActionStyle::pressAmount(&button), 0.0);
    button.setEnabled(false);
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(RoundedActionStyle::pressAmount(&button), 0.0);
    QTest::mouseRelease(&button, Qt::LeftButton);
    // Takes the setting out again, so that tests run later in the same process do not inherit
    // reduced motion. The checks above do not return early, so this line is reached even when one
    // fails.
    ReduceMotion::install(nullptr);
}

} // namespace
} // namespace lorvo
