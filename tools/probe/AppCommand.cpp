// SPDX-License-Identifier: MIT
#include "ProbeController.h"
#include "ProbeDesktop.h"
#include "ProbeInput.h"

#include "editing/AppModel.h"
#include "editing/MappingSelectionMenu.h"
#include "model/RawEnum.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "storage/ProfileDefaults.h"
#include "storage/UserDefaultsProfileHistoryStore.h"
#include "storage/UserDefaultsProfileStore.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string_view>

namespace lorvo::probe {
namespace {

// The time every write of the probe's store happens at.
constexpr Date probeTime{700000000.0};

// Callers pass as `what` the quoted operation name, or "the input" for the top-level object, so
// the wording identifies the place in the input being read.
const Json& field(const Json& object, std::string_view key, std::string_view what) {
    return requiredField(object, key, what);
}

// The model on an in-memory store, driven by the operations of the editor,
// the menus and the sidebar.
class AppRun {
public:
    // `selected` must be less than `profiles.size()`. It indexes the list here without a check,
    // and `runApp` makes sure of the range before it constructs the run.
    AppRun(const std::vector<Profile>& profiles, std::size_t selected)
        : defaults_(std::make_shared<InMemoryUserDefaults>()) {
        // The profiles and the active id are written before any store object exists, so the
        // store's first read already finds them instead of an empty set of defaults.
        defaults_->set(ProfileDefaults::profilesKey,
                       UserDefaultsValue::bytes(ProfileDefaults::encodeProfiles(profiles)));
        defaults_->set(ProfileDefaults::activeProfileKey, UserDefaultsValue::text(profiles[selected].id.uuidString()));
        // The profile store and its history store share `defaults_`, so a write failure set there
        // by `failWrites` reaches both. The history's clock returns the fixed `probeTime`, which
        // keeps the current time out of its entries.
        store_ = std::make_unique<UserDefaultsProfileStore>(
            defaults_, std::make_shared<UserDefaultsProfileHistoryStore>(defaults_, [] { return probeTime; }));
        // The controller gets defaults of its own, separate from `defaults_`, so `failWrites` does
        // not touch them. It is built from the store, which therefore has to exist first.
        controller_ = std::make_unique<ProbeController>(*store_, std::make_shared<InMemoryUserDefaults>());
        // This is set before the model is constructed, so the model never sees the controller with
        // another value here.
        controller_->facts.tap = false;
        model_ = std::make_unique<AppModel>(*controller_, desktop_.platform());
    }

    // The operation's name picks a member function from the table and its argument is passed on
    // unread, each operation checking its own. An operation that gives no value leaves "result"
    // out of the line, while one that gives a JSON null writes "result": null, so the two cases
    // stay distinct.
    Json run(const Json& op) {
        const auto [name, argument] = operationOf(op);
        const auto found = operations().find(name);
        if (found == operations().end()) throw UnusableInput("Unknown operation \"" + name + "\".");
        std::optional<Json> result = (this->*(found->second))(argument);
        // The state is read after the operation has run, so the line shows its effect. If the
        // operation throws, this is not reached and the error message is not cleared.
        Json line = state();
        if (result) line["result"] = std::move(*result);
        return line;
    }

