// SPDX-License-Identifier: MIT
#include "ProbeInput.h"

#include "history/HistoryMainColumn.h"
#include "history/HistoryPreview.h"
#include "history/HistoryVersionCard.h"
#include "history/HistoryVersionList.h"
#include "history/ProfileHistoryBrowser.h"
#include "history/ProfileHistoryView.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimKeyboardLayouts.h"
#include "ui/kit/FixedHistoryCalendar.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace lorvo::probe {
namespace {

using Selection = ProfileHistoryBrowser::Selection;

// A value that is not a text and a text that does not parse both end as an empty optional, so one
// check refuses them. The second argument names the place in the input for the error text.
UUID uuidOf(const Json& value, std::string_view what) {
    const auto id = value.is_string() ? UUID::parse(value.get_ref<const std::string&>()) : std::nullopt;
    if (!id) throw UnusableInput("Expected a UUID as " + std::string(what) + ".");
    return *id;
}

// Fractions and negative numbers are accepted, the latter being dates before 1970.
Date secondsOf(const Json& value, std::string_view what) {
    if (!value.is_number()) throw UnusableInput("Expected seconds since 1970 as " + std::string(what) + ".");
    return Date::fromUnixSeconds(value.get<double>());
}

// Negative numbers and fractions are refused here. Whether the position lies within a list is for
// the caller to check, because only the caller knows the list.
std::size_t positionOf(const Json& value, std::string_view what) {
    if (!value.is_number_unsigned()) throw UnusableInput("Expected a position as " + std::string(what) + ".");
    return value.get<std::size_t>();
}

// The profile, or none for null; a profile that does not decode is the answer.
struct ReadProfile {
    // Empty both for null and after a failure, so failure has to be looked at first.
    std::optional<Profile> profile;
    // Set only when a profile was given and did not decode.
    std::optional<DecodingError> failure;
};

// Keeps three outcomes apart: null gives two empty members, a decoding error sets failure and a
// good profile sets profile. The error is returned, not thrown, so that the caller can print it as
// a line.
ReadProfile readOptionalProfile(const Json& value) {
    if (value.is_null()) return {};
    auto profile = readProfile(value);
    if (!profile) return {std::nullopt, profile.error()};
    return {std::move(*profile), std::nullopt};
}

// "unreadable", or a list of entries. A saved version that no longer
// decodes makes the whole history unreadable, as it does in the stores.
ProfileHistory readHistory(const Json& value) {
    // Only this exact text stands for an unreadable history; any other text falls through to the
    // throw below.
    if (value.is_string() && value.get_ref<const std::string&>() == "unreadable") {
        return std::unexpected(ProfileHistoryError::unreadable());
    }
    if (!value.is_array()) throw UnusableInput("Expected a list of entries or \"unreadable\" as \"history\".");
    std::vector<ProfileHistoryEntry> entries;
    // Remembers a failed profile without leaving the loop, so the entries after it are still
    // checked. If the first entry does not decode and the second lacks its "id", the input is
    // refused instead of being reported as unreadable.
    bool decodes = true;
    for (const Json& each : value) {
        if (!each.is_object()) throw UnusableInput("Expected each history entry to be an object.");
        const UUID id = uuidOf(requiredField(each, "id", "a history entry"), "an entry's \"id\"");
        const Date savedAt = secondsOf(requiredField(each, "savedAt", "a history entry"), "an entry's \"savedAt\"");
        const auto profile = readProfile(requiredField(each, "profile", "a history entry"));
        if (!profile) {
            decodes = false;
            continue;
        }
        // The entries keep the order of the input; nothing here sorts them by date or looks for
        // repeated ids.
        entries.push_back({id, *profile, savedAt});
    }
    // One bad profile discards the entries that were read, so a partial history is never returned.
    // An empty list is a readable history without versions.
    if (!decodes) return std::unexpected(ProfileHistoryError::unreadable());
    return entries;
}

Json optionalText(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

// Three outcomes: null when nothing is selected, the UUID of a saved version, or "current" for a
// selection without a saved id. The last two are also the texts that the "select" operation
// accepts.
Json selectionJson(const std::optional<Selection>& selection) {
    if (!selection) return nullptr;
    return selection->savedID ? Json(selection->savedID->uuidString()) : Json("current");
}

// The name is the member's key, so an empty set of mappings prints as an empty object rather than
// null.
Json mappingsJson(const Mappings& mappings) {
    Json object = Json::object();
    for (const auto& [name, mapping] : mappings) object[name] = mapping.toJson();
    return object;
}

// The aspect case shares the return after the switch, which also gives a value outside the
// enumeration a name.
const char* kindName(HistoryChangeKind kind) {
    switch (kind) {
    case HistoryChangeKind::key: return "key";
    case HistoryChangeKind::layerAdded: return "layerAdded";
    case HistoryChangeKind::layerRemoved: return "layerRemoved";
    case HistoryChangeKind::aspect: break;
    }
    return "aspect";
}

Json changeJson(const HistoryChangeRow& row) {
    Json change{
        {"id", row.id},         {"kind", kindName(row.kind)}, {"icon", row.icon},          {"headline", row.headline},
        {"detail", row.detail}, {"button", row.button},       {"inspected", row.inspected}};
    // Only key changes print a keycap, a location and the two mapping texts. Other rows leave
    // these four members out, so a reader must look at "kind" first.
    if (row.kind == HistoryChangeKind::key) {
        change["keycap"] = row.keycap;
        change["location"] = row.location;
        change["now"] = row.now;
        change["after"] = row.after;
    }
    return change;
}

// Looks the member up before reading it, so a missing number and one of the wrong type give the
// same error.
double dimension(const Json& size, std::string_view key) {
    const auto found = size.find(key);
    if (found == size.end() || !found->is_number())
        throw UnusableInput("Expected a number as \"" + std::string(key) + "\" of \"sizes\".");
    return found->get<double>();
}

// As in kindName, the last case leaves the switch and takes the shared return.
const char* contentName(HistoryContent content) {
    switch (content) {
    case HistoryContent::profileMissing: return "profileMissing";
    case HistoryContent::historyUnreadable: return "historyUnreadable";
    case HistoryContent::noVersions: return "noVersions";
    case HistoryContent::versions: break;
    }
    return "versions";
}

// The browser with the restore of the history view over a model that only
// answers what each operation says.
class HistoryRun {
public:
    // The clock of the loop starts at the given time, so the result does not depend on when the
    // probe is run. The restore callback captures this, so the object must stay where it was built
    // for as long as the browser lives.
    HistoryRun(std::optional<Profile> profile, ProfileHistory history, std::optional<UUID> initialEntry, Date now)
        : loop_(now) {
        browser_ = std::make_unique<ProfileHistoryBrowser>(
            std::move(profile), std::move(history), initialEntry,
            [this](const ProfileHistoryEntry&) {
                // The entry to restore is ignored. The answer rests on the two members that
                // confirm sets before it asks the browser to restore.
                return ProfileHistoryView::takeRestoreFailure(nextRestored_, modelError_);
            },
            [] {}, ProfileHistoryBrowser::Services{loop_, calendar_, announcer_, keyboard_});
        // The browser appears and its scheduled work is run before the constructor returns, so the
        // first state printed is a settled one.
        browser_->appear();
        loop_.runUntilIdle();
    }

    // Reads the browser without changing it. Optional values print as null instead of being left
    // out, so the lines all have the same members.
    Json state() const {
        const ProfileHistoryBrowser& b = *browser_;
        // Looked up apart from the selected layer's id, so "layer" can hold an id while
        // "previewed" is null when no layer is found for it.
        const Layer* layer = b.selectedLayer();
        return Json{
            {"selection", selectionJson(b.selection())},
            {"focused", selectionJson(b.focusedVersion())},
            {"layer", b.selectedLayerID() ? Json(b.selectedLayerID()->uuidString()) : Json(nullptr)},
            {"previewed", layer ? Json(layer->name) : Json(nullptr)},
            {"application", optionalText(b.selectedApplicationID())},
            {"key", optionalText(b.selectedKey())},
            {"status", optionalText(b.status())},
            {"restoreError", optionalText(b.restoreError())},
            {"pendingRestore", b.pendingRestore() ? Json(b.pendingRestore()->id.uuidString()) : Json(nullptr)},
            {"modelError", optionalText(modelError_)},
        };
    }

    // Runs one operation; its line, or a decoding failure's line.
    Json run(const Json& op) {
        // Splits the operation into its name and argument; the branches below check the argument
        // themselves, since its type depends on the name.
        const auto [name, argument] = operationOf(op);
        // Filled only by "query", so the line of another operation has no "result". A query that
        // answers null still sets it and prints "result": null.
        std::optional<Json> result;
        if (name == "select") {
            const bool current = argument.is_string() && argument.get_ref<const std::string&>() == "current";
            // Any argument other than the text "current" has to be a UUID. Whether the history
            // holds that id is left to the browser.
            browser_->select(current ? Selection::current() : Selection::saved(uuidOf(argument, "\"select\"")));
        } else if (name == "move") {
            browser_->moveSelection(direction(argument));
        } else if (name == "selectLayer") {
            // There may be no displayed version, so the pointer is tested before its layers are
            // counted. With three layers the positions 0 to 2 are accepted and 3 is refused.
            const Profile* version = browser_->displayedVersion();
            const std::size_t position = positionOf(argument, "\"selectLayer\"");
            if (!version || position >= version->layers.size())
                throw UnusableInput("\"selectLayer\" names no layer of the displayed version.");
            // A copy, so the argument does not depend on the displayed version staying in place
            // while the browser changes its selection.
            const Layer layer = version->layers[position];
            browser_->selectPreviewLayer(layer);
        } else if (name == "selectApplication") {
            if (!argument.is_null() && !argument.is_string())
                throw UnusableInput("Expected a text or null as \"selectApplication\".");
            // Null passes nullopt, which selects no particular application.
            browser_->selectApplication(argument.is_null() ? std::nullopt : std::optional(argument.get<std::string>()));
        } else if (name == "toggleKey") {
            if (!argument.is_string()) throw UnusableInput("Expected a key name as \"toggleKey\".");
            browser_->toggleKey(argument.get<std::string>());
        } else if (name == "clearKey") {
            browser_->clearSelectedKey();
        } else if (name == "inspect") {
            // Positions count all changes of the selected version, not just key changes, so they
            // match the order of that whole list.
            const auto changes = browser_->selectedChanges();
            const std::size_t position = positionOf(argument, "\"inspect\"");
            // The bounds test comes first because the other two index the list. A change without a
            // layer or without a key is not a key change and is refused even when the position is
            // in range.
            if (position >= changes.size() || !changes[position].layerID || !changes[position].key)
                throw UnusableInput("\"inspect\" names no key change of the selected version.");
            browser_->inspect(changes[position]);
        } else if (name == "requestRestore") {
            browser_->requestRestore();
        } else if (name == "cancelRestore") {
            browser_->cancelRestore();
        } else if (name == "dismissAlert") {
            browser_->dismissRestoreError();
        } else if (name == "confirmRestore") {
            confirm(argument);
        } else if (name == "update") {
            // A profile that does not decode returns its error line at once, without the state.
            // The browser was not touched, and the operations that follow still run.
            if (auto failure = update(argument)) return *failure;
        } else if (name == "query") {
            // Answered before the loop runs again, but the constructor and the operation before it
            // left the loop idle, so the query sees settled state.
            result = query(argument);
        } else {
            throw UnusableInput("Unknown operation \"" + name + "\".");
        }
        // Runs the work the operation scheduled before the state is taken; without it the line
        // could show a half-finished change.
        loop_.runUntilIdle();
        Json line = state();
        if (result) line["result"] = std::move(*result);
        return line;
    }

private:
    // A value that is not a text is mapped to the end of the table, so it fails the same test as
    // an unknown word. The table is built once, on the first move.
    static ProfileHistoryBrowser::MoveDirection direction(const Json& value) {
        using Direction = ProfileHistoryBrowser::MoveDirection;
        static const std::map<std::string, Direction, std::less<>> names{
            {"up", Direction::up}, {"down", Direction::down}, {"left", Direction::left}, {"right", Direction::right}};
        const auto found = value.is_string() ? names.find(value.get_ref<const std::string&>()) : names.end();
        if (found == names.end()) throw UnusableInput("Expected \"up\", \"down\", \"left\" or \"right\" as \"move\".");
        return found->second;
    }

    // Plays the model's part in a restore: it stores the outcome the input dictates and then lets
    // the browser confirm, which reads that outcome through the callback. Both members are
    // required, although "errorMessage" may be null.
    void confirm(const Json& argument) {
        if (!argument.is_object()) throw UnusableInput("Expected an object as \"confirmRestore\".");
        const Json& restored = requiredField(argument, "restored", "\"confirmRestore\"");
        if (!restored.is_boolean()) throw UnusableInput("Expected true or false as \"restored\".");
        const Json& message = requiredField(argument, "errorMessage", "\"confirmRestore\"");
        if (!message.is_null() && !message.is_string())
            throw UnusableInput("Expected a text or null as \"errorMessage\".");
        // Must be set before confirmRestore, because the callback reads it from there.
        nextRestored_ = restored.get<bool>();
        // The model sets its message only when it did not restore.
        const std::optional<std::string> error =
            message.is_null() ? std::nullopt : std::optional(message.get<std::string>());
        // The message changes only when a restore is pending and fails. With "restored": true, or
        // with nothing pending, the given text is dropped; a failure with a null message clears
        // the earlier one.
        if (browser_->pendingRestore() && !nextRestored_) modelError_ = error;
        browser_->confirmRestore();
    }

    // Returns nothing on success and the line to print when the profile does not decode. Both new
    // values are read before the browser is changed, so a failure or a throw leaves it as it was.
    std::optional<Json> update(const Json& argument) {
        if (!argument.is_object()) throw UnusableInput("Expected an object as \"update\".");
        // Starts from what the browser has now, so a member missing from the input keeps its
        // present value. This differs from "profile": null, which takes the profile away.
        std::optional<Profile> profile = browser_->profile();
        ProfileHistory history = browser_->history();
        if (const auto found = argument.find("profile"); found != argument.end()) {
            ReadProfile read = readOptionalProfile(*found);
            if (read.failure) return decodingErrorLine(*read.failure);
            profile = std::move(read.profile);
        }
        // Reached only when the profile was fine, so a malformed history beside a bad profile goes
        // unreported. A history that does not decode is no failure here: it is handed on as
        // unreadable.
        if (const auto found = argument.find("history"); found != argument.end()) history = readHistory(*found);
        browser_->update(std::move(profile), std::move(history));
        return std::nullopt;
    }

    // A text names a view to describe; an object with the single member "sizes" asks for
    // measurements. Being const, it leaves both the browser and the run unchanged.
    Json query(const Json& argument) const {
        // The sizes are worked out from the numbers in the input alone and do not depend on the
        // browser's state.
        if (argument.is_object() && argument.size() == 1 && argument.contains("sizes")) {
            const Json& size = argument["sizes"];
            if (!size.is_object())
                throw UnusableInput("Expected an object with \"width\" and \"height\" as \"sizes\".");
            const double width = dimension(size, "width");
            // The keyboard's width comes from the available width and height together. The
            // trackpad then follows from the keyboard, while the picker strip follows from the
            // full width.
            const double keyboard = ProfileHistoryBrowser::previewKeyboardWidth(width, dimension(size, "height"));
            return Json{{"keyboard", length(keyboard)},
                        {"trackpad", length(HistoryPreview::trackpadWidth(keyboard))},
                        {"strip", length(HistoryPickers::stripWidth(width))}};
        }
        // An argument that is not a text becomes an empty name, which matches no query and ends at
        // the throw below.
        const std::string name = argument.is_string() ? argument.get<std::string>() : std::string();
        if (name == "list") return list();
        if (name == "main") {
            const HistoryMainColumn column = HistoryMainColumn::of(*browser_);
            return Json{
                {"title", column.title}, {"subtitle", column.subtitle}, {"content", contentName(column.content)}};
        }
        if (name == "bar") {
            const HistoryRestoreBar bar = HistoryRestoreBar::of(*browser_);
            return Json{{"status", bar.status}, {"symbol", bar.symbol}, {"restoreEnabled", bar.restoreEnabled}};
        }
        if (name == "dialog") {
            const auto dialog = browser_->restoreDialog();
            // Null means that the browser has no restore dialog to show.
            return dialog ? Json{{"title", dialog->title}, {"message", dialog->message}} : Json(nullptr);
        }
        if (name == "card") return card();
        if (name == "inspector") return inspector();
        if (name == "preview") return preview();
        if (name == "pickers") return pickers();
        throw UnusableInput("Unknown query.");
    }

    // A card shows either a text or a list of changes. With a body, "changes" is null; without one
    // it is a list, which may be empty, so the two can be told apart in the output.
    Json card() const {
        const HistoryVersionCard card = HistoryVersionCard::of(*browser_);
        Json changes = nullptr;
        if (!card.body) {
            changes = Json::array();
            for (const HistoryChangeRow& row : card.changes) changes.push_back(changeJson(row));
        }
        return Json{{"title", card.title},
                    {"badge", optionalText(card.badge)},
                    {"body", optionalText(card.body)},
                    {"changes", std::move(changes)}};
    }

    // Has three forms: null when there is no inspector, an object with only "prompt", or the key's
    // name, mapping and source. The prompt is tested first, so the other fields are not printed
    // beside it.
    Json inspector() const {
        const auto line = HistoryKeyInspector::of(*browser_);
        if (!line) return nullptr;
        if (line->prompt) return Json{{"prompt", *line->prompt}};
        return Json{{"name", line->name},
                    {"mapping", line->mapping},
                    {"source", std::string(HistoryKeyInspector::sourceText(line->source))}};
    }

    // Null when there is nothing to preview. The three groups of mappings stay separate, so an
    // inherited mapping can be told from one listed under "mappings".
    Json preview() const {
        const auto preview = HistoryPreview::of(*browser_);
        if (!preview) return nullptr;
        Json changed = Json::array();
        // A std::set of texts is already in ascending order of character codes.
        for (const std::string& key : preview->changedKeys) changed.push_back(key);
        return Json{
            {"mappings", mappingsJson(preview->mappings)},
            {"gestures", mappingsJson(preview->gestures)},
            {"inherited", mappingsJson(preview->inherited)},
            {"changedKeys", std::move(changed)},
            {"triggerName", preview->triggerName},
            {"triggerKey", preview->triggerKey ? Json(std::string(preview->triggerKey->code())) : Json(nullptr)}};
    }

    // Null when there are no pickers at all; otherwise the layers are always listed.
    Json pickers() const {
        const auto pickers = HistoryPickers::of(*browser_);
        if (!pickers) return nullptr;
        Json layers = Json::array();
        for (const HistoryLayerChip& chip : pickers->layers) {
            layers.push_back({{"glyph", chip.glyph}, {"name", chip.name}, {"selected", chip.selected}});
        }
        // Stays null when the application picker is missing, which differs from an empty list. A
        // chip's own id may be null as well.
        Json applications = nullptr;
        if (pickers->applications) {
            applications = Json::array();
            for (const HistoryApplicationChip& chip : *pickers->applications) {
                applications.push_back(
                    {{"id", optionalText(chip.id)}, {"name", chip.name}, {"selected", chip.selected}});
            }
        }
        return Json{{"layers", std::move(layers)}, {"applications", std::move(applications)}};
    }

    // Keeps the sections and rows in the order the list gives them. A row's "id" is the saved
    // version's UUID, in the form "select" takes, so an output can be used to write the next
    // input.
    Json list() const {
        const HistoryVersionList list = HistoryVersionList::of(*browser_);
        Json sections = Json::array();
        for (const HistoryDaySection& section : list.sections) {
            Json rows = Json::array();
            for (const HistoryRow& row : section.rows) {
                rows.push_back({{"id", row.value.savedID->uuidString()},
                                {"title", row.title},
                                {"subtitle", row.subtitle},
                                {"icon", row.symbol}});
            }
            sections.push_back({{"title", section.title}, {"rows", std::move(rows)}});
        }
        return Json{{"header", list.profileLine}, {"sections", std::move(sections)}};
    }

    // Members are initialised in the order of their declaration, and keyboard_ takes loop_ in its
    // initialiser, so loop_ has to stay above it.
    ManualScheduler loop_;
    FixedHistoryCalendar calendar_;
    RecordingAnnouncer announcer_;
    // Key names and legends in the US layout.
    KeyboardPresentation keyboard_{std::make_shared<InMemoryUserDefaults>(), std::make_shared<SimKeyboardLayouts>(),
                                   loop_};
    // The outcome the next restore will report. It keeps its value until another "confirmRestore"
    // replaces it.
    bool nextRestored_ = false;
    // Stands for the model's error message: confirm writes it, the restore callback hands it on
    // and state prints it.
    std::optional<std::string> modelError_;
    // Declared last so that it is destroyed first: its restore callback uses the members above
    // through this. It is a pointer because it is created in the constructor's body, once those
    // members exist.
    std::unique_ptr<ProfileHistoryBrowser> browser_;
};

} // namespace

// history: {"profile": PROFILE|null, "history": [ENTRY, …]|"unreadable",
// "initialEntry": UUID|null, "now": SECONDS, "ops": [OP, …]} → the state
// after building, then after each operation.
void runHistory(const Json& input, ProbeOutput& output) {
    if (!input.is_object()) throw UnusableInput("Expected an object with \"history\", \"now\" and \"ops\".");
    // The history, time and operations are checked before the profile is read, so a mistake in
    // them throws even when the profile would not decode.
    const ProfileHistory history = readHistory(requiredField(input, "history", "the input"));
    const Date now = secondsOf(requiredField(input, "now", "the input"), "\"now\"");
    const Json& ops = requiredField(input, "ops", "the input");
    if (!ops.is_array()) throw UnusableInput("Expected a list as \"ops\".");
    ReadProfile profile;
    // A missing "profile" counts as null and runs the browser without one.
    if (const auto found = input.find("profile"); found != input.end()) profile = readOptionalProfile(*found);
    // Unlike a history that does not decode, which the browser is given as unreadable, a bad
    // profile ends the command with a single line.
    if (profile.failure) {
        output.line(decodingErrorLine(*profile.failure));
        return;
    }
    std::optional<UUID> initialEntry;
    // Null and absent both mean that no version is asked for at the start. Whether a given id
    // occurs in the history is not checked here.
    if (const auto found = input.find("initialEntry"); found != input.end() && !found->is_null()) {
        initialEntry = uuidOf(*found, "\"initialEntry\"");
    }

    HistoryRun run(std::move(profile.profile), history, initialEntry, now);
    // The state before any operation comes first, so three operations give four lines and line n +
    // 1 belongs to operation n.
    output.line(run.state());
    for (const Json& op : ops) output.line(run.run(op));
}

} // namespace lorvo::probe
