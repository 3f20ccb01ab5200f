// SPDX-License-Identifier: MIT
#include "MonitorHarness.h"

namespace lorvo::testing {

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    // A type without a case below prints as "event", so a failed comparison still shows its key
    // code and flags. A key down of code 4 with left Shift prints as keyDown(4, 0x20002).
    const char* type = "event";
    switch (seen.type) {
    case EventType::keyDown: type = "keyDown"; break;
    case EventType::keyUp: type = "keyUp"; break;
    case EventType::flagsChanged: type = "flagsChanged"; break;
    case EventType::scrollWheel: type = "scrolled"; break;
    default: break;
    }
    // std::hex stays set on the stream, so std::dec follows the flags at once; without it, later
    // numbers in the same message would print in hexadecimal.
    return out << type << "(" << seen.keyCode << ", 0x" << std::hex << seen.flags << std::dec
               << (seen.own ? ", own" : "") << ")";
}

Profile profileFromJson(const Json& json) { return Profile::fromJson(JsonReader(json)); }

Profile capsLockProfile(const Json& mappings, const Json& gestures, const Json& tapAction) {
    Json layer{{"id", "00000001-0000-4000-8000-000000000000"},
               {"name", "Caps"},
               {"trigger", {{"key", "capsLock"}}},
               {"mappings", mappings},
               {"gestures", gestures}};
    // A null tap action leaves the member out of the layer instead of writing it as null.
    if (!tapAction.is_null()) layer["tapAction"] = tapAction;
    return profileFromJson(Json{
        {"id", "0000AAAA-0000-4000-8000-000000000000"},
        {"name", "Test"},
        {"tapThresholdMilliseconds", 200},
        {"layers",
         Json::array(
             {Json{{"id", "00000000-0000-4000-8000-000000000000"}, {"name", "Base"}, {"mappings", Json::object()}},
              layer})},
    });
}

MonitorHarness::MonitorHarness() = default;

// Members are destroyed in reverse order, so reports would go before monitor. Resetting the
// monitor here ends it while everything its callbacks and references reach still exists.
MonitorHarness::~MonitorHarness() { monitor.reset(); }

KeyboardMonitor& MonitorHarness::make(const Profile& profile, bool enabled) {
    // On a second call the new monitor is built before the assignment destroys the old one. The
    // callbacks below capture this harness, so it must stay where it is while the monitor lives.
    monitor = std::make_unique<KeyboardMonitor>(server, trackpadContacts, remapper, log, profile, enabled);
    monitor->onIdle = [this] { reports.push_back("idle"); };
    monitor->onStopped = [this] { reports.push_back("stopped"); };
    monitor->onCapsLockReleased = [this] { reports.push_back("capsLockReleased"); };
    monitor->onTapInvalidated = [this] { reports.push_back("tapInvalidated"); };
    monitor->onKeyboardTypeChanged = [this](std::uint32_t type) {
        reports.push_back("keyboardType " + std::to_string(type));
    };
    monitor->onAction = [this](const MacAction& action) { reports.push_back("action " + action.toJson().dump()); };
    monitor->onActiveLayersChanged = [this](const std::vector<LayerActivity>& layers) {
        // Each layer adds its index and its state letters with no separator: layer 1 held and
        // toggled, then layer 2 one-shot, gives "layers [1HT2O]".
        std::string text = "layers [";
        for (const auto& layer : layers) {
            text += std::to_string(layer.index);
            if (layer.isHeld) text += "H";
            if (layer.isToggled) text += "T";
            if (layer.isOneShot) text += "O";
        }
        reports.push_back(text + "]");
    };
    return *monitor;
}

KeyboardMonitor& MonitorHarness::run(const Profile& profile) {
    make(profile);
    if (!monitor->start()) throw std::runtime_error("The tap could not be created");
    if (profile.requiresCapsLockRemap() && !installRemap()) throw std::runtime_error("The remap was not installed");
    // Drops what starting and remapping reported, so a test reads only what its own steps cause.
    reports.clear();
    return *monitor;
}

bool MonitorHarness::installRemap() {
    bool result = false;
    // The completion writes to a local by reference, so the background work has to be drained
    // before result is read and before this method returns. The monitor hears of the remap only if
    // it succeeded.
    remapper.install([&](bool succeeded) { result = succeeded; });
    scheduler.drainBackground();
    if (result && monitor) monitor->capsLockRemapInstalled();
    return result;
}

bool MonitorHarness::revertRemap(bool deferIfHeld) {
    bool result = false;
    // When the revert does not succeed, the monitor is not told and goes on treating the remap as
    // installed.
    remapper.revert(false, deferIfHeld, [&](bool succeeded) { result = succeeded; });
    scheduler.drainBackground();
    if (result && monitor) monitor->capsLockRemapRemoved();
    return result;
}

std::vector<Seen> MonitorHarness::seen() {
    server.deliverPostedEvents();
    std::vector<Seen> result;
    // The server's log is read without being cleared, so a second call returns the earlier events
    // again, followed by the new ones.
    for (const Event& event : server.delivered())
        result.push_back(
            {event.type, event.keyCode, event.flags, event.sourceUserData == KeyboardMonitor::ownEventMarker});
    return result;
}

std::vector<std::uint16_t> MonitorHarness::keysDownAtApplication() {
    server.deliverPostedEvents();
    return server.keysDownAtApplication();
}

std::vector<std::string> MonitorHarness::logged() const {
    std::vector<std::string> messages;
    for (const LogEntry& entry : log->all())
        if (entry.category == KeyboardMonitor::logCategory) messages.push_back(entry.message);
    return messages;
}

} // namespace lorvo::testing