    // Builds one output line from the store and the model. Reading is not free of effects: the
    // error message is cleared at the end, so a second call with nothing in between would report a
    // null error. Call it once for each line of output.
    Json state() {
        AppModel& model = *model_;
        const Profile profile = store_->manualProfile();
        Json names = Json::array();
        for (const Profile& each : store_->profiles()) names.push_back(each.name);
        Json layers = Json::array();
        // Stays empty when no layer is selected, and also when the selected id belongs to no layer
        // of the current profile. Both are written as null. With three layers and the last one
        // selected, the value is 2.
        std::optional<std::size_t> layer;
        for (std::size_t index = 0; index < profile.layers.size(); ++index) {
            const Layer& each = profile.layers[index];
            layers.push_back(Json{{"name", each.name}, {"trigger", each.trigger ? each.trigger->toJson() : Json()}});
            if (model.selectedLayerID() == each.id) layer = index;
        }
        Json keys = Json::array();
        for (const std::string& key : model.selectedKeys()) keys.push_back(key);
        // The mappings are written against the same profile copy that the layer list came from, so
        // a target number in "mappings" is an index into "layers" of the same line.
        Json line{
            {"profiles", std::move(names)},
            {"selected", profile.name},
            {"layers", std::move(layers)},
            {"layer", layer ? Json(*layer) : Json()},
            {"application", model.selectedApplicationID() ? Json(*model.selectedApplicationID()) : Json()},
            {"keys", std::move(keys)},
            {"gesture", model.selectedGesture() ? Json(rawValue(*model.selectedGesture())) : Json()},
            {"mappings", mappingsJson(model.currentMappings(), profile)},
            {"undo", optionalText(model.edits().undoActionName())},
            {"redo", optionalText(model.edits().redoActionName())},
            {"error", optionalText(model.errorMessage())},
        };
        // The editor's alert has been dismissed.
        model.setErrorMessage(std::nullopt);
        return line;
    }

private:
    using Operation = std::optional<Json> (AppRun::*)(const Json&);

    // The table is built once, on the first call, and shared by all runs. A new operation needs a
    // member function with the `Operation` signature and an entry here, or `run` rejects its name
    // as unknown.
    static const std::map<std::string, Operation, std::less<>>& operations() {
        static const std::map<std::string, Operation, std::less<>> table{
            {"newProfile", &AppRun::newProfile},
            {"addPreset", &AppRun::addPreset},
            {"duplicateProfile", &AppRun::duplicateProfile},
            {"renameProfile", &AppRun::renameProfile},
            {"deleteProfile", &AppRun::deleteProfile},
            {"chooseProfile", &AppRun::chooseProfile},
            {"importProfile", &AppRun::importProfile},
            {"restore", &AppRun::restore},
            {"undo", &AppRun::undo},
            {"redo", &AppRun::redo},
            {"closeEditor", &AppRun::closeEditor},
            {"outsideRename", &AppRun::outsideRename},
            {"failWrites", &AppRun::failWrites},
            {"refresh", &AppRun::refresh},
            {"selectLayer", &AppRun::selectLayer},
            {"selectKeys", &AppRun::selectKeys},
            {"selectApplication", &AppRun::selectApplication},
            {"selectGesture", &AppRun::selectGesture},
            {"editorVisible", &AppRun::editorVisible},
            {"click", &AppRun::click},
            {"setMapping", &AppRun::setMapping},
            {"setGesture", &AppRun::setGesture},
            {"setMappings", &AppRun::setMappings},
            {"copy", &AppRun::copy},
            {"paste", &AppRun::paste},
            {"clear", &AppRun::clear},
            {"pasteboardWrite", &AppRun::pasteboardWrite},
            {"addLayer", &AppRun::addLayer},
            {"duplicateLayer", &AppRun::duplicateLayer},
            {"removeLayer", &AppRun::removeLayer},
            {"removeSelectedLayer", &AppRun::removeSelectedLayer},
            {"query", &AppRun::query},
        };
        return table;
    }

    // An absent value becomes null, so it can be told apart from an empty string, which stays an
    // empty string.
    static Json optionalText(const std::optional<std::string>& value) { return value ? Json(*value) : Json(); }

    // A mapping set with each layer target written as the target layer's
    // position in `profile`, or null when it has no such layer.
    static Json mappingsJson(const Mappings& mappings, const Profile& profile) {
        Json object = Json::object();
        for (const auto& [key, mapping] : mappings) {
            Json value = mapping.toJson();
            // Only a string target other than "current" is treated as a layer id. The word
            // "current" and mappings without a target are written just as `toJson` gives them.
            if (value.is_object() && value.contains("target") && value["target"].is_string() &&
                value["target"] != "current") {
                const auto id = UUID::parse(value["target"].get<std::string>());
                // Text that does not parse as a UUID takes the same `end()` path as an id that no
                // layer has, so both become null. A target naming the second layer gives iterator
                // distance 1 and is written as 1.
                const auto layer = id ? std::ranges::find(profile.layers, *id, &Layer::id) : profile.layers.end();
                value["target"] = layer == profile.layers.end()
                                      ? Json()
                                      : Json(static_cast<std::size_t>(layer - profile.layers.begin()));
            }
            object[key] = std::move(value);
        }
        return object;
    }

