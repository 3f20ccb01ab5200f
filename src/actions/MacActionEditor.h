// SPDX-License-Identifier: MIT
#pragma once

#include "actions/MappingOutput.h"
#include "actions/ShortcutPicker.h"
#include "app/BackgroundWork.h"
#include "app/Cancellation.h"
#include "app/PickableApplication.h"
#include "model/LayerMapping.h"
#include "model/MacAction.h"
#include "platform/Bookmarks.h"
#include "platform/MainThreadLink.h"
#include "platform/Scheduler.h"
#include "platform/Workspace.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

struct MacActionEditorTexts {
    MacActionEditorTexts() = delete;

    static constexpr std::string_view change = "Change…";
    static constexpr std::string_view chooseOnThisMac = "Choose on this computer…";
    static constexpr std::string_view notFound = "Not found on this computer";
    static constexpr std::string_view linkSection = "Or open a website";
    static constexpr std::string_view linkPlaceholder = "https://example.com";
    static constexpr std::string_view linkLabel = "Website address";
    static constexpr std::string_view useLink = "Use this link";
    static constexpr std::string_view filePanelPrompt = "Choose";
    static constexpr std::string_view itemNotSaved = "This item could not be saved. Try choosing it again.";
    // A desktop entry outside every applications folder has no identifier to store.
    static constexpr std::string_view applicationUnusable = "This app can’t be used. Choose an app from the list.";
    static constexpr std::string_view assignedToKey = "Assigned to this key";
    static constexpr std::string_view assignedToGesture = "Assigned to this gesture";

    static constexpr std::string_view chevronSymbol = "chevron.right";
    static constexpr std::string_view failureSymbol = "exclamationmark.circle";
    static constexpr std::string_view fileSymbol = "folder";
    static constexpr std::string_view linkSymbol = "link";
    static constexpr std::string_view shortcutSymbol = "square.stack.3d.up";

    // By output kind; the key kind has an empty description and no choose button.
    static std::string_view header(MappingOutput output);
    static std::string_view description(MappingOutput output);
    static std::string_view chooseSymbol(MappingOutput output);
    static std::string_view chooseTitle(MappingOutput output);
};

// The card of the current action: the application's icon, or a symbol.
struct MacActionCard {
    // The application whose icon leads, or empty for a symbol.
    std::string applicationID;
    std::string_view symbol;
    std::string title;
    std::string subtitle;

    friend bool operator==(const MacActionCard&, const MacActionCard&) = default;
};

// The editor of a mapping's Mac action for one output kind: what it shows of
// the current action (and whether its target is on this machine), and what
// each choice of a new target becomes. Every successful choice goes to the
// host's `assign` once, as a complete action; the editor never writes a
// profile itself. A replacement for a missing file or Shortcut keeps the old
// action's local identifier, so that this machine's target is recorded under
// the key the other machines share; applications and links have none.
//
// Look-ups that touch the disk (bookmarks made and resolved) run away from
// the main thread; the Shortcut list comes from the runner. An answer that
// arrives after the current action changed, or after the editor is gone, is
// dropped. Main thread.
class MacActionEditor {
public:
    using Assign = std::function<void(const MacAction&)>;
    using Applications = std::vector<PickableApplication>;

    struct Services {
        Scheduler& scheduler;
        // Where bookmarks are made and resolved.
        BackgroundStarter background;
        std::shared_ptr<Workspace> workspace;
        std::shared_ptr<const Bookmarks> bookmarks;
        // The runner's list, with its cache of a minute.
        ShortcutPicker::LoadShortcuts shortcuts;
        // The catalogue's reading of desktop entries (off the main thread).
        std::function<void(std::vector<std::filesystem::path>, std::function<void(Applications)>)> applicationRecords;
        // The catalogue's applications folders.
        std::vector<std::filesystem::path> applicationFolders;
    };

    // What the host edits: the mapping, the line under the card and where a
    // choice goes. `assign` stands for the key or gesture it was made for:
    // a choice that completes later still goes to the `assign` that was
    // current when it began.
    struct Subject {
        std::optional<LayerMapping> current;
        std::string assignmentLabel;
        Assign assign;
    };

