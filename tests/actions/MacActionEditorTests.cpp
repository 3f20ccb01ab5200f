// SPDX-License-Identifier: MIT
#include "actions/MacActionEditor.h"
#include "platform/linux/FileBookmarks.h"
#include "platform/sim/EncodedBookmarks.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/RecordingWorkspace.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lorvo {
namespace {

namespace fs = std::filesystem;
using Texts = MacActionEditorTexts;

// The two identifiers differ in their first four characters, so listOf turns them into "Shortcut
// 0E5C" and "Shortcut 7A1B".
const std::string focusID = "0E5C1F0B-8D3A-4B6E-9C2D-1A2B3C4D5E6F";
const std::string timerID = "7A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9";
// Stands for the local identifier a mapping already carries, so finding it in a replacement shows
// that the editor carried it over. The parse result is dereferenced unchecked while the program
// starts, so the text must stay a well-formed UUID.
const UUID oldLocal = *UUID::parse("11111111-2222-4333-8444-555555555555");

LayerMapping mac(MacAction action) { return LayerMapping::action(Action::macAction(std::move(action))); }
// Holds an action, but not a MacAction, so the editor has something assigned and still no card to
// show.
const LayerMapping sendsKey = LayerMapping::action(Action::sendKey(KeyBinding{"a", {}}));

// Encoded bookmarks that can be told to fail when they are made.
class TestBookmarks final : public Bookmarks {
public:
    // Read at each create call, so a test can switch it on after the editor is built: the editor
    // and the fixture share this object.
    bool refusesCreate = false;
    std::expected<Bytes, std::string> create(const fs::path& item) const override {
        if (refusesCreate) return std::unexpected(std::string("The volume refused."));
        return encoded.create(item);
    }
    // Never refuses by itself, so stored files can still be checked while new bookmarks fail.
    std::expected<ResolvedBookmark, std::string> resolve(const Bytes& bookmark) const override {
        return encoded.resolve(bookmark);
    }

private:
    EncodedBookmarks encoded;
};

// An editor over stand-ins: bookmarks on a queue the test drains, the
// Shortcut list and the catalogue's records answered when the test says.
struct Fixture {
    // One request for the Shortcut list, held open until a test answers it. The entry stays in
    // loads after its completion is moved out, so indexes keep their meaning and the cancellation
    // token can still be read.
    struct Load {
        bool refresh;
        CancellationToken cancellation;
        std::function<void(ShortcutPicker::ListResult)> completion;
    };

    // The members below are initialised before this body runs, so make can hand out the queue,
    // workspace and bookmarks. The editor's callbacks capture this, so a Fixture has to stay where
    // it was built.
    explicit Fixture(MappingOutput output) { make(output); }

    void make(MappingOutput output) {
        editor = std::make_unique<MacActionEditor>(
            output, MacActionEditor::Services{
                        scheduler,
                        onQueue(queue),
                        workspace,
                        bookmarks,
                        [this](bool refresh, CancellationToken cancellation, auto completion) {
                            // Nothing is answered here, which leaves the editor in its checking
                            // state until answerShortcuts or a completion the test took out
                            // itself.
                            loads.push_back({refresh, std::move(cancellation), std::move(completion)});
                        },
                        [this](std::vector<fs::path> urls, auto completion) {
                            // A path without a record is left out, so the result can be shorter
                            // than the request; for a single unknown path it is empty, which is
                            // how the catalogue refuses an app.
                            MacActionEditor::Applications found;
                            for (const fs::path& url : urls) {
                                if (const auto record = records.find(url); record != records.end()) {
                                    found.push_back(record->second);
                                }
                            }
                            // Called before the lookup returns, so tests that choose an app can
                            // look at the outcome without calling settle.
                            completion(found);
                        },
                        {"/usr/share/applications", "/home/u/.local/share/applications"},
                    });
        editor->onChange = [this] { ++changes; };
    }
    // Gives the editor a subject whose assign appends to assigned. The label becomes the card's
    // subtitle as long as the target is not missing, so by default it reads "Assigned to this
    // key".
    void show(std::optional<LayerMapping> mapping, std::string label = std::string(Texts::assignedToKey)) {
        editor->setSubject(
            {std::move(mapping), std::move(label), [this](const MacAction& action) { assigned.push_back(action); }});
    }
    // Runs the queued file checks and bookmark making, whose results the tests read right
    // afterwards. Shortcut lists are not touched: they wait in loads.
    void settle() { scheduler.drainBackground(); }
    // Answers the newest request, so at least one must have been made and the newest must still be
    // unanswered. The completion is moved to a local first, because a call that led to another
    // request would grow loads while the stored function was running.
    void answerShortcuts(ShortcutPicker::ListResult result) {
        auto completion = std::move(loads.back().completion);
        completion(std::move(result));
    }
    // The names are made up from the identifiers and differ from the stored ones: focusID is
    // listed as "Shortcut 0E5C" while the mappings say "Focus". A target that counts as listed was
    // therefore matched by identifier, and its card text came from the mapping.
    static ShortcutPicker::ListResult listOf(std::vector<std::string> ids) {
        std::vector<NamedActionTarget> list;
        for (auto& id : ids) list.push_back({std::nullopt, id, "Shortcut " + id.substr(0, 4)});
        return list;
    }
    MacActionCard card() const { return editor->card().value_or(MacActionCard{"", "", "(none)", ""}); }