    // Names need not be unique: the first match in store order wins. The profile is returned by
    // value, so callers can hand it to the model while the store's list changes.
    Profile profileNamed(const Json& argument) const {
        const std::string& name = text(argument, "a profile's name");
        for (const Profile& profile : store_->profiles()) {
            if (profile.name == name) return profile;
        }
        throw UnusableInput("No profile is named \"" + name + "\".");
    }

    std::optional<Json> newProfile(const Json&) {
        model_->addNewProfile();
        return std::nullopt;
    }

    std::optional<Json> addPreset(const Json& argument) {
        const std::string& name = text(argument, "\"addPreset\"");
        for (const Profile& preset : Profile::presets()) {
            if (preset.name == name) {
                // The preset's own name is passed along with it, and the function returns at once
                // so that no more than one preset is added.
                model_->addProfile(preset, preset.name);
                return std::nullopt;
            }
        }
        throw UnusableInput("No preset is named \"" + name + "\".");
    }

    std::optional<Json> duplicateProfile(const Json& argument) {
        model_->duplicateProfile(profileNamed(argument));
        return std::nullopt;
    }

    std::optional<Json> renameProfile(const Json& argument) {
        // The profile is found by its present name, but the model is given its id. Both fields are
        // read before the model is called, so unusable input changes nothing.
        const Profile profile = profileNamed(field(argument, "profile", "\"renameProfile\""));
        model_->renameProfile(profile.id, text(field(argument, "to", "\"renameProfile\""), "\"to\""));
        return std::nullopt;
    }

    std::optional<Json> deleteProfile(const Json& argument) {
        model_->deleteProfile(profileNamed(argument).id);
        return std::nullopt;
    }

    std::optional<Json> chooseProfile(const Json& argument) {
        // The selection is made on the store directly, so the model has to be told to choose a
        // layer. The store goes first, so that the new profile is already current when the model
        // does so.
        store_->selectProfile(profileNamed(argument).id);
        model_->selectDefaultLayer();
        return std::nullopt;
    }

    std::optional<Json> importProfile(const Json& argument) {
        const std::string& document = text(argument, "\"importProfile\"");
        const std::filesystem::path file = "/probe/import.json";
        // The document is placed in the simulated panel's files and the panel's answer is queued
        // before the model starts the import, which then finds both ready. The path is the same
        // each time, so a later import replaces the earlier document.
        desktop_.panels.files[file] = Bytes(document.begin(), document.end());
        desktop_.panels.answerNextPanel(file);
        model_->importProfile();
        return std::nullopt;
    }

    std::optional<Json> restore(const Json& argument) {
        // The entry is made from the given profile with a fresh id and the fixed time, not looked
        // up in the stored history, so any valid profile can be restored. What the model returns
        // becomes the line's "result".
        const ProfileHistoryEntry entry{UUID::random(), validProfile(argument, "\"restore\""), probeTime};
        return Json(model_->restore(entry));
    }

    std::optional<Json> undo(const Json&) {
        model_->edits().undo();
        return std::nullopt;
    }

    std::optional<Json> redo(const Json&) {
        model_->edits().redo();
        return std::nullopt;
    }

    std::optional<Json> closeEditor(const Json&) {
        model_->edits().stop();
        return std::nullopt;
    }

    // Renames a profile in the store without going through the model, as a change made elsewhere
    // would.
    std::optional<Json> outsideRename(const Json& argument) {
        const Profile renamed = profileNamed(field(argument, "profile", "\"outsideRename\""));
        const std::string& name = text(field(argument, "to", "\"outsideRename\""), "\"to\"");
        std::vector<Profile> profiles = store_->profiles();
        for (Profile& profile : profiles) {
            // The match is by id, so another profile with the same name keeps it.
            if (profile.id == renamed.id) profile.name = name;
        }
        // The current selection is passed back in, so replacing the list does not move it to
        // another profile.
        store_->replaceProfiles(std::move(profiles), store_->manualProfileID());
        return std::nullopt;
    }