    MacActionEditor(MappingOutput output, Services services);
    ~MacActionEditor();
    MacActionEditor(const MacActionEditor&) = delete;
    MacActionEditor& operator=(const MacActionEditor&) = delete;

    // The first subject shows the editor; a later one whose current action
    // differs runs the availability check again.
    void setSubject(Subject subject);

    MappingOutput output() const { return output_; }
    // The Mac action of `current` when it is of `output`'s kind.
    static std::optional<MacAction> currentAction(MappingOutput output, const std::optional<LayerMapping>& current);
    const std::optional<MacAction>& currentAction() const { return currentAction_; }

    std::string_view header() const { return MacActionEditorTexts::header(output_); }
    std::string_view description() const { return MacActionEditorTexts::description(output_); }
    std::string_view chooseSymbol() const { return MacActionEditorTexts::chooseSymbol(output_); }
    // The kind's title with no current action; "Choose on this computer…" while it
    // is not found; "Change…" otherwise.
    std::string_view chooseTitle() const;
    std::optional<MacActionCard> card() const;
    bool showsLinkSection() const { return output_ == MappingOutput::open; }

    bool unavailable() const { return unavailable_; }
    const std::optional<std::string>& failure() const { return failure_; }
    // Whether a check is waiting for its answer.
    bool isChecking() const { return checking_; }

    // The choose button of the application and Shortcut kinds opens its sheet.
    void choose();
    bool showsApps() const { return showsApps_; }
    bool showsShortcuts() const { return showsShortcuts_; }
    // The sheet closed itself (after a choice, or cancelled).
    void sheetClosed();

    // The application picker's choice, read as the catalogue reads it.
    void chooseApplication(const std::filesystem::path& url);
    // The Shortcut picker's choice.
    void chooseShortcut(const NamedActionTarget& target);
    // The file or folder the open panel returned; none when it was cancelled.
    void fileChosen(const std::optional<std::filesystem::path>& url);

    const std::string& link() const { return link_; }
    void setLink(std::string link);
    // The URL action of the trimmed text, when it is complete.
    static std::optional<MacAction> linkAction(std::string_view text);
    bool canUseLink() const { return linkAction(link_).has_value(); }
    // "Use this link" and Return in the field.
    void useLink();

    // Whether the target of a file action is gone: the bookmark does not
    // resolve, or nothing is at its path. Blocks on the disk.
    static bool fileIsMissing(const FileActionTarget& target, const Bookmarks& bookmarks);
    // A new target for the file or folder at `url`: its bookmark and its last
    // path component, no local identifier. Blocks on the disk.
    static std::expected<FileActionTarget, std::string> makeFileTarget(const std::filesystem::path& url,
                                                                       const Bookmarks& bookmarks);
    // The name a file target takes: the last path component ("/" for the root).
    static std::string itemName(const std::filesystem::path& url);

    // Called after every change of what the editor shows.
    std::function<void()> onChange;

private:
    void checkAvailability();
    void finishCheck(std::uint64_t check, bool unavailable, std::optional<std::string> failure);
    // Calls a copy of `assign` as the last thing the editor does: the host may
    // replace the editor, and with it `subject_`, while storing the action.
    static void assignWith(Assign assign, const MacAction& action);
    void changed();

    MappingOutput output_;
    Services services_;
    std::shared_ptr<MainThreadLink> mainThread_;
    bool hasSubject_ = false;
    Subject subject_;
    std::optional<MacAction> currentAction_;
    bool showsApps_ = false;
    bool showsShortcuts_ = false;
    std::string link_;
    std::optional<std::string> failure_;
    bool unavailable_ = false;
    bool checking_ = false;
    // Raised by each check: an answer for an older one is dropped.
    std::uint64_t check_ = 0;
    std::optional<CancellationSource> shortcutLoad_;
    std::shared_ptr<int> liveness_ = std::make_shared<int>(0);
};

} // namespace lorvo