    // Members are built in this order and destroyed in reverse. The scheduler has to come before
    // the queue it makes, and the editor after the records, loads and assigned that its callbacks
    // reach, so that it is gone before they are.
    ManualScheduler scheduler;
    std::shared_ptr<SerialQueue> queue = scheduler.makeSerialQueue("editor");
    std::shared_ptr<RecordingWorkspace> workspace = std::make_shared<RecordingWorkspace>();
    std::shared_ptr<TestBookmarks> bookmarks = std::make_shared<TestBookmarks>();
    std::map<fs::path, PickableApplication> records;
    std::vector<Load> loads;
    // Grows by one for each action the editor assigns through show's subject. Tests that make
    // several choices on one fixture clear it in between.
    std::vector<MacAction> assigned;
    int changes = 0;
    std::unique_ptr<MacActionEditor> editor;
    testing::TemporaryFolder folder;
};

TEST(MacActionEditor, TextsAndCardByKindWithoutACurrentAction) {
    struct Case {
        MappingOutput output;
        const char* header;
        const char* description;
        const char* chooseTitle;
        const char* chooseSymbol;
    };
    const Case cases[] = {
        {MappingOutput::application, "Open an app", "Launch an app or switch to it if it’s already open.",
         "Choose app…", "plus.app"},
        {MappingOutput::open, "Open a file or link", "Keep a project folder, document, or website one key away.",
         "Choose file or folder…", "folder"},
        {MappingOutput::shortcut, "Run a Shortcut", "Run one of your shortcuts from Lorvo's Shortcuts folder.",
         "Choose shortcut…", "square.stack.3d.up"},
    };
    for (const Case& c : cases) {
        Fixture f(c.output);
        f.show(sendsKey); // a key that sends a key has no current action
        EXPECT_EQ(f.editor->header(), c.header);
        EXPECT_EQ(f.editor->description(), c.description);
        EXPECT_EQ(f.editor->chooseTitle(), c.chooseTitle);
        EXPECT_EQ(f.editor->chooseSymbol(), c.chooseSymbol);
        EXPECT_FALSE(f.editor->card());
        EXPECT_EQ(f.editor->showsLinkSection(), c.output == MappingOutput::open);
    }
    // The texts also answer for the key kind, which has a header but an empty description. They
    // are static, so no editor is needed to ask.
    EXPECT_EQ(Texts::header(MappingOutput::key), "Send a key");
    EXPECT_EQ(Texts::description(MappingOutput::key), "");
}

// Covers the ways to have no current action: an action of another kind, a mapping without an
// action, and no mapping at all.
TEST(MacActionEditor, AnActionIsCurrentOnlyForItsOwnKind) {
    const LayerMapping link = mac(MacAction::url("https://example.com/a?b=1"));
    EXPECT_TRUE(MacActionEditor::currentAction(MappingOutput::open, link));
    EXPECT_FALSE(MacActionEditor::currentAction(MappingOutput::application, link));
    EXPECT_FALSE(MacActionEditor::currentAction(MappingOutput::shortcut, link));
    EXPECT_FALSE(MacActionEditor::currentAction(MappingOutput::open, LayerMapping::transparent()));
    EXPECT_FALSE(MacActionEditor::currentAction(MappingOutput::open, std::nullopt));

    // A link: its card, the field holding the stored address, and "Change…".
    Fixture f(MappingOutput::open);
    // The gesture label is passed to show that the subtitle comes from the subject and is not
    // fixed to the wording for keys.
    f.show(link, std::string(Texts::assignedToGesture));
    EXPECT_EQ(f.card(), (MacActionCard{"", "link", "Open https://example.com/a?b=1", "Assigned to this gesture"}));
    EXPECT_EQ(f.editor->link(), "https://example.com/a?b=1");
    EXPECT_EQ(f.editor->chooseTitle(), "Change…");
    EXPECT_TRUE(f.editor->canUseLink());
}

TEST(MacActionEditor, AvailabilityOfEachTarget) {
    // Each case builds its mapping from its own fixture, because the target's presence has to be
    // set up there first: in the workspace, in the temporary folder or, for Shortcuts, through the
    // list given later.
    struct Case {
        const char* what;
        MappingOutput output;
        std::function<LayerMapping(Fixture&)> mapping;
        bool listed; // for Shortcuts: whether the list holds the target
        bool missing;
        MacActionCard card;
    };
    // The bookmark is encoded after the file may have been removed. Encoding takes just the path,
    // so both variants carry the same kind of bookmark and differ in whether the file exists.
    const auto file = [](Fixture& f, bool present) {
        const fs::path path = f.folder.write("Report.pdf", "%PDF");
        if (!present) fs::remove(path);
        return mac(MacAction::file({oldLocal, EncodedBookmarks::encode(path), "Report.pdf"}));
    };
    const std::vector<Case> cases = {
        {"installed app",
         MappingOutput::application,
         [](Fixture& f) {
             // An app counts as installed when the workspace knows its identifier. The entry must
             // be in place before show, since the app's answer is in by the time show returns.
             f.workspace->applications["org.example.Mail"] = "/usr/share/applications/org.example.Mail.desktop";
             return mac(MacAction::application({std::nullopt, "org.example.Mail", "Mail"}));
         },
         false,
         false,
         {"org.example.Mail", "", "Open Mail", "Assigned to this key"}},
        {"app not installed",
         MappingOutput::application,
         [](Fixture&) {
             return mac(MacAction::application({std::nullopt, "org.example.Gone", "Gone"}));
         },
         false,
         true,
         {"org.example.Gone", "", "Open Gone", "Not found on this computer"}},
        {"file present",
         MappingOutput::open,
         [&](Fixture& f) { return file(f, true); },
         false,
         false,
         {"", "folder", "Open Report.pdf", "Assigned to this key"}},
        {"file deleted",
         MappingOutput::open,
         [&](Fixture& f) { return file(f, false); },
         false,
         true,
         {"", "folder", "Open Report.pdf", "Not found on this computer"}},
        {"bookmark unreadable",
         MappingOutput::open,
         [](Fixture&) {
             // Bytes that do not decode count as a missing file, not as a failure: the loop below
             // expects no failure message for this case either.
             return mac(MacAction::file({oldLocal, Bytes{1, 2, 3}, "Old.txt"}));
         },
         false,
         true,
         {"", "folder", "Open Old.txt", "Not found on this computer"}},
        {"Shortcut listed",
         MappingOutput::shortcut,
         [](Fixture&) {
             return mac(MacAction::shortcut({oldLocal, focusID, "Focus"}));
         },
         true,
         false,
         {"", "square.stack.3d.up", "Run Focus", "Assigned to this key"}},
        {"Shortcut not listed",
         MappingOutput::shortcut,
         [](Fixture&) {
             return mac(MacAction::shortcut({oldLocal, focusID, "Focus"}));
         },
         false,
         true,
         {"", "square.stack.3d.up", "Run Focus", "Not found on this computer"}},
    };
    for (const Case& c : cases) {
        Fixture f(c.output);
        f.show(c.mapping(f));
        // Until the answer is in, the action counts as here.
        if (c.output != MappingOutput::application) {
            // Apps are left out because they have no waiting phase. Files wait for the queue and
            // Shortcuts for their list, and meanwhile the button already reads "Change…".
            EXPECT_TRUE(f.editor->isChecking()) << c.what;
            EXPECT_EQ(f.editor->chooseTitle(), "Change…") << c.what;
        }
        f.settle();
        if (c.output == MappingOutput::shortcut) {
            // Asserted rather than expected, because the next lines index into loads.
            ASSERT_EQ(f.loads.size(), 1u);
            EXPECT_FALSE(f.loads[0].refresh) << "the list of the last minute serves";
            // timerID is in both lists, so the missing case is a filled list without the target
            // rather than an empty one; focusID alone makes the difference.
            f.answerShortcuts(Fixture::listOf(c.listed ? std::vector{timerID, focusID} : std::vector{timerID}));
        }
        EXPECT_FALSE(f.editor->isChecking()) << c.what;
        EXPECT_EQ(f.editor->unavailable(), c.missing) << c.what;
        EXPECT_EQ(f.card(), c.card) << c.what;
        EXPECT_EQ(f.editor->chooseTitle(), c.missing ? "Choose on this computer…" : "Change…") << c.what;
        EXPECT_FALSE(f.editor->failure()) << c.what;
        // Checking a target must not write the mapping back, whatever the answer.
        EXPECT_TRUE(f.assigned.empty()) << c.what;
    }
}

TEST(MacActionEditor, AShortcutListThatFailsShowsItsMessageButNotNotFound) {
    Fixture f(MappingOutput::shortcut);
    f.show(mac(MacAction::shortcut({oldLocal, focusID, "Focus"})));
    // A failed list says nothing about whether the Shortcut exists, so the target keeps counting
    // as present and the message is shown beside it.
    f.answerShortcuts(std::unexpected(ActionFailure::error(std::string(MacActionError::shortcutsFailed))));
    EXPECT_EQ(f.editor->failure(), std::string(MacActionError::shortcutsFailed));
    EXPECT_FALSE(f.editor->unavailable());
    EXPECT_EQ(f.card().subtitle, "Assigned to this key");
    EXPECT_EQ(f.editor->chooseTitle(), "Change…");

    // A cancelled list is no answer: the next check's answer decides.
    f.show(mac(MacAction::shortcut({oldLocal, timerID, "Timer"})));
    EXPECT_FALSE(f.editor->failure()) << "a new current action clears the failure";
    EXPECT_TRUE(f.loads[1].cancellation.isCancelled() == false);
    // The list holds Focus while the current action is now Timer, so this answer does mark the
    // target as missing, where the failed one left that open.
    f.answerShortcuts(Fixture::listOf({focusID}));
    EXPECT_TRUE(f.editor->unavailable());
}

// Which replacements keep the old local identifier: those for a missing file
// or Shortcut, through the file panel or the Shortcut picker; never an app,
// never a link.
TEST(MacActionEditor, OnlyAReplacementForAMissingFileOrShortcutKeepsTheLocalIdentifier) {
    struct Case {
        const char* what;
        MappingOutput output;
        bool targetPresent;
        // Makes the choice; the replacement is the last action assigned.
        std::function<void(Fixture&)> choose;
        // Empty when the replacement must carry no local identifier, either because the old target
        // was still there or because its kind does not keep one.
        std::optional<UUID> keptLocal;
    };
    // fileChosen just queues the making of the bookmark, so this choice needs settle before the
    // action is assigned. The other three choices assign within the call.
    const auto chooseFile = [](Fixture& f) {
        f.editor->fileChosen(f.folder.write("New.txt", "new"));
        f.settle();
    };
    // The picked Shortcut comes without a local identifier, so an oldLocal in the result can only
    // have been added by the editor.
    const auto chooseShortcut = [](Fixture& f) { f.editor->chooseShortcut({std::nullopt, timerID, "Timer"}); };
    const auto chooseApp = [](Fixture& f) {
        // The record must exist before the choice, because the catalogue lookup answers inside
        // chooseApplication.
        f.records["/usr/share/applications/org.example.Mail.desktop"] = {
            "org.example.Mail", "Mail", "/usr/share/applications/org.example.Mail.desktop"};
        f.editor->chooseApplication("/usr/share/applications/org.example.Mail.desktop");
    };
    const auto typeLink = [](Fixture& f) {
        f.editor->setLink("https://example.com");
        f.editor->useLink();
    };
    const std::vector<Case> cases = {
        {"missing file, new file", MappingOutput::open, false, chooseFile, oldLocal},
        {"present file, new file", MappingOutput::open, true, chooseFile, std::nullopt},
        {"missing file, typed link", MappingOutput::open, false, typeLink, std::nullopt},
        {"missing Shortcut, new Shortcut", MappingOutput::shortcut, false, chooseShortcut, oldLocal},
        {"listed Shortcut, new Shortcut", MappingOutput::shortcut, true, chooseShortcut, std::nullopt},
        {"missing app, new app", MappingOutput::application, false, chooseApp, std::nullopt},
    };
    for (const Case& c : cases) {
        Fixture f(c.output);
        switch (c.output) {
        case MappingOutput::open: {
            const fs::path old = f.folder.write("Old.txt", "old");
            if (!c.targetPresent) fs::remove(old);
            f.show(mac(MacAction::file({oldLocal, EncodedBookmarks::encode(old), "Old.txt"})));
            f.settle();
            break;
        }
        case MappingOutput::shortcut:
            f.show(mac(MacAction::shortcut({oldLocal, focusID, "Focus"})));
            // Answered by hand instead of through settle. The empty list makes Focus missing, and
            // the list with focusID makes it present.
            f.answerShortcuts(Fixture::listOf(c.targetPresent ? std::vector{focusID} : std::vector<std::string>{}));
            break;
        // Reached just for the app case. The workspace knows no such app, so it is missing at
        // once, and the mapping still carries oldLocal, so the case shows that an app's
        // replacement drops it.
        default: f.show(mac(MacAction::application({oldLocal, "org.example.Gone", "Gone"}))); break;
        }
        // The starting state is asserted first. If a target that should be missing counted as
        // present, the identifier check below would be judging the wrong situation.
        ASSERT_EQ(f.editor->unavailable(), !c.targetPresent) << c.what;
        c.choose(f);
        ASSERT_EQ(f.assigned.size(), 1u) << c.what;
        const MacAction& chosen = f.assigned[0];
        EXPECT_TRUE(chosen.isComplete()) << c.what;
        // A link has none of these three targets, so local stays empty, which is what the typed
        // link case expects.
        std::optional<UUID> local;
        if (chosen.asFile()) local = chosen.asFile()->localID;
        if (chosen.asShortcut()) local = chosen.asShortcut()->localID;
        if (chosen.asApplication()) local = chosen.asApplication()->localID;
        EXPECT_EQ(local, c.keptLocal) << c.what;
    }
}

TEST(MacActionEditor, UseLinkTakesOnlyCompleteWebAddressesTrimmed) {
    struct Case {
        std::string typed;
        std::optional<std::string> stored;
    };
    // 20 characters of address and 10,000 of path, 10,020 in all, which must be stored whole.
    const std::string longPath = "https://example.com/" + std::string(10000, 'a');
    // White space around an address is trimmed, including the no-break space and the line
    // separator, but a space inside it refuses the whole text. The scheme is matched without
    // regard to case, and the address is stored in the case it was typed.
    const std::vector<Case> cases = {
        {"example.com", std::nullopt},
        {"ftp://x.org", std::nullopt},
        {"https://", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"#top", std::nullopt},
        {"https://exa mple.com", std::nullopt},
        {"https://example.com/two words", std::nullopt},
        {"mailto:someone@example.com", std::nullopt},
        {"HTTPS://Example.com/Path/To?Query=Yes&b=2", "HTTPS://Example.com/Path/To?Query=Yes&b=2"},
        {"  https://example.com/docs \n", "https://example.com/docs"},
        {"\u00A0http://example.org\u2028", "http://example.org"},
        {longPath, longPath},
    };
    for (const Case& c : cases) {
        Fixture f(MappingOutput::open);
        f.show(std::nullopt);
        f.editor->setLink(c.typed);
        EXPECT_EQ(f.editor->canUseLink(), c.stored.has_value()) << c.typed.substr(0, 40);
        // Called even when canUseLink is false, because useLink has to refuse an unusable address
        // by itself.
        f.editor->useLink();
        EXPECT_EQ(f.editor->link(), c.typed) << "the field keeps what was typed";
        if (c.stored) {
            ASSERT_EQ(f.assigned.size(), 1u) << c.typed.substr(0, 40);
            EXPECT_EQ(f.assigned[0], MacAction::url(*c.stored));
        } else {
            EXPECT_TRUE(f.assigned.empty()) << c.typed.substr(0, 40);
        }
    }
}

TEST(MacActionEditor, ChoosingAFileOrFolderNamesItAndSavesItsBookmark) {
    struct Case {
        fs::path relative;
        const char* name;
    };
    Fixture f(MappingOutput::open);
    f.show(std::nullopt);
    fs::create_directories(f.folder.path() / "Projects/Lorvo");
    f.folder.write("notes.tar.gz", "x");
    // A path ending in a slash has an empty filename in std::filesystem, so "Projects/Lorvo/"
    // needs the name of the part before it. The archive keeps both of its extensions.
    const Case cases[] = {{"notes.tar.gz", "notes.tar.gz"}, {"Projects/Lorvo", "Lorvo"}, {"Projects/Lorvo/", "Lorvo"}};
    for (const Case& c : cases) {
        f.assigned.clear();
        f.editor->fileChosen(f.folder.path() / c.relative);
        EXPECT_TRUE(f.assigned.empty()) << "the bookmark is made off the main thread";
        f.settle();
        ASSERT_EQ(f.assigned.size(), 1u) << c.name;
        const FileActionTarget* target = f.assigned[0].asFile();
        ASSERT_TRUE(target);
        EXPECT_EQ(target->name, c.name);
        EXPECT_EQ(target->bookmark, EncodedBookmarks::encode(f.folder.path() / c.relative));
        // There was no current action, so there is no old identifier to carry over.
        EXPECT_FALSE(target->localID);
    }
    // The root has no last part to be named after, so its name is the path itself.
    EXPECT_EQ(MacActionEditor::itemName("/"), "/");

    // A cancelled panel does nothing.
    f.assigned.clear();
    f.editor->fileChosen(std::nullopt);
    f.settle();
    EXPECT_TRUE(f.assigned.empty());
}

TEST(MacActionEditor, ABookmarkThatCannotBeMadeShowsTheFailureUntilTheActionChanges) {
    Fixture f(MappingOutput::open);
    f.show(std::nullopt);
    // Set after the editor exists but before the queue runs, which is when the bookmark is made.
    f.bookmarks->refusesCreate = true;
    f.editor->fileChosen(f.folder.write("a.txt", "a"));
    f.settle();
    EXPECT_TRUE(f.assigned.empty());
    EXPECT_EQ(f.editor->failure(), "This item could not be saved. Try choosing it again.");

    // Showing the same mapping again keeps it; a new current action clears it.
    f.show(std::nullopt);
    EXPECT_TRUE(f.editor->failure());
    f.show(mac(MacAction::url("https://example.com")));
    EXPECT_FALSE(f.editor->failure());
}

TEST(MacActionEditor, ApplicationsTheCatalogueRefuses) {
    Fixture f(MappingOutput::application);
    f.show(std::nullopt);

    // Inside an applications folder but refused (hidden, not an application): nothing.
    f.editor->chooseApplication("/usr/share/applications/org.example.Hidden.desktop");
    EXPECT_TRUE(f.assigned.empty());
    EXPECT_FALSE(f.editor->failure());

    // Anywhere else it has no identifier to keep: said so.
    f.editor->chooseApplication("/home/u/Downloads/tool.desktop");
    EXPECT_TRUE(f.assigned.empty());
    EXPECT_EQ(f.editor->failure(), "This app can’t be used. Choose an app from the list.");
    // Begins like a path in an applications folder, but the three steps up remove applications,
    // share and usr, which leaves /home/u/tool.desktop.
    f.editor->chooseApplication("/usr/share/applications/../../../home/u/tool.desktop");
    EXPECT_TRUE(f.assigned.empty());

    // One it accepts becomes the action, under its identifier and name.
    f.records["/home/u/.local/share/applications/org.example.Notes.desktop"] = {
        "org.example.Notes", "Notes", "/home/u/.local/share/applications/org.example.Notes.desktop"};
    f.editor->chooseApplication("/home/u/.local/share/applications/org.example.Notes.desktop");
    ASSERT_EQ(f.assigned.size(), 1u);
    EXPECT_EQ(f.assigned[0], MacAction::application({std::nullopt, "org.example.Notes", "Notes"}));
}

TEST(MacActionEditor, LateAnswersAreDropped) {
    // A file check that answers after the current action changed leaves the newer state.
    {
        Fixture f(MappingOutput::open);
        f.show(mac(MacAction::file({oldLocal, EncodedBookmarks::encode(f.folder.path() / "gone"), "gone"})));
        // The action changes before settle, so the check of the absent file is still queued and
        // its answer comes too late. Applied to the link, it would wrongly mark it as not found.
        f.show(mac(MacAction::url("https://example.com")));
        f.settle();
        EXPECT_FALSE(f.editor->unavailable());
        EXPECT_EQ(f.card().subtitle, "Assigned to this key");
    }
    // A Shortcut check replaced by a newer one is cancelled, and its answer ignored.
    {
        Fixture f(MappingOutput::shortcut);
        f.show(mac(MacAction::shortcut({oldLocal, focusID, "Focus"})));
        // Taken out now so that it can be called after the newer request is answered. Its empty
        // list would mark Timer as missing if the editor still listened to it.
        auto first = std::move(f.loads[0].completion);
        f.show(mac(MacAction::shortcut({oldLocal, timerID, "Timer"})));
        EXPECT_TRUE(f.loads[0].cancellation.isCancelled());
        f.answerShortcuts(Fixture::listOf({timerID}));
        first(Fixture::listOf({}));
        EXPECT_FALSE(f.editor->unavailable());
    }
    // A file chosen for one action that lands after the action changed is not assigned:
    // the local identifier it would take belongs to the action that was shown.
    {
        Fixture f(MappingOutput::open);
        f.show(mac(MacAction::file({oldLocal, EncodedBookmarks::encode(f.folder.path() / "gone"), "gone"})));
        // The check is finished first, so the editor knows the file is missing and the choice that
        // follows would take over oldLocal.
        f.settle();
        ASSERT_TRUE(f.editor->unavailable());
        f.editor->fileChosen(f.folder.write("b.txt", "b"));
        f.show(mac(MacAction::url("https://example.com")));
        f.settle();
        EXPECT_TRUE(f.assigned.empty());
        EXPECT_FALSE(f.editor->failure());
    }
    // Answers for an editor that is gone reach nothing (a fresh editor per output kind).
    {
        Fixture f(MappingOutput::open);
        f.show(mac(MacAction::file({oldLocal, EncodedBookmarks::encode(f.folder.path() / "gone"), "gone"})));
        f.editor->fileChosen(f.folder.write("c.txt", "c"));
        // Both the file check and the new bookmark are still queued when the editor is destroyed,
        // so their work finishes with nobody to report to.
        f.editor.reset();
        f.settle();
        // Runs whatever settle left waiting on the scheduler, so an answer handed on from the
        // queue would also have had its chance to arrive.
        f.scheduler.runUntilIdle();
        EXPECT_TRUE(f.assigned.empty());
    }
    // A choice goes to the assign of the subject it began with.
    {
        Fixture f(MappingOutput::open);
        std::vector<std::string> targets;
        // Neither subject has a mapping, so the current action is the same before and after the
        // switch. That is why this choice is still assigned, unlike the one above, and it must go
        // to the key it was made for.
        f.editor->setSubject({std::nullopt, "", [&](const MacAction&) { targets.push_back("first key"); }});
        f.editor->fileChosen(f.folder.write("d.txt", "d"));
        f.editor->setSubject({std::nullopt, "", [&](const MacAction&) { targets.push_back("second key"); }});
        f.settle();
        EXPECT_EQ(targets, std::vector<std::string>{"first key"});
    }
}

TEST(MacActionEditor, SheetsOpenFromTheChooseButtonAndCloseThemselves) {
    Fixture apps(MappingOutput::application);
    apps.show(std::nullopt);
    apps.editor->choose();
    EXPECT_TRUE(apps.editor->showsApps());
    EXPECT_FALSE(apps.editor->showsShortcuts());
    // The sheet flag stays set until the editor is told that the sheet has closed.
    apps.editor->sheetClosed();
    EXPECT_FALSE(apps.editor->showsApps());

    Fixture shortcuts(MappingOutput::shortcut);
    shortcuts.show(std::nullopt);
    shortcuts.editor->choose();
    EXPECT_TRUE(shortcuts.editor->showsShortcuts());
    EXPECT_FALSE(shortcuts.editor->showsApps());
}

// The real bookmarks of this platform: a path with its device and inode.
TEST(MacActionEditor, FileIsMissingOverThePlatformsBookmarks) {
    testing::TemporaryFolder folder;
    FileBookmarks bookmarks;
    const fs::path file = folder.write("Report.pdf", "x");
    const fs::path kept = folder.write("Kept.txt", "x");
    fs::create_directories(folder.path() / "Folder");

    // Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
    // value. If no target can be made, an empty one is returned and the checks after it still run.
    const auto target = [&](const fs::path& path) {
        auto made = MacActionEditor::makeFileTarget(path, bookmarks);
        EXPECT_TRUE(made) << path;
        return made.value_or(FileActionTarget{});
    };
    // The targets are made while the items exist, since a bookmark for an absent path is refused,
    // as the last line of this test shows.
    const FileActionTarget report = target(file);
    const FileActionTarget keptTarget = target(kept);
    const FileActionTarget folderTarget = target(folder.path() / "Folder");
    EXPECT_EQ(folderTarget.name, "Folder");
    EXPECT_FALSE(MacActionEditor::fileIsMissing(keptTarget, bookmarks));
    EXPECT_FALSE(MacActionEditor::fileIsMissing(folderTarget, bookmarks));

    // Gone, then a folder where the file was: whatever resolves and exists is here.
    fs::remove(file);
    EXPECT_TRUE(MacActionEditor::fileIsMissing(report, bookmarks));
    fs::create_directories(file);
    // Whether the bookmark still resolves depends on the inode the new folder gets, and a file
    // system may reuse a number. The test therefore compares with what the bookmarks themselves
    // answer instead of fixing a result.
    const bool missing = MacActionEditor::fileIsMissing(report, bookmarks);
    const auto resolved = bookmarks.resolve(report.bookmark);
    EXPECT_EQ(missing, !resolved.has_value());

    // An empty bookmark and one with unreadable bytes both count as missing, so the user is
    // offered a new choice rather than an error.
    EXPECT_TRUE(MacActionEditor::fileIsMissing(FileActionTarget{std::nullopt, Bytes{}, "x"}, bookmarks));
    EXPECT_TRUE(MacActionEditor::fileIsMissing(FileActionTarget{std::nullopt, Bytes{'n', 'o'}, "x"}, bookmarks));
    EXPECT_FALSE(MacActionEditor::makeFileTarget(folder.path() / "nothing-here", bookmarks));
}

} // namespace
} // namespace lorvo