    std::optional<Json> failWrites(const Json& argument) {
        if (boolean(argument, "\"failWrites\"")) {
            // The predicate answers true whatever it is asked, so each write to these defaults
            // fails. It stays in force for the following operations until `failWrites` is given
            // false, which installs an empty function.
            defaults_->setWriteFailure([](std::string_view) { return true; });
        } else {
            defaults_->setWriteFailure({});
        }
        return std::nullopt;
    }

    std::optional<Json> refresh(const Json&) {
        model_->refresh();
        return std::nullopt;
    }

    // Positions count from 0 in the current profile: with two layers, 0 and 1 are accepted and 2
    // is unusable input. Null clears the selection. Negative numbers and fractions fail the
    // unsigned check before any conversion.
    std::optional<Json> selectLayer(const Json& argument) {
        if (argument.is_null()) {
            model_->setSelectedLayerID(std::nullopt);
            return std::nullopt;
        }
        if (!argument.is_number_unsigned())
            throw UnusableInput("Expected a layer position or null as \"selectLayer\".");
        const Profile profile = store_->manualProfile();
        const auto position = argument.get<std::size_t>();
        if (position >= profile.layers.size())
            throw UnusableInput("The current profile has no layer at that position.");
        model_->setSelectedLayerID(profile.layers[position].id);
        return std::nullopt;
    }

    std::optional<Json> selectKeys(const Json& argument) {
        if (!argument.is_array()) throw UnusableInput("Expected a list of key names as \"selectKeys\".");
        // Repeated names collapse into one. The set is completed before the model is called, so a
        // bad entry in the list leaves the earlier selection as it was, and an empty list passes
        // an empty selection.
        std::set<std::string> keys;
        for (const Json& key : argument) keys.insert(text(key, "a key name"));
        model_->setSelectedKeys(std::move(keys));
        return std::nullopt;
    }

    std::optional<Json> selectApplication(const Json& argument) {
        model_->setSelectedApplicationID(argument.is_null() ? std::nullopt
                                                            : std::optional(text(argument, "\"selectApplication\"")));
        return std::nullopt;
    }

    std::optional<Json> selectGesture(const Json& argument) {
        if (argument.is_null()) {
            model_->setSelectedGesture(std::nullopt);
            return std::nullopt;
        }
        const auto gesture = fromRawValue<TrackpadGesture>(text(argument, "\"selectGesture\""));
        if (!gesture) throw UnusableInput("Expected up, down, left, right or null as \"selectGesture\".");
        model_->setSelectedGesture(*gesture);
        return std::nullopt;
    }

    std::optional<Json> editorVisible(const Json& argument) {
        model_->setMappingEditorVisible(boolean(argument, "\"editorVisible\""));
        return std::nullopt;
    }

    static LayerMapping mapping(const Json& value, std::string_view what) {
        try {
            return LayerMapping::fromJson(JsonReader(value));
        } catch (const DecodingError& error) {
            // A decoding failure is turned into `UnusableInput`, the same error as other bad input
            // in these operations, with `what` saying which part of the input was wrong.
            throw UnusableInput(std::string(what) + " does not decode: " + error.description());
        }
    }

    static Mappings mappings(const Json& value, std::string_view what) {
        if (!value.is_object()) throw UnusableInput("Expected an object of mappings as " + std::string(what) + ".");
        Mappings result;
        for (const auto& [key, each] : value.items()) result.insert_or_assign(key, mapping(each, what));
        return result;
    }

    // The result refers into `profile`, so the caller must keep that object alive for as long as
    // it uses the layer. Passing a temporary would leave the reference dangling.
    const Layer& layerAt(const Json& argument, std::string_view what, const Profile& profile) const {
        if (!argument.is_number_unsigned())
            throw UnusableInput("Expected a layer position as " + std::string(what) + ".");
        const auto position = argument.get<std::size_t>();
        if (position >= profile.layers.size())
            throw UnusableInput("The current profile has no layer at that position.");
        return profile.layers[position];
    }

