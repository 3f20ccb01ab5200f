// SPDX-License-Identifier: MIT
#include "EngineTestSupport.h"

#include "model/KeyCatalog.h"

#include <gtest/gtest.h>

namespace lorvo {
namespace {

using namespace lorvo::testing;

// macOS virtual key codes. These keys report through flagsChanged events instead of keyDown and
// keyUp, so the tests press them with modifierEvent.
constexpr std::uint16_t rightCommandCode = 54;
constexpr std::uint16_t leftShiftCode = 56;
constexpr std::uint16_t rightOptionCode = 61;

// Builds the event for a modifier key going down or up. The flags count for a press alone; a
// release is built with empty flags, whatever the caller passes.
KeyEvent modifierEvent(std::uint16_t code, bool down, EventFlags flags) {
    KeyEvent event = keyEvent(KeyEventKind::flagsChanged, code, down ? flags : EventFlags{});
    // A flagsChanged event has the same kind for press and release, so the direction has to be
    // carried separately.
    event.modifierIsDown = down;
    return event;
}

// Loads three layers: a base at index 0 whose O key arms a one-shot layer, a swipe layer at index
// 1 that is on while right Command is held, and the one-shot layer at index 2, which maps X to B.
// GoogleTest builds a new fixture for each test, so no held key leaks from one to the next.
class LayerEngineGestures : public ::testing::Test {
protected:
    void SetUp() override {
        Layer swipes = triggeredLayer(1, TriggerKey::rightCommand());
        swipes.gestures.insert_or_assign("left", sendKey("leftBracket", {Modifier::command}));
        Layer oneShot = triggeredLayer(2, TriggerKey::rightOption(), {}, {{"x", sendKey("b")}});
        engine.load(
            profileWith({baseLayer({{"o", LayerMapping::action(Action::oneShotLayer(LayerTarget::layer(oneShot.id)))}}),
                         swipes, oneShot}));
    }

