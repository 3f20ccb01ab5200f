// SPDX-License-Identifier: MIT
#include "actions/MacActionEditor.h"

#include "base/UnicodeText.h"

#include <algorithm>
#include <system_error>

namespace lorvo {

namespace fs = std::filesystem;
using Texts = MacActionEditorTexts;

std::string_view MacActionEditorTexts::header(MappingOutput output) {
    switch (output) {
    case MappingOutput::key: return "Send a key";
    case MappingOutput::application: return "Open an app";
    case MappingOutput::open: return "Open a file or link";
    case MappingOutput::shortcut: return "Run a Shortcut";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new output kind is not handled here.
    return {};
}

// The texts are literals, so the returned views stay valid for the whole run. The key kind gives
// an empty view, here as in the two functions below.
std::string_view MacActionEditorTexts::description(MappingOutput output) {
    switch (output) {
    case MappingOutput::key: return {};
    case MappingOutput::application: return "Launch an app or switch to it if it’s already open.";
    case MappingOutput::open: return "Keep a project folder, document, or website one key away.";
    case MappingOutput::shortcut: return "Run one of your shortcuts from Lorvo's Shortcuts folder.";
    }
    return {};
}

std::string_view MacActionEditorTexts::chooseSymbol(MappingOutput output) {
    switch (output) {
    case MappingOutput::key: return {};
    case MappingOutput::application: return "plus.app";
    case MappingOutput::open: return "folder";
    case MappingOutput::shortcut: return "square.stack.3d.up";
    }
    return {};
}

// The title while nothing of this kind is assigned; the editor's own `chooseTitle()` picks other
// words once there is a current action.
std::string_view MacActionEditorTexts::chooseTitle(MappingOutput output) {
    switch (output) {
    case MappingOutput::key: return {};
    case MappingOutput::application: return "Choose app…";
    case MappingOutput::open: return "Choose file or folder…";
    case MappingOutput::shortcut: return "Choose shortcut…";
    }
    return {};
}

namespace {

// Whether `item` lies inside `folder`, by their components after `.` and `..` are resolved.
bool isInside(const fs::path& item, const fs::path& folder) {
    // Works on the text of the paths alone: the disk is not read and symbolic links are not
    // followed.
    const fs::path normalItem = item.lexically_normal();
    fs::path normalFolder = folder.lexically_normal();
    // A folder written as "/opt/apps/" ends in an empty component, which would match no file name.
    // Taking the parent turns it into "/opt/apps".
    if (!normalFolder.has_filename()) normalFolder = normalFolder.parent_path();
    auto folderPart = normalFolder.begin();
    // Comparing whole components keeps "/opt/apps2/x.desktop" out of "/opt/apps": "/" and "opt"
    // match, then "apps2" differs from "apps". A comparison of plain text prefixes would accept
    // it.
    for (auto itemPart = normalItem.begin(); folderPart != normalFolder.end(); ++folderPart, ++itemPart) {
        if (itemPart == normalItem.end() || *itemPart != *folderPart) return false;
    }
    // All of the folder's components matched. This also holds when the item is the folder itself.
    return true;
}

} // namespace

// `mainThread_` is built from `services_`, not from the moved parameter, so `services_` must stay
// declared before it. The scheduler is held by reference and has to outlive the editor.
MacActionEditor::MacActionEditor(MappingOutput output, Services services)
    : output_(output), services_(std::move(services)),
      mainThread_(std::make_shared<MainThreadLink>(services_.scheduler)) {}

// Severs the link and cancels the Shortcut load while the members still exist. `liveness_` goes
// with the members afterwards, so a callback that still arrives finds its weak pointer expired and
// returns before touching the editor.
MacActionEditor::~MacActionEditor() {
    mainThread_->sever();
    if (shortcutLoad_) shortcutLoad_->cancel();
}

std::optional<MacAction> MacActionEditor::currentAction(MappingOutput output,
                                                        const std::optional<LayerMapping>& current) {
    // The test for an empty mapping stands beside the comparison because `current` is dereferenced
    // next, whatever kind `mappingOutput` reports for no mapping.
    if (mappingOutput(current) != output || !current) return std::nullopt;
    const Action* action = current->asAction();
    const MacAction* macAction = action ? action->asMacAction() : nullptr;
    if (!macAction) return std::nullopt;
    return *macAction;
}

// The subject is replaced every time, so a new label or `assign` takes effect even when the action
// is the same. In that case the availability, the failure text and a running check are left alone.
void MacActionEditor::setSubject(Subject subject) {
    // Read before `subject` is moved from below.
    auto action = currentAction(output_, subject.current);
    const bool rerun = !hasSubject_ || action != currentAction_;
    hasSubject_ = true;
    subject_ = std::move(subject);
    if (rerun) {
        currentAction_ = std::move(action);
        checkAvailability();
    }
    changed();
}

std::string_view MacActionEditor::chooseTitle() const {
    if (!currentAction_) return Texts::chooseTitle(output_);
    return unavailable_ ? Texts::chooseOnThisMac : Texts::change;
}

// Fills either `applicationID` or `symbol`, never both, and the other stays empty. With no current
// action there is no card.
std::optional<MacActionCard> MacActionEditor::card() const {
    if (!currentAction_) return std::nullopt;
    MacActionCard card;
    switch (currentAction_->kind()) {
    case MacAction::Case::application: card.applicationID = currentAction_->asApplication()->id; break;
    case MacAction::Case::file: card.symbol = Texts::fileSymbol; break;
    case MacAction::Case::url: card.symbol = Texts::linkSymbol; break;
    case MacAction::Case::shortcut: card.symbol = Texts::shortcutSymbol; break;
    }
    card.title = currentAction_->title();
    // The missing-target text takes the place of the assignment label, so the two never appear
    // together.
    card.subtitle = unavailable_ ? std::string(Texts::notFound) : subject_.assignmentLabel;
    return card;
}

// Starts from a clean state, then answers at once for links and applications, or later through
// `finishCheck` for files and Shortcuts. It does not notify by itself; `setSubject` calls
// `changed()` afterwards.
void MacActionEditor::checkAvailability() {
    // Raising the number also invalidates choices still under way, since `chooseApplication` and
    // `fileChosen` remember it too.
    ++check_;
    if (shortcutLoad_) shortcutLoad_->cancel();
    shortcutLoad_.reset();
    failure_.reset();
    unavailable_ = false;
    checking_ = false;
    if (!currentAction_) return;

    const std::uint64_t check = check_;
    switch (currentAction_->kind()) {
    case MacAction::Case::url:
        // The field shows the stored address; a link is never missing.
        link_ = *currentAction_->asURL();
        return;
    case MacAction::Case::application:
        // The look-up the runner launches with, so whatever it can open counts as here.
        unavailable_ =
            !services_.workspace || !services_.workspace->urlForApplication(currentAction_->asApplication()->id);
        return;
    case MacAction::Case::file: {
        // Without these services the target cannot be looked up, and it is shown as not found.
        if (!services_.bookmarks || !services_.background) {
            unavailable_ = true;
            return;
        }
        checking_ = true;
        // The task gets copies and shared pointers because the editor may be destroyed while it
        // runs. `this` is used only in the posted part, after `alive` has been tested on the main
        // thread.
        services_.background([bookmarks = services_.bookmarks, target = *currentAction_->asFile(),
                              mainThread = mainThread_, alive = std::weak_ptr(liveness_), check, this] {
            const bool missing = fileIsMissing(target, *bookmarks);
            mainThread->post([alive, check, missing, this] {
                if (alive.expired()) return;
                finishCheck(check, missing, std::nullopt);
            });
        });
        return;
    }
    case MacAction::Case::shortcut: {
        // With no list to compare against, the Shortcut is not reported as missing.
        if (!services_.shortcuts) return;
        // The flag and the cancellation source are set before the request, so an answer delivered
        // during the call itself would still be cleared properly by `finishCheck`.
        checking_ = true;
        shortcutLoad_.emplace();
        services_.shortcuts(false, shortcutLoad_->token(),
                            [alive = std::weak_ptr(liveness_), check, id = currentAction_->asShortcut()->id,
                             this](ShortcutPicker::ListResult result) {
                                if (alive.expired()) return;
                                if (!result) {
                                    // The load is cancelled by a newer check, which has already
                                    // reset the state, or by the destructor. Neither needs an
                                    // answer.
                                    if (result.error().cancelled) return;
                                    // A list that could not be read says nothing about this
                                    // Shortcut, so the failure text is shown but the target is not
                                    // marked as missing.
                                    finishCheck(check, false, result.error().description);
                                    return;
                                }
                                const bool listed =
                                    std::any_of(result->begin(), result->end(),
                                                [&id](const NamedActionTarget& shortcut) { return shortcut.id == id; });
                                finishCheck(check, !listed, std::nullopt);
                            });
        return;
    }
    }
}

// Takes an answer only from the latest check. If check 3 is still running when the action changes,
// `check_` becomes 4 and the answer carrying 3 is dropped without a notification.
void MacActionEditor::finishCheck(std::uint64_t check, bool unavailable, std::optional<std::string> failure) {
    // The answer of a check for an action that is no longer current.
    if (check != check_) return;
    checking_ = false;
    shortcutLoad_.reset();
    unavailable_ = unavailable;
    failure_ = std::move(failure);
    changed();
}

// Only raises a flag; presenting the sheet is left to whoever listens to `onChange`. The other
// output kinds set no flag, but the notification still goes out.
void MacActionEditor::choose() {
    if (output_ == MappingOutput::application) showsApps_ = true;
    if (output_ == MappingOutput::shortcut) showsShortcuts_ = true;
    changed();
}

void MacActionEditor::sheetClosed() {
    // Makes a repeated call harmless and silent: there is no notification when no sheet was open.
    if (!showsApps_ && !showsShortcuts_) return;
    showsApps_ = false;
    showsShortcuts_ = false;
    changed();
}

void MacActionEditor::chooseApplication(const fs::path& url) {
    if (!services_.applicationRecords) return;
    // The check number and `assign` are captured now, so a later subject with the same action
    // cannot redirect the choice, and one with another action makes the answer drop out below.
    services_.applicationRecords({url}, [alive = std::weak_ptr(liveness_), check = check_, assign = subject_.assign,
                                         url, this](Applications records) {
        if (alive.expired() || check != check_) return;
        if (records.empty()) {
            // The catalogue refuses it. Only an entry outside every
            // applications folder is worth a word: it looks like an app,
            // but it has no identifier a key could keep.
            const auto& folders = services_.applicationFolders;
            const bool inside = std::any_of(folders.begin(), folders.end(),
                                            [&url](const fs::path& folder) { return isInside(url, folder); });
            if (!inside) {
                failure_ = std::string(Texts::applicationUnusable);
                changed();
            }
            return;
        }
        // Application actions never take over a local identifier.
        const PickableApplication& application = records.front();
        assignWith(assign, MacAction::application({std::nullopt, application.id, application.name}));
    });
}

// The old local identifier is carried over only while the current Shortcut is missing. If it is
// still found, the new target keeps the `localID` it came with.
void MacActionEditor::chooseShortcut(const NamedActionTarget& target) {
    NamedActionTarget chosen = target;
    if (unavailable_ && currentAction_ && currentAction_->asShortcut()) {
        chosen.localID = currentAction_->asShortcut()->localID;
    }
    assignWith(subject_.assign, MacAction::shortcut(std::move(chosen)));
}

void MacActionEditor::fileChosen(const std::optional<fs::path>& url) {
    if (!url || url->empty()) return;
    // Reported straight away, because without these services no bookmark can be made.
    if (!services_.bookmarks || !services_.background) {
        failure_ = std::string(Texts::itemNotSaved);
        changed();
        return;
    }
    services_.background([bookmarks = services_.bookmarks, url = *url, mainThread = mainThread_,
                          alive = std::weak_ptr(liveness_), check = check_, assign = subject_.assign, this] {
        auto made = makeFileTarget(url, *bookmarks);
        // The lambda is mutable so that the finished target can be moved out of `made` instead of
        // copied.
        mainThread->post([alive, check, assign, made = std::move(made), this]() mutable {
            // Dropped when the editor is gone or its action changed meanwhile:
            // the local identifier it would take belongs to what was shown.
            if (alive.expired() || check != check_) return;
            if (!made) {
                failure_ = std::string(Texts::itemNotSaved);
                changed();
                return;
            }
            FileActionTarget target = std::move(*made);
            // `unavailable_` is read when the bookmark arrives, not when the choice began.
            // `finishCheck` does not raise `check_`, so an availability answer that came in
            // between is taken into account.
            if (unavailable_ && currentAction_ && currentAction_->asFile()) {
                target.localID = currentAction_->asFile()->localID;
            }
            assignWith(assign, MacAction::file(std::move(target)));
        });
    });
}

// Setting the same text again is ignored, so a host that writes the text back into its field on
// `onChange` does not cause an endless round of notifications.
void MacActionEditor::setLink(std::string link) {
    if (link == link_) return;
    link_ = std::move(link);
    changed();
}

std::optional<MacAction> MacActionEditor::linkAction(std::string_view text) {
    MacAction action = MacAction::url(std::string(UnicodeText::trimmingWhitespace(text)));
    if (!action.isComplete()) return std::nullopt;
    return action;
}

void MacActionEditor::useLink() {
    if (auto action = linkAction(link_)) assignWith(subject_.assign, *action);
}

bool MacActionEditor::fileIsMissing(const FileActionTarget& target, const Bookmarks& bookmarks) {
    const auto resolved = bookmarks.resolve(target.bookmark);
    if (!resolved) return true;
    std::error_code error;
    // The form with an error code does not throw. It returns false when the path cannot be
    // examined, so such a target counts as missing too.
    return !fs::exists(resolved->path, error);
}

std::expected<FileActionTarget, std::string> MacActionEditor::makeFileTarget(const fs::path& url,
                                                                             const Bookmarks& bookmarks) {
    auto bookmark = bookmarks.create(url);
    if (!bookmark) return std::unexpected(bookmark.error());
    return FileActionTarget{std::nullopt, std::move(*bookmark), itemName(url)};
}

// "/home/docs/" has no file name because of its trailing slash; the loop steps up to "/home/docs"
// and the name is "docs". For "/" no relative part is left, which ends the loop, and the path
// itself is returned.
std::string MacActionEditor::itemName(const fs::path& url) {
    fs::path normal = url.lexically_normal();
    while (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    const std::string name = normal.filename().string();
    return name.empty() ? normal.string() : name;
}

// An empty `assign` is ignored as well, since calling an empty `std::function` would throw.
void MacActionEditor::assignWith(Assign assign, const MacAction& action) {
    // Whatever a profile would refuse is never handed over.
    if (!action.isComplete() || !assign) return;
    assign(action);
}

void MacActionEditor::changed() {
    if (onChange) onChange();
}

} // namespace lorvo