    std::optional<Json> click(const Json& argument) {
        const std::string key = text(field(argument, "key", "\"click\""), "\"key\"");
        bool command = false;
        // "command" may be left out and then counts as false. It is read before the simulated key
        // state is touched.
        if (const auto found = argument.find("command"); found != argument.end())
            command = boolean(*found, "\"command\"");
        desktop_.modifierKeys.commandDown = command;
        model_->selectKey(key);
        // The key is released again after the click, so that later operations do not run with it
        // held down.
        desktop_.modifierKeys.commandDown = false;
        return std::nullopt;
    }

    // As the mapping inspector writes one key or swipe: the whole set with
    // that entry set, or removed for null.
    static Mappings withEntry(Mappings current, const Json& argument, std::string_view nameKey, std::string_view what) {
        const std::string name = text(field(argument, nameKey, what), nameKey);
        const Json& value = field(argument, "mapping", what);
        if (value.is_null()) {
            // Erasing a name that has no entry does nothing. `current` is a copy, so the model
            // sees no change until the caller writes the whole set back.
            current.erase(name);
        } else {
            current.insert_or_assign(name, mapping(value, "\"mapping\""));
        }
        return current;
    }

    std::optional<Json> setMapping(const Json& argument) {
        model_->setCurrentMappings(withEntry(model_->currentMappings(), argument, "key", "\"setMapping\""));
        return std::nullopt;
    }

    std::optional<Json> setGesture(const Json& argument) {
        // The gesture name is used as a plain key and is not checked against `TrackpadGesture`,
        // unlike in `selectGesture`.
        model_->setCurrentGestures(withEntry(model_->currentGestures(), argument, "gesture", "\"setGesture\""));
        return std::nullopt;
    }

    std::optional<Json> setMappings(const Json& argument) {
        // Every mapping is decoded before the model is called, so one that fails to decode keeps
        // the whole set from being applied.
        const Mappings given = mappings(field(argument, "mappings", "\"setMappings\""), "\"mappings\"");
        const std::string& actionName = text(field(argument, "actionName", "\"setMappings\""), "\"actionName\"");
        return Json(model_->setMappings(given, actionName));
    }

    std::optional<Json> copy(const Json&) {
        model_->copySelectedMappings();
        return std::nullopt;
    }

    std::optional<Json> paste(const Json& argument) {
        model_->pasteMappings(boolean(field(argument, "toOriginalKeys", "\"paste\""), "\"toOriginalKeys\""));
        return std::nullopt;
    }

    std::optional<Json> clear(const Json&) {
        model_->clearSelectedMappings();
        return std::nullopt;
    }

    std::optional<Json> pasteboardWrite(const Json&) {
        // Writes to the simulated pasteboard without the model taking part, so that a later
        // `paste` or `canPasteMappings` query meets content the model did not copy.
        desktop_.pasteboard.writeFromElsewhere("copied elsewhere");
        return std::nullopt;
    }

    std::optional<Json> addLayer(const Json&) {
        model_->addLayer();
        return std::nullopt;
    }

    std::optional<Json> duplicateLayer(const Json& argument) {
        const Profile profile = store_->manualProfile();
        model_->duplicateLayer(layerAt(argument, "\"duplicateLayer\"", profile));
        return std::nullopt;
    }

    std::optional<Json> removeLayer(const Json& argument) {
        // The local copy keeps the layer passed to the model valid even while the store's own
        // layers are being changed.
        const Profile profile = store_->manualProfile();
        model_->removeLayer(layerAt(argument, "\"removeLayer\"", profile));
        return std::nullopt;
    }

    std::optional<Json> removeSelectedLayer(const Json&) {
        model_->removeSelectedLayer();
        return std::nullopt;
    }

