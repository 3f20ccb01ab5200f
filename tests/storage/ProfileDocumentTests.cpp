// SPDX-License-Identifier: MIT
#include "storage/ProfileDocument.h"

#include "StorageTestSupport.h"
#include "storage/ProfileSyncError.h"

#include <gtest/gtest.h>

#include <functional>

namespace lorvo {
namespace {

using testing::profileNamed;
using testing::profileWithTooManyLayers;

// Checks how one profile becomes a document and is read back. A profile without gestures is
// written as bare profile JSON, while one with gestures goes into an envelope holding a version
// and the profile; reading accepts either form. A table of refusals pairs faulty documents with
// the exact text of the error, and a shorter test checks the error types. The last fixture follows
// file actions, whose bookmarks are emptied on export and replaced by new local IDs on import.
std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

LayerMapping sendKey(std::string key) { return LayerMapping::action(Action::sendKey(KeyBinding{std::move(key), {}})); }

LayerMapping macAction(MacAction action) { return LayerMapping::action(Action::macAction(std::move(action))); }

// Uses the second layer, so it relies on profileNamed giving at least two.
Profile withLayerGesture() {
    Profile profile = profileNamed("Swipes");
    profile.layers[1].gestures.emplace("left", sendKey("leftArrow"));
    return profile;
}

// The gesture sits in an application's override while the layer itself has none, so an encoder
// that looked at the layers alone would wrongly write this profile bare.
Profile withOverrideGesture() {
    Profile profile = profileNamed("App swipes");
    profile.layers[1].applications.emplace("com.apple.Safari",
                                           ApplicationOverride{"Safari", {}, {{"up", sendKey("pageUp")}}});
    return profile;
}

TEST(ProfileDocument, AProfileWithoutGesturesIsWrittenBare) {
    const Profile profile = profileNamed("Plain");
    const std::string text = textOf(ProfileDocument::encode(profile));
    EXPECT_EQ(text, JsonText::encode(profile.toJson()));
    EXPECT_TRUE(text.starts_with("{\n  \"id\": "));
    EXPECT_EQ(ProfileDocument::decode(text), profile);
}

TEST(ProfileDocument, GesturesInALayerOrAnOverrideAskForTheEnvelope) {
    for (const Profile& profile : {withLayerGesture(), withOverrideGesture()}) {
        const Bytes document = ProfileDocument::encode(profile);
        const Json json = JsonText::parse(textOf(document));
        // Two keys and no more; the assertion stops the test before the lookups below when the
        // document is bare.
        ASSERT_EQ(json.size(), 2u) << profile.name;
        EXPECT_EQ(json["version"], 2);
        EXPECT_EQ(json["profile"], profile.toJson());
        EXPECT_LT(textOf(document).find("\"profile\""), textOf(document).find("\"version\""));
        EXPECT_EQ(ProfileDocument::decode(document), profile);
    }
}

TEST(ProfileDocument, EitherFormIsReadWhateverTheGestures) {
    const Profile plain = profileNamed("Plain");
    // Built by hand, because the encoder writes a profile without gestures bare. The other half
    // does the reverse and offers a profile with gestures in the bare form.
    const Json envelope{{"version", 2}, {"profile", plain.toJson()}};
    EXPECT_EQ(ProfileDocument::decode(JsonText::encode(envelope)), plain);
    const Profile swipes = withLayerGesture();
    EXPECT_EQ(ProfileDocument::decode(JsonText::encode(swipes.toJson())), swipes);
}

TEST(ProfileDocument, UnknownKeysAreIgnoredInTheEnvelopeAndTheProfile) {
    const Profile profile = withLayerGesture();
    Json json = JsonText::parse(textOf(ProfileDocument::encode(profile)));
    // One unknown key is added at each of three depths: the envelope, the profile and a layer. The
    // result must still equal the original, so the keys are dropped without disturbing their
    // neighbours.
    json["exportedBy"] = "someone";
    json["profile"]["colour"] = "blue";
    json["profile"]["layers"][0]["note"] = true;
    EXPECT_EQ(ProfileDocument::decode(JsonText::encode(json)), profile);
}

TEST(ProfileDocument, SlashesOfALinkAreWrittenAsTheyAre) {
    Profile profile = profileNamed("Links");
    profile.layers[1].mappings.insert_or_assign("o", macAction(MacAction::url("https://example.com/a/b")));
    const std::string text = textOf(ProfileDocument::encode(profile));
    EXPECT_NE(text.find("https://example.com/a/b"), std::string::npos);
    // Looks for a backslash followed by a slash, the escaped form that JSON allows but does not
    // require.
    EXPECT_EQ(text.find("\\/"), std::string::npos);

    std::string escaped = text;
    // Searching from the start each time still ends, because a replaced "a\/b" no longer contains
    // "a/b". The escaped text means the same in JSON, so it has to decode to the same profile.
    for (std::size_t at = escaped.find("a/b"); at != std::string::npos; at = escaped.find("a/b")) {
        escaped.replace(at, 3, "a\\/b");
    }
    EXPECT_EQ(ProfileDocument::decode(escaped), profile);
}

// Document and expected text are functions, so they are built when the case runs and can call the
// code under test to get the wording.
struct Refusal {
    const char* name;
    std::function<std::string()> document;
    // The text of the error that refuses the document.
    std::function<std::string()> expected;
};

// The error the bare-profile attempt gives for the same JSON.
std::string bareError(const std::string& text) {
    // Only a DecodingError is turned into text. The word "decoded" stands for no error at all, so
    // a document that is unexpectedly readable shows up as a mismatch.
    try {
        Profile::fromJson(JsonReader(JsonText::parse(text)));
    } catch (const DecodingError& error) {
        return error.description();
    }
    return "decoded";
}

// The profile inside is valid, which leaves the version as the one reason to refuse: 1 and 3 are
// both turned down, on either side of the accepted 2.
std::string withVersion(int version) {
    return JsonText::encode(Json{{"version", version}, {"profile", profileNamed("Valid").toJson()}});
}

std::vector<Refusal> refusals() {
    const auto invalidDocument = [] { return std::string(ProfileSyncError::invalidDocument().what()); };
    return {
        // Told in the user's words, with the place where the text stops being JSON.
        {"notJson", [] { return std::string("{\"id\": "); },
         [] { return std::string("The file is not a Lorvo profile: it is not valid JSON (line 1, column 8)."); }},
        {"empty", [] { return std::string(); },
         [] { return std::string("The file is not a Lorvo profile: it is empty."); }},
        {"array", [] { return std::string("[1, 2]"); }, [] { return bareError("[1, 2]"); }},
        {"versionOne", [] { return withVersion(1); }, invalidDocument},
        {"versionThree", [] { return withVersion(3); }, invalidDocument},
        {"envelopeWhoseProfileLacksLayers",
         [] {
             // The expected text speaks of "id", not "layers". When the envelope cannot be read,
             // the same JSON is tried as a bare profile, and the outer object has just "version"
             // and "profile", so "id" is the first key found missing.
             Json profile = profileNamed("No layers").toJson();
             profile.erase("layers");
             return JsonText::encode(Json{{"version", 2}, {"profile", profile}});
         },
         [] { return std::string("The key \"id\" is missing at the top level."); }},
        {"profileMissingLayers",
         [] {
             // The same gap without an envelope: here the outer object is the profile, so the
             // error names the key that is really absent.
             Json profile = profileNamed("No layers").toJson();
             profile.erase("layers");
             return JsonText::encode(profile);
         },
         [] { return std::string("The key \"layers\" is missing at the top level."); }},
        {"unknownActionType",
         [] {
             Json profile = profileNamed("Odd").toJson();
             profile["layers"][1]["mappings"]["h"] = Json{{"type", "teleport"}};
             return JsonText::encode(profile);
         },
         [] { return std::string("Unknown action type"); }},
        {"badUUID",
         [] {
             Json profile = profileNamed("Odd").toJson();
             profile["id"] = "not-a-uuid";
             return JsonText::encode(profile);
         },
         [] {
             // The wording comes from reading the same broken profile directly, so the case checks
             // that the document passes that error on, whatever it says.
             Json profile = profileNamed("Odd").toJson();
             profile["id"] = "not-a-uuid";
             return bareError(JsonText::encode(profile));
         }},
        {"profileNameTooLong",
         [] {
             Json profile = profileNamed("Long").toJson();
             // One character over the limit of 500.
             profile["name"] = std::string(501, 'n');
             return JsonText::encode(profile);
         },
         [] { return std::string("The profile name is longer than 500 characters."); }},
        {"profileNameWithNUL",
         [] {
             Json profile = profileNamed("Nul").toJson();
             // The length is given because a string built from the literal alone would end at the
             // NUL and be the harmless "Nu".
             profile["name"] = std::string("Nu\0l", 4);
             return JsonText::encode(profile);
         },
         [] { return std::string("The profile name contains a control character."); }},
        {"layerNameWithEscapeInAnEnvelope",
         [] {
             Profile profile = withLayerGesture();
             // The index 1 is reported as layer 2, since the message counts layers from one. The
             // gesture in this profile is why it travels in an envelope.
             profile.layers[1].name = "Arrows\x1B[2J";
             return JsonText::encode(Json{{"version", 2}, {"profile", profile.toJson()}});
         },
         [] { return std::string("The name of layer 2 contains a control character."); }},
        {"tooManyLayers", [] { return JsonText::encode(profileWithTooManyLayers().toJson()); },
         [] {
             // Takes the text from validate() itself, so the limit and its wording need not be
             // repeated here.
             try {
                 profileWithTooManyLayers().validate();
             } catch (const ProfileError& error) {
                 return error.description();
             }
             return std::string();
         }},
    };
}

class DocumentRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(DocumentRefusal, NamesWhatIsWrong) {
    const std::string document = GetParam().document();
    try {
        // Fails at once if the document is read, as there is then no error whose text could be
        // compared.
        ProfileDocument::decode(document);
        FAIL() << "the document was read";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), GetParam().expected());
        // Guards against two empty texts agreeing: the expected text for too many layers is empty
        // if validate() does not throw.
        EXPECT_FALSE(std::string(error.what()).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentRefusal, ::testing::ValuesIn(refusals()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The table above catches the common base type and compares texts, so the concrete types that
// callers can tell apart are checked here.
TEST(ProfileDocument, RefusalsHaveTheirOwnTypes) {
    EXPECT_THROW(ProfileDocument::decode(withVersion(1)), ProfileSyncError);
    EXPECT_THROW(ProfileDocument::decode(std::string("[]")), DecodingError);
    EXPECT_THROW(ProfileDocument::decode(JsonText::encode(profileWithTooManyLayers().toJson())), ProfileError);
}

// A document carries no local path: file bookmarks stay on this machine.
class FileActionsInDocuments : public ::testing::Test {
protected:
    // Sets up the two kinds of file action that matter: "r" has a bookmark and no local ID, "t"
    // has both. The tap action is a Shortcut, which neither direction may alter.
    FileActionsInDocuments() {
        profile.layers[1].mappings.insert_or_assign(
            "r", macAction(MacAction::file(FileActionTarget{std::nullopt, Bytes{1, 2, 3}, "Report.pdf"})));
        profile.layers[1].mappings.insert_or_assign(
            "t", macAction(MacAction::file(FileActionTarget{localID, Bytes{4, 5}, "Notes"})));
        profile.layers[1].tapAction = Action::macAction(MacAction::shortcut(shortcut));
    }

    // Expects the key to exist in the second layer and to hold a file action; the pointers are
    // followed unchecked. The reference points into the given profile, which has to outlive it.
    static const FileActionTarget& fileTarget(const Profile& profile, const char* key) {
        return *profile.layers[1].mappings.at(key).asAction()->asMacAction()->asFile();
    }

    // The members get their values before the constructor's body runs, so the actions added there
    // can already use them.
    UUID localID = UUID::random();
    NamedActionTarget shortcut{UUID::random(), "2B6C0D2A-9E3A-4B7B-8E0F-0F6B8C1D2E3F", "Focus"};
    Profile profile = profileNamed("Files");
};

TEST_F(FileActionsInDocuments, AnExportWritesEmptyBookmarksAndStaysImportable) {
    const std::string text = textOf(ProfileDocument::encode(profile));
    const Json json = JsonText::parse(text);
    const Json& mappings = json["layers"][1]["mappings"];
    EXPECT_EQ(mappings["r"]["destination"]["file"]["_0"]["bookmark"], "");
    EXPECT_EQ(mappings["t"]["destination"]["file"]["_0"]["bookmark"], "");
    EXPECT_EQ(mappings["t"]["destination"]["file"]["_0"]["localID"], localID.uuidString());
    // The profile has no local ID for "r", yet the export writes one. With its bookmark emptied
    // the action would otherwise have neither, and reading it back would be refused.
    EXPECT_TRUE(mappings["r"]["destination"]["file"]["_0"].contains("localID"));
    EXPECT_EQ(json["layers"][1]["tapAction"], profile.layers[1].tapAction->toJson());
    EXPECT_NO_THROW(ProfileDocument::decode(text));
}

TEST_F(FileActionsInDocuments, AnImportMovesBookmarksOutAndKeepsTheActionsComplete) {
    // A document written elsewhere may still carry bookmarks.
    const Profile decoded = ProfileDocument::decode(JsonText::encode(profile.toJson()));
    for (const char* key : {"r", "t"}) {
        const FileActionTarget& target = fileTarget(decoded, key);
        EXPECT_TRUE(target.bookmark.empty()) << key;
        ASSERT_TRUE(target.localID) << key;
        // For "t" this shows that the ID in the document is not taken over: an import gives the
        // action a new one of its own.
        EXPECT_NE(*target.localID, localID) << key;
        EXPECT_EQ(target.name, fileTarget(profile, key).name);
    }
    EXPECT_NO_THROW(decoded.validate());
    // Shortcuts only name a Shortcut of the user's, and stay.
    EXPECT_EQ(decoded.layers[1].tapAction, profile.layers[1].tapAction);
    // Nothing else changes.
    Profile expected = decoded;
    // The mappings are the part that may differ, so they are put back to the original ones before
    // the rest is compared as a whole.
    expected.layers[1].mappings = profile.layers[1].mappings;
    EXPECT_EQ(expected, profile);
}

TEST_F(FileActionsInDocuments, AFileActionWithNeitherBookmarkNorLocalIDIsStillRefused) {
    // Replaces the valid "r" with an action that has nothing to find its file by. The document is
    // made from toJson() and not by the encoder, so the action reaches decode exactly as it is
    // here.
    profile.layers[1].mappings.insert_or_assign("r",
                                                macAction(MacAction::file(FileActionTarget{std::nullopt, {}, "Lost"})));
    EXPECT_THROW(ProfileDocument::decode(JsonText::encode(profile.toJson())), ProfileError);
}

} // namespace
} // namespace lorvo
