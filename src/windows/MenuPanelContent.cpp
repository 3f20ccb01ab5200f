// SPDX-License-Identifier: MIT
#include "windows/MenuPanelContent.h"

#include "editing/AppModel.h"

namespace lorvo {

// Turns the model's state into the texts, cards and switches that the menu panel shows, and writes
// the enable switch back. make builds a fresh value on each call from the model, the preview state
// and the optional update status, using the small text and card functions above and below it.
// Missing input access comes first, then the switch, then a problem, so a remapper that is
// switched off reads "Off" even while a problem is set.
std::string MenuPanelContent::statusText(bool isTrusted, bool isEnabled, std::optional<LorvoProblem> problem) {
    if (!isTrusted) return "Needs input access";
    if (!isEnabled) return "Off";
    if (!problem) return "On";
    switch (*problem) {
    case LorvoProblem::notRunning: return "Not running";
    case LorvoProblem::secureInput: return "Blocked by Secure Input";
    case LorvoProblem::capsLockUnavailable: return "Caps Lock layers aren't working";
    }
    return "On";
}

MenuPanelCard MenuPanelContent::accessibilityCard(std::string_view appName) {
    return {std::string(accessibilityLabel),
            std::string(appName) + " needs input access to remap keys. Install " + std::string(appName) +
                "'s input-access rule (see Help) to start using your profiles.",
            std::string(accessibilityButton)};
}

MenuPanelCard MenuPanelContent::problemCard(LorvoProblem problem) {
    const std::string button(reportButton);
    switch (problem) {
    case LorvoProblem::notRunning:
        return {
            "Lorvo isn't running",
            "Linux didn't let Lorvo start reading the keyboard, so your mappings aren't active. Lorvo keeps trying.",
            button};
    case LorvoProblem::secureInput:
        return {"Secure Input is blocking Lorvo",
                "An app turned on Secure Input, which hides keys from Lorvo, so your mappings won't work. It usually "
                "ends when you leave a password field. If it doesn't, check password managers and Terminal's Secure "
                "Keyboard Entry, or quit the app you typed a password in.",
                button};
    case LorvoProblem::capsLockUnavailable:
        return {"Caps Lock layers aren't working",
                "Lorvo couldn't set up Caps Lock, so layers it triggers won't work. Other keys still work. Lorvo keeps "
                "trying.",
                button};
    }
    // Reached only by a value that no case names; the card is then empty.
    return {};
}

// For "2.1" the line reads "Version 2.1 is available".
std::string MenuPanelContent::updateText(std::string_view version) {
    return "Version " + std::string(version) + " is available";
}

MenuPanelContent MenuPanelContent::make(const AppModel& model, const UpdateStatus* updates, std::string_view appName,
                                        const LayerPreviewState& preview, const KeyboardPresentation& keyboard,
                                        const LayerPreview::IconAvailability& hasIcon) {
    MenuPanelContent content;
    const bool trusted = model.isTrusted();
    const bool enabled = model.controller().preferences().isEnabled();
    content.title = std::string(appName);
    content.statusLine = statusText(trusted, enabled, model.problem());
    // Follows whether remapping is active, not the switch: the mark can be dimmed while the switch
    // is on.
    content.markOpacity = model.isActive() ? 1 : dimmedMarkOpacity;
    content.switchLabel = "Enable " + std::string(appName);
    content.switchOn = enabled;
    // Without input access the switch still shows its stored position but can't be used.
    content.switchEnabled = trusted;
    if (!trusted) {
        content.accessibility = accessibilityCard(appName);
    } else {
        // Same order as in statusText: a problem gets its card only with access given and the
        // switch on, so card and status line agree.
        if (enabled && model.problem()) content.problem = problemCard(*model.problem());
        content.preview = LayerPreview::make(model, preview, keyboard, hasIcon);
        const ProfileStoreSnapshot snapshot = model.profileStore().snapshot();
        // A single profile leaves nothing to choose, so the list stays empty below two. Profiles
        // and the manual choice come from one snapshot and so match each other.
        if (snapshot.profiles.size() >= 2) {
            for (const Profile& profile : snapshot.profiles)
                content.profiles.push_back({profile.id, profile.name, profile.id == snapshot.manualProfileID});
        }
    }
    // Independent of input access. Both a null status and a status without an available version
    // leave the update line unset.
    if (updates) {
        if (const std::string* version = updates->availableVersion()) content.update = updateText(*version);
    }
    return content;
}

void MenuPanelContent::setEnabled(AppModel& model, bool on) {
    AppPreferences& preferences = model.controller().preferences();
    // The preferences run their change callback (the controller starts or
    // stops remapping) only for a new value.
    if (preferences.isEnabled() != on) preferences.setEnabled(on);
    // Runs even when the value was already right, and after the change, so that the model reads
    // the new state.
    model.refresh();
}

} // namespace lorvo
