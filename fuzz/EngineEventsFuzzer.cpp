// SPDX-License-Identifier: MIT
// The layer engine fed event sequences on the presets and the typing profiles.
// Half the inputs are arbitrary events (any code, kind, flags, time stamps and
// modifier states, mixed with the owner's calls): the engine must answer
// without fault, replace only flags changes, and release everything it holds on
// a reset. The other half type on a simulated keyboard: after every key is
// released and the focus changes, nothing may be down at the application.
#include "FuzzCheck.h"

#include "EngineTypingTarget.h"
#include "TypingSession.h"

#include "engine/LayerEngine.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace lorvo;
using namespace lorvo::testing;

namespace {

// Lets the fuzz input make the typing session's choices, so the same bytes replay the same
// choices.
class FuzzedChoices final : public ChoiceSource {
public:
    explicit FuzzedChoices(FuzzedDataProvider& data) : data_(data) {}
    // The count must be at least 1, since count - 1 wraps around for zero. A count of 4 gives 0 to
    // 3, and once the bytes run out the answer is 0.
    std::size_t below(std::size_t count) override { return data_.ConsumeIntegralInRange<std::size_t>(0, count - 1); }
    bool hasMore() const override { return data_.remaining_bytes() > 0; }

private:
    FuzzedDataProvider& data_;
};

const std::vector<std::string> applications{"", "com.apple.Safari", "com.example.Editor", "com.example.Terminal"};

KeyEvent arbitraryEvent(FuzzedDataProvider& data) {
    KeyEvent event;
    event.kind = static_cast<KeyEventKind>(data.ConsumeIntegralInRange<int>(0, 2));
    // Mostly the codes keyboards send, sometimes any.
    event.keyCode =
        data.ConsumeBool() ? data.ConsumeIntegralInRange<std::uint16_t>(0, 127) : data.ConsumeIntegral<std::uint16_t>();
    // The mask belongs to the second branch only, as & binds tighter than the conditional: one
    // branch gives any 64-bit flags, the other only bits within the mask.
    event.flags = EventFlags{data.ConsumeBool() ? data.ConsumeIntegral<std::uint64_t>()
                                                : data.ConsumeIntegral<std::uint32_t>() & 0x9F207Fu};
    event.isAutorepeat = data.ConsumeBool();
    // One value in sixteen marks the event as synthetic. With no bytes left the draw is 0, so an
    // event built from exhausted input is synthetic too.
    event.isSynthetic = data.ConsumeIntegralInRange<int>(0, 15) == 0;
    event.timestamp = data.ConsumeIntegral<std::uint64_t>();
    if (data.ConsumeBool()) event.modifierIsDown = data.ConsumeBool();
    if (data.ConsumeBool()) event.fnIsDown = data.ConsumeBool();
    return event;
}

void arbitraryEvents(FuzzedDataProvider& data) {
    const auto& profiles = typingProfiles();
    LayerEngine engine;
    engine.load(profiles[data.ConsumeIntegralInRange<std::size_t>(0, profiles.size() - 1)]);
    std::vector<SyntheticKey> emitted;
    auto emit = [&emitted](const SyntheticKey& key) { emitted.push_back(key); };

    // Each turn draws at least the byte for the switch, so the loop ends with the input. Draws 0
    // to 5 are the owner's calls; the other ten of the sixteen are key events.
    while (data.remaining_bytes() > 0) {
        // The reset check counts the output of one call, so keys from earlier turns must be gone.
        emitted.clear();
        switch (data.ConsumeIntegralInRange<int>(0, 15)) {
        case 0: engine.load(profiles[data.ConsumeIntegralInRange<std::size_t>(0, profiles.size() - 1)]); break;
        case 1: {
            // The range is fixed to the four entries of the list; a shorter list would be read
            // past its end.
            const std::string& application = applications[data.ConsumeIntegralInRange<std::size_t>(0, 3)];
            engine.setApplication(application.empty() ? std::nullopt : std::optional<std::string_view>(application));
            break;
        }
        case 2: engine.isEnabled = !engine.isEnabled; break;
        case 3: engine.isCapsLockRemapped = !engine.isCapsLockRemapped; break;
        case 4: {
            const bool keepingTriggers = data.ConsumeBool();
            // Counted before the reset, which changes the held keys. Those awaiting their source's
            // release are left out: with three held and one of them awaiting, the reset must emit
            // at least two key-ups.
            std::size_t releasable = 0;
            for (const auto& held : engine.held()) releasable += held.awaitingSourceRelease ? 0 : 1;
            engine.reset(keepingTriggers, EventFlags{data.ConsumeIntegral<std::uint32_t>()}, emit);
            std::size_t releases = 0;
            for (const SyntheticKey& key : emitted) releases += key.isKeyDown ? 0 : 1;
            fuzz::check(releases >= releasable, "a reset left a held output down");
            // With triggers kept, held keys and layers may rightly survive the reset, so emptiness
            // is required only without them.
            if (!keepingTriggers) {
                fuzz::check(engine.held().empty(), "a reset without keeping triggers kept held keys");
                fuzz::check(engine.activeLayerStates().empty(), "a reset without keeping triggers kept layers on");
            }
            break;
        }
        case 5: {
            // This local container owns the assignment that chosen points to, so it has to live
            // until performGesture returns. The pointer stays null when there are no assignments
            // or the draw is false, so the engine also gets gestures without one.
            const auto assignments = engine.activeGestureAssignments();
            const GestureAssignment* chosen = nullptr;
            if (!assignments.empty() && data.ConsumeBool()) {
                auto at = assignments.begin();
                std::advance(at, data.ConsumeIntegralInRange<std::size_t>(0, assignments.size() - 1));
                chosen = &at->second;
            }
            engine.performGesture(chosen, EventFlags{data.ConsumeIntegral<std::uint32_t>()}, emit);
            break;
        }
        default: {
            const KeyEvent event = arbitraryEvent(data);
            const KeyEventDisposition disposition = engine.handle(event, emit);
            if (const auto* replacement = disposition.asReplace()) {
                // Only a flags change may be replaced, and the replacement itself must be of
                // another kind.
                fuzz::check(event.kind == KeyEventKind::flagsChanged, "a key event was replaced");
                fuzz::check(replacement->kind != KeyEventKind::flagsChanged, "a replacement is a flags change");
            }
            if (event.isSynthetic) fuzz::check(disposition == KeyEventDisposition::pass(), "an own event was touched");
            break;
        }
        }
        (void)engine.takePendingActions();
        (void)engine.isIdle();
        (void)engine.consumedModifierKeys();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    // One draw picks the half to run, and the remaining bytes feed it.
    if (data.ConsumeBool()) {
        arbitraryEvents(data);
        return 0;
    }
    EngineTypingTarget target;
    FuzzedChoices choices(data);
    TypingSession session(target, choices);
    // The session returns a value only when it has a problem to report, and that text goes into
    // the failure.
    if (const auto problem = session.run(5000)) fuzz::fail("typing left something down", *problem);
    return 0;
}