    // Takes either an object with the single key "reservation" or "menu", or the name of a query
    // as text. Any other object falls through to the text reading below. The usual state is still
    // written around the answer, so a query also clears the error message.
    std::optional<Json> query(const Json& argument) {
        const Profile profile = store_->manualProfile();
        if (argument.is_object() && argument.size() == 1) {
            if (const auto found = argument.find("reservation"); found != argument.end()) {
                return optionalText(model_->triggerReservationMessage(text(*found, "\"reservation\"")));
            }
            if (const auto found = argument.find("menu"); found != argument.end()) {
                // A null "menu" leaves the key empty, so the menu is built for no particular key.
                std::optional<std::string> key;
                if (!found->is_null()) key = text(*found, "\"menu\"");
                Json items = Json::array();
                for (const auto& item : MappingSelectionMenu(*model_, key).items()) {
                    items.push_back(Json{{"title", item.title}, {"enabled", item.isEnabled}});
                }
                return items;
            }
        }
        const std::string& name = text(argument, "\"query\"");
        if (name == "inheritedMappings") return mappingsJson(model_->inheritedMappings(), profile);
        if (name == "inheritedGestures") return mappingsJson(model_->inheritedGestures(), profile);
        if (name == "currentGestures") return mappingsJson(model_->currentGestures(), profile);
        if (name == "sortedMappings") {
            // The keys are written as an array so that the model's sort order survives in the
            // output.
            Json keys = Json::array();
            for (const auto& [key, each] : model_->sortedCurrentMappings()) keys.push_back(key);
            return keys;
        }
        if (name == "selectionHasMappings") return Json(model_->selectionHasMappings());
        if (name == "canPasteMappings") return Json(model_->canPasteMappings());
        if (name == "canPasteOntoSelection") return Json(model_->canPasteOntoSelection());
        if (name == "selectedApplicationName") return optionalText(model_->selectedApplicationName());
        throw UnusableInput("Unknown query \"" + name + "\".");
    }

    // The declaration order matters on destruction, which runs in reverse: the model goes first,
    // then the desktop and controller it was built from, then the store, and last this object's
    // hold on the defaults. `desktop_` is also complete before the constructor's body asks it for
    // a platform.
    std::shared_ptr<InMemoryUserDefaults> defaults_;
    std::unique_ptr<UserDefaultsProfileStore> store_;
    std::unique_ptr<ProbeController> controller_;
    ProbeDesktop desktop_;
    std::unique_ptr<AppModel> model_;
};

} // namespace

// app: {"profiles": [PROFILE, …], "selected": 0, "ops": [OP, …]} → the state
// after the model is built, then after each operation.
void runApp(const Json& input, ProbeOutput& output) {
    // The shape of the input, the profiles and the selection are all checked before the first line
    // is written. Operations are checked only as they run, so a bad one throws after the lines of
    // those before it have been passed to `output`.
    if (!input.is_object()) throw UnusableInput("Expected an object with \"profiles\" and \"ops\".");
    const Json& profilesInput = field(input, "profiles", "the input");
    const Json& ops = field(input, "ops", "the input");
    // An empty list is refused because the default selection, position 0, must name a profile.
    if (!profilesInput.is_array() || profilesInput.empty()) throw UnusableInput("Expected at least one profile.");
    if (!ops.is_array()) throw UnusableInput("Expected a list as \"ops\".");
    std::vector<Profile> profiles = validProfiles(profilesInput);
    std::size_t selected = 0;
    if (const auto found = input.find("selected"); found != input.end()) {
        // The type is tested first, so the conversion only happens on an unsigned number. With
        // three profiles, 0 to 2 are accepted and 3 is refused.
        if (!found->is_number_unsigned() || found->get<std::size_t>() >= profiles.size()) {
            throw UnusableInput("Expected \"selected\" to be the position of one of the profiles.");
        }
        selected = found->get<std::size_t>();
    }

    AppRun run(profiles, selected);
    output.line(run.state());
    // All operations act on the same run, so each starts from the state the one before it left,
    // including selection, undo steps and write failures.
    for (const Json& op : ops) output.line(run.run(op));
}

} // namespace lorvo::probe