    LayerEngine engine;
    EmittedKeys emitted;
};

// The swipe recogniser asks for the assignments when a swipe begins and
// performs one when it is recognised; the layer may have gone off in between.
TEST_F(LayerEngineGestures, ASwipeWhoseLayerWentOffDoesNothing) {
    // A full tap of O (code 31) arms the one-shot layer, which stays on after the release and
    // waits for its next use.
    engine.handle(keyEvent(KeyEventKind::keyDown, 31), emitted);
    engine.handle(keyEvent(KeyEventKind::keyUp, 31), emitted);
    // 0x100010 is the Command family bit 0x100000 plus 0x10, the bit that marks the right-hand
    // key.
    engine.handle(modifierEvent(rightCommandCode, true, EventFlags{0x100010}), emitted);
    const auto assignments = engine.activeGestureAssignments();
    ASSERT_EQ(assignments.size(), 1u);
    // A reference into the map above, which must therefore outlive the performGesture call.
    const GestureAssignment& left = assignments.at("left");
    EXPECT_EQ(left.layerID, Profile::builtInID(1));
    EXPECT_EQ(left.consumedFlags, EventFlags::command);

    engine.handle(modifierEvent(rightCommandCode, false, {}), emitted);
    // The engine checks the layer again at this point instead of relying on the assignment, since
    // right Command was released after the assignments were read.
    engine.performGesture(&left, {}, emitted);
    EXPECT_TRUE(emitted.keys.empty());
    // The armed one-shot layer stays armed.
    ASSERT_EQ(engine.activeLayerStates().size(), 1u);
    EXPECT_TRUE(engine.activeLayerStates()[0].isOneShot);
    // X (code 7) comes out as B (code 11), which shows that the one-shot layer still works and is
    // not merely listed as active.
    EXPECT_EQ(engine.handle(keyEvent(KeyEventKind::keyDown, 7), emitted), KeyEventDisposition::rewrite(11, {}));
}

TEST_F(LayerEngineGestures, ASwipeWhoseLayerIsStillOnRunsAndConsumesTheOneShot) {
    engine.handle(keyEvent(KeyEventKind::keyDown, 31), emitted);
    engine.handle(keyEvent(KeyEventKind::keyUp, 31), emitted);
    engine.handle(modifierEvent(rightCommandCode, true, EventFlags{0x100010}), emitted);
    const auto assignments = engine.activeGestureAssignments();
    engine.performGesture(&assignments.at("left"), EventFlags{0x100010}, emitted);
    // A swipe has no physical release to follow it, so the engine emits both halves of Command-[
    // at once, key code 33 down and then up.
    const std::vector<SyntheticKey> expected{{33, EventFlags::command, true}, {33, EventFlags::command, false}};
    EXPECT_EQ(emitted.keys, expected);
    // The swipe used up the one-shot layer. What remains is index 1, still held on by right
    // Command.
    ASSERT_EQ(engine.activeLayerStates().size(), 1u);
    EXPECT_EQ(engine.activeLayerStates()[0].index, 1);
}

// A swipe's Mac action is queued where the layers hold it, the frontmost
// application's override before the layer's own, and stays whole once the
// assignment it came from and the profile itself are gone.
TEST(LayerEngineGestureActions, AreTakenFromTheLayersForTheFrontmostApplication) {
    const MacAction own = MacAction::url("https://example.org/the/layers/own/swipe");
    const MacAction mail = MacAction::url("https://example.org/the/mail/override/swipe");
    Layer swipes = triggeredLayer(1, TriggerKey::rightCommand());
    swipes.gestures.insert_or_assign("up", LayerMapping::action(Action::macAction(own)));
    // The subscript creates an override that holds nothing but this gesture.
    swipes.applications["org.example.Mail"].gestures.insert_or_assign("up",
                                                                      LayerMapping::action(Action::macAction(mail)));
    const struct {
        std::optional<std::string> application;
        MacAction expected;
    } cases[] = {{std::nullopt, own}, {"org.example.Mail", mail}, {"org.example.Other", own}};
    // A new engine for each case, with the application set before the load, so the choice of
    // gesture cannot depend on an earlier case.
    for (const auto& c : cases) {
        LayerEngine engine;
        if (c.application) engine.setApplication(*c.application);
        engine.load(profileWith({baseLayer({}), swipes}));
        EmittedKeys emitted;
        engine.handle(modifierEvent(rightCommandCode, true, EventFlags{0x100010}), emitted);
        // Wrapped in an optional so that the assignments can be destroyed at a chosen moment,
        // after the gesture is queued and before the action is read.
        auto assignments = std::make_optional(engine.activeGestureAssignments());
        engine.performGesture(&assignments->at("up"), EventFlags{0x100010}, emitted);
        assignments.reset();
        // The shared pointer keeps the action alive through the load below. The second take
        // returns null: one swipe queues one action, and taking removes it.
        const std::shared_ptr<const MacAction> action = engine.takeNextPendingAction();
        EXPECT_EQ(engine.takeNextPendingAction(), nullptr);
        engine.load(profileWith({baseLayer({})}));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(*action, c.expected) << c.application.value_or("no application");
    }
}

// Left Shift is itself a mapped source key in this layer, so pressing it yields a held, remapped
// key although it is a modifier.
TEST(LayerEngineState, ConsumedModifierKeysAreTheHeldOrSuppressedModifiersThatAreDown) {
    LayerEngine engine;
    engine.load(profileWith({baseLayer(), triggeredLayer(1, TriggerKey::rightOption(), {},
                                                         {{"leftShift", sendKey("escape")}, {"h", sendKey("left")}})}));
    EmittedKeys emitted;
    engine.handle(modifierEvent(rightOptionCode, true, EventFlags{0x80040}), emitted);
    // The trigger itself is not consumed: it is not held as a remapped key.
    EXPECT_TRUE(engine.consumedModifierKeys().empty());

    // 0xA0042 is Option with its right-hand bit (0x80040) plus Shift with its left-hand bit
    // (0x20002). Removing the consumed Shift takes out both of its bits and leaves 0x80040.
    engine.handle(modifierEvent(leftShiftCode, true, EventFlags{0xA0042}), emitted);
    ASSERT_EQ(engine.held().size(), 1u);
    const LayerEngine::ModifierKeyCodes consumed = engine.consumedModifierKeys();
    EXPECT_EQ(std::vector<std::uint16_t>(consumed.begin(), consumed.end()), std::vector<std::uint16_t>{leftShiftCode});
    // The monitor takes them out of the physical modifiers.
    EXPECT_EQ(EventFlags{0xA0042}.removing(engine.consumedModifierKeys()), EventFlags{0x80040});
    // This set counts physical modifiers, so it includes the trigger that the consumed set leaves
    // out.
    EXPECT_EQ(engine.modifierKeysDown().size(), 2u);
    EXPECT_TRUE(engine.modifierKeysDown().contains(leftShiftCode));
    EXPECT_TRUE(engine.modifierKeysDown().contains(rightOptionCode));

    // A reset swallows the held Shift until it is released; it stays consumed meanwhile.
    engine.reset(false, {}, emitted);
    EXPECT_TRUE(engine.held().empty());
    EXPECT_TRUE(engine.suppressedUntilRelease().contains(leftShiftCode));
    EXPECT_TRUE(engine.consumedModifierKeys().contains(leftShiftCode));
    // The release is dropped because its press was consumed too; letting it through would send a
    // Shift-up without a Shift-down. It also ends the suppression.
    EXPECT_EQ(engine.handle(modifierEvent(leftShiftCode, false, EventFlags{0x80040}), emitted),
              KeyEventDisposition::drop());
    EXPECT_TRUE(engine.consumedModifierKeys().empty());
}

// The engine queues Mac actions and leaves running them to its owner. Codes 46 and 45 are M and N;
// both keys are swallowed, even N, whose action does not get queued.
TEST(LayerEngineState, PendingActionsWaitForTheOwnerAndAResetDropsThem) {
    const MacAction mail = MacAction::application(NamedActionTarget{std::nullopt, "com.example.Mail", "Mail"});
    const MacAction incomplete = MacAction::url("mailto:someone@example.com");
    LayerEngine engine;
    engine.load(profileWith({baseLayer({{"m", LayerMapping::action(Action::macAction(mail))},
                                        {"n", LayerMapping::action(Action::macAction(incomplete))}})}));
    EmittedKeys emitted;
    EXPECT_EQ(engine.handle(keyEvent(KeyEventKind::keyDown, 46), emitted), KeyEventDisposition::drop());
    // An autorepeat does not run the action again, and an incomplete action is never queued.
    KeyEvent repeat = keyEvent(KeyEventKind::keyDown, 46);
    repeat.isAutorepeat = true;
    EXPECT_EQ(engine.handle(repeat, emitted), KeyEventDisposition::drop());
    EXPECT_EQ(engine.handle(keyEvent(KeyEventKind::keyDown, 45), emitted), KeyEventDisposition::drop());
    // Reading the queue leaves it intact, while takePendingActions below returns the same content
    // and empties it.
    EXPECT_EQ(engine.pendingActions(), std::vector<MacAction>{mail});

    EXPECT_EQ(engine.takePendingActions(), std::vector<MacAction>{mail});
    EXPECT_TRUE(engine.pendingActions().empty());
    // The release is needed so that the next key-down counts as a new press and queues the action
    // again, giving the reset something to drop.
    engine.handle(keyEvent(KeyEventKind::keyUp, 46), emitted);
    engine.handle(keyEvent(KeyEventKind::keyDown, 46), emitted);
    engine.reset(true, {}, emitted);
    EXPECT_TRUE(engine.pendingActions().empty());
}

// The base layer sits between the two triggered ones, so the indices compared are 0 and 2.
TEST(LayerEngineState, ActiveLayerIndexIsTheHighestActiveTriggeredLayer) {
    LayerEngine engine;
    engine.load(profileWith(
        {triggeredLayer(1, TriggerKey::capsLock()), baseLayer(), triggeredLayer(3, TriggerKey::rightOption())}));
    EmittedKeys emitted;
    // The base layer is on already, but it has no trigger and does not count here.
    EXPECT_FALSE(engine.activeLayerIndex());
    engine.handle(keyEvent(KeyEventKind::keyDown, KeyCatalog::f18Code), emitted);
    EXPECT_EQ(engine.activeLayerIndex(), 0);
    engine.handle(modifierEvent(rightOptionCode, true, EventFlags{0x80040}), emitted);
    EXPECT_EQ(engine.activeLayerIndex(), 2);
    EXPECT_EQ(engine.activeMask(), 0b111u);
    // Caps Lock is still held, so the index falls back to 0 instead of becoming empty.
    engine.handle(modifierEvent(rightOptionCode, false, {}), emitted);
    EXPECT_EQ(engine.activeLayerIndex(), 0);
    EXPECT_TRUE(engine.isLayerActive(Profile::builtInID(1)));
    EXPECT_FALSE(engine.isLayerActive(Profile::builtInID(3)));
}

} // namespace
} // namespace lorvo
