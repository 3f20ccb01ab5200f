// SPDX-License-Identifier: MIT
// The output picker, the output section and the action editor offscreen: a
// few interactions through real events, and each kind and state rendered
// into editor-*.png in this build folder, to be looked at.
#include "ActionEditorFixture.h"
#include "actions/ApplicationPickerSheet.h"
#include "actions/MacActionEditorView.h"
#include "actions/MappingOutputPicker.h"
#include "actions/ShippedIcons.h"
#include "platform/linux/InstalledFiles.h"
#include "platform/qt/ThemeIcons.h"
#include "platform/sim/EncodedBookmarks.h"
#include "platform/sim/FixedReduceMotionSetting.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/RecordingWorkspace.h"
#include "platform/sim/SimRunningApplications.h"
#include "support/TemporaryFolder.h"
#include "support/ThemedWorkspace.h"
#include "support/WidgetTest.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/PickerParts.h"
#include "ui/kit/ReduceMotion.h"
#include "ui/kit/SymbolImages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvo {
namespace {

namespace fs = std::filesystem;
using test::ActionEditorFixture;
using test::focusID;
using test::mac;
using test::oldLocal;
using Texts = MacActionEditorTexts;

class ActionEditorViewTests : public ActionEditorFixture {};

TEST_F(ActionEditorViewTests, EverySymbolTheEditorNamesDraws) {
    std::vector<std::string_view> symbols = {Texts::chevronSymbol, Texts::failureSymbol, Texts::fileSymbol,
                                             Texts::linkSymbol, Texts::shortcutSymbol};
    for (const MappingOutput output : allCases<MappingOutput>()) {
        symbols.push_back(mappingOutputSymbol(output));
        // The key output is skipped, as chooseSymbol is asked just for the outputs that are
        // actions.
        if (output != MappingOutput::key) symbols.push_back(Texts::chooseSymbol(output));
    }
    for (const std::string_view symbol : symbols) EXPECT_TRUE(SymbolImages::exists(symbol)) << symbol;
}

TEST_F(ActionEditorViewTests, ThePickerWritesEveryClickAndShowsOneSelection) {
    MappingOutputPicker picker;
    picker.resize(320, 60);
    picker.show();
    std::vector<MappingOutput> written;
    // Hooked up before the loop: setSelection must not report, or its calls would turn up in
    // `written` beside the two clicks.
    picker.onSelect = [&](MappingOutput output) { written.push_back(output); };

    for (const MappingOutput output : allCases<MappingOutput>()) {
        picker.setSelection(output);
        int checked = 0;
        // A checked button counts 1, so the sum catches both a missing and a doubled selection.
        for (const MappingOutput other : allCases<MappingOutput>()) checked += picker.button(other)->isChecked();
        EXPECT_EQ(checked, 1);
        EXPECT_TRUE(picker.button(output)->isChecked());
        save(picker, "editor-output-" + std::string(rawValue(output)) + ".png");
    }
    // The buttons share the row; a click writes its kind, also the selected
    // one's, and checks nothing by itself.
    EXPECT_EQ(picker.button(MappingOutput::key)->width(), picker.button(MappingOutput::shortcut)->width());
    EXPECT_EQ(picker.button(MappingOutput::key)->height(), 52);
    // The loop ended with shortcut selected. Clicking application reports it and leaves shortcut
    // checked, as the selection changes through setSelection; clicking the selected shortcut is
    // reported too.
    QTest::mouseClick(picker.button(MappingOutput::application), Qt::LeftButton);
    QTest::mouseClick(picker.button(MappingOutput::shortcut), Qt::LeftButton);
    EXPECT_EQ(written, (std::vector{MappingOutput::application, MappingOutput::shortcut}));
    EXPECT_FALSE(picker.button(MappingOutput::application)->isChecked());
    EXPECT_TRUE(picker.button(MappingOutput::shortcut)->isChecked());
}

// Runs one table through a fresh view per row. A found target shows "Assigned to this key" and
// "Change…", a missing one "Not found on this computer" and "Choose on this computer…"; the title
// is made from the stored name or address either way.
TEST_F(ActionEditorViewTests, TheCardOfEachActionKindFoundAndNotFound) {
    // Written to disk, so its bookmark resolves; "Gone" further down is a path the test does not
    // create. The long name tests the wrapping too.
    const fs::path report = folder.write("Quarterly report with a rather long name for the card.pdf", "%PDF");
    // 20 characters and 10,000 more: the title label must keep the text whole and still lay it out
    // in two lines at most.
    const std::string longLink = "https://example.com/" + std::string(10000, 'a');
    struct Case {
        const char* file;
        MappingOutput output;
        LayerMapping mapping;
        bool missing;
        std::string title;
        std::string chooseTitle;
    };
    // `missing` goes with targets that cannot be resolved: an identifier the workspace lacks, a
    // path that does not exist, a Shortcut outside the fixed list. A link counts as found in both
    // of its rows.
    const std::vector<Case> cases = {
        {"editor-card-app.png", MappingOutput::application,
         mac(MacAction::application({std::nullopt, "org.example.Terminal", "Terminal"})), false, "Open Terminal",
         "Change…"},
        {"editor-card-app-missing.png", MappingOutput::application,
         mac(MacAction::application({std::nullopt, "org.example.Gone", "Gone"})), true, "Open Gone",
         "Choose on this computer…"},
        {"editor-card-file.png", MappingOutput::open,
         mac(MacAction::file({oldLocal, EncodedBookmarks::encode(report), report.filename().string()})), false,
         "Open " + report.filename().string(), "Change…"},
        {"editor-card-file-missing.png", MappingOutput::open,
         mac(MacAction::file({oldLocal, EncodedBookmarks::encode(folder.path() / "Gone"), "Project notes"})), true,
         "Open Project notes", "Choose on this computer…"},
        {"editor-card-link.png", MappingOutput::open,
         mac(MacAction::url("https://example.com/docs/getting-started?tab=keyboard&lang=en")), false,
         "Open https://example.com/docs/getting-started?tab=keyboard&lang=en", "Change…"},
        {"editor-card-link-long.png", MappingOutput::open, mac(MacAction::url(longLink)), false, "Open " + longLink,
         "Change…"},
        {"editor-card-shortcut.png", MappingOutput::shortcut,
         mac(MacAction::shortcut({oldLocal, focusID, "Start focus"})), false, "Run Start focus", "Change…"},
        {"editor-card-shortcut-missing.png", MappingOutput::shortcut,
         mac(MacAction::shortcut({oldLocal, "7A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9", "Resize <b>window</b>"})), true,
         "Run Resize <b>window</b>", "Choose on this computer…"},
    };
    for (const Case& c : cases) {
        MacActionEditorView view(c.output, services());
        view.setSubject({c.mapping, std::string(Texts::assignedToKey), nullptr});
        view.resize(320, 400);
        view.show();
        // Lets queued lookups answer before the card is read.
        settle();
        ASSERT_TRUE(view.card()->isVisible()) << c.file;
        EXPECT_EQ(view.card()->title()->text().toStdString(), c.title) << c.file;
        EXPECT_EQ(view.card()->subtitle()->text().toStdString(),
                  c.missing ? "Not found on this computer" : "Assigned to this key")
            << c.file;
        // The label must take its text literally. The last row's bold tags likewise have to come
        // back in the title as typed.
        EXPECT_EQ(view.card()->subtitle()->textFormat(), Qt::PlainText);
        EXPECT_EQ(view.chooseButton()->text().toStdString(), c.chooseTitle) << c.file;
        EXPECT_FALSE(view.failureLine()->isVisible()) << c.file;
        // Counts lines at the width the label really got, so it holds after layout, not before.
        EXPECT_LE(view.card()->title()->lines(view.card()->title()->width()).size(), 2) << c.file;
        save(view, c.file);
    }
}

// Two parts: without a mapping each editor hides its card; then a Shortcut list that cannot be
// read puts up the failure line while the assigned card stays.
TEST_F(ActionEditorViewTests, TheEmptyEditorOfEachKindAndTheFailureLine) {
    for (const MappingOutput output : {MappingOutput::application, MappingOutput::open, MappingOutput::shortcut}) {
        MacActionEditorView view(output, services());
        view.setSubject({std::nullopt, std::string(Texts::assignedToKey), nullptr});
        view.show();
        EXPECT_FALSE(view.card()->isVisible());
        // Of these three kinds just the open one has a link field; the others return null, so a
        // caller must test the pointer.
        EXPECT_EQ(view.linkField() != nullptr, output == MappingOutput::open);
        save(view, "editor-empty-" + std::string(rawValue(output)) + ".png");
    }
    // Set before the view exists, because the fixture's callback hands out this member when it is
    // called.
    shortcuts = std::unexpected(ActionFailure::error(std::string(MacActionError::shortcutsFailed)));
    MacActionEditorView view(MappingOutput::shortcut, services());
    view.setSubject({mac(MacAction::shortcut({oldLocal, focusID, "Start focus"})), "Assigned to this key", nullptr});
    view.show();
    settle();
    EXPECT_TRUE(view.failureLine()->isVisible());
    EXPECT_EQ(view.failureText()->text().toStdString(), MacActionError::shortcutsFailed);
    // A failed listing is not proof that the Shortcut is missing, so the subtitle does not turn to
    // "Not found on this computer".
    EXPECT_EQ(view.card()->subtitle()->text(), "Assigned to this key");
    save(view, "editor-shortcut-failure.png");
}

TEST_F(ActionEditorViewTests, UseThisLinkIsEnabledOnlyForACompleteLink) {
    MacActionEditorView view(MappingOutput::open, services());
    // The callback stores into the fixture's list, where an empty list means nothing was assigned.
    view.setSubject({std::nullopt, "", [&](const MacAction& action) { assigned.push_back(action); }});
    view.show();
    EXPECT_EQ(view.linkField()->placeholderText(), "https://example.com");
    EXPECT_EQ(view.linkField()->accessibleName(), "Website address");
    EXPECT_FALSE(view.useLinkButton()->isEnabled());
    // No scheme, so the link is incomplete, and Return must not get round the disabled button.
    QTest::keyClicks(view.linkField(), "example.com");
    EXPECT_FALSE(view.useLinkButton()->isEnabled());
    QTest::keyClick(view.linkField(), Qt::Key_Return);
    EXPECT_TRUE(assigned.empty());
    view.linkField()->clear();
    // The spaces around the address are dropped before it goes into the action.
    QTest::keyClicks(view.linkField(), " https://example.com/a ");
    EXPECT_TRUE(view.useLinkButton()->isEnabled());
    QTest::mouseClick(view.useLinkButton(), Qt::LeftButton);
    EXPECT_EQ(assigned, std::vector{MacAction::url("https://example.com/a")});
    test::expectKitButtons(view);
    save(view, "editor-link-typed.png");
}

// Goes through the panel three ways: choosing a file and a folder, cancelling, and destroying the
// editor while the panel is open.
TEST_F(ActionEditorViewTests, TheFilePanelTakesAFileOrAFolder) {
    const fs::path file = folder.write("Notes.txt", "n");
    fs::create_directories(folder.path() / "Project");
    struct Case {
        fs::path pick;
        const char* name;
    };
    // A folder can be chosen like a file, which a plain open dialog would answer by entering it.
    // Each turn gets its own view and panel, and `assigned` starts empty.
    for (const Case& c : {Case{file, "Notes.txt"}, Case{folder.path() / "Project", "Project"}}) {
        assigned.clear();
        MacActionEditorView view(MappingOutput::open, services());
        view.setSubject({std::nullopt, "", [&](const MacAction& action) { assigned.push_back(action); }});
        view.show();
        QTest::mouseClick(view.chooseButton(), Qt::LeftButton);
        FileOrFolderDialog* panel = view.filePanel();
        ASSERT_TRUE(panel);
        // Qt's own dialog is needed here: its button box can be found and clicked.
        EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_FALSE(panel->isModal());
        panel->setDirectory(QString::fromStdString(folder.path().string()));
        panel->selectFile(QString::fromStdString(c.pick.string()));
        settle();
        auto* choose = panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
        ASSERT_TRUE(choose);
        EXPECT_TRUE(choose->isEnabled()) << c.name;
        if (c.pick == file) {
            EXPECT_EQ(choose->text(), "Choose");
            save(*panel, "editor-file-panel.png", 1, false);
        }
        QTest::mouseClick(choose, Qt::LeftButton);
        settle();
        ASSERT_EQ(assigned.size(), 1u) << c.name;
        ASSERT_TRUE(assigned[0].asFile());
        EXPECT_EQ(assigned[0].asFile()->name, c.name);
        // The bookmark must stand for the picked path itself, not for the panel's directory.
        EXPECT_EQ(assigned[0].asFile()->bookmark, EncodedBookmarks::encode(c.pick));
    }

    // Cancelled: nothing.
    assigned.clear();
    MacActionEditorView view(MappingOutput::open, services());
    view.setSubject({std::nullopt, "", [&](const MacAction& action) { assigned.push_back(action); }});
    view.show();
    QTest::mouseClick(view.chooseButton(), Qt::LeftButton);
    ASSERT_TRUE(view.filePanel());
    // Closing without a choice is not a failure: no action and no failure line.
    view.filePanel()->reject();
    settle();
    EXPECT_TRUE(assigned.empty());
    EXPECT_FALSE(view.failureLine()->isVisible());

    // An editor that goes (another kind picked) takes its open panel and sheets along.
    auto gone = std::make_unique<MacActionEditorView>(MappingOutput::open, services());
    gone->setSubject({std::nullopt, "", [&](const MacAction& action) { assigned.push_back(action); }});
    gone->show();
    QTest::mouseClick(gone->chooseButton(), Qt::LeftButton);
    // A QPointer turns null when its object is destroyed, which makes it possible to ask about the
    // panel after the editor is gone.
    const QPointer<QFileDialog> panel = gone->filePanel();
    ASSERT_TRUE(panel);
    gone.reset();
    settle();
    EXPECT_FALSE(panel);
    EXPECT_TRUE(assigned.empty());
}

// Covers the way from each choose button to its sheet and back: the editor's flag for the sheet
// must drop when it closes, by rejecting or by choosing.
TEST_F(ActionEditorViewTests, TheChooseButtonsOpenTheirSheets) {
    MacActionEditorView apps(MappingOutput::application, services());
    apps.setSubject({std::nullopt, "", [&](const MacAction& action) { assigned.push_back(action); }});
    apps.show();
    QTest::mouseClick(apps.chooseButton(), Qt::LeftButton);
    ASSERT_TRUE(apps.applicationSheet());
    EXPECT_EQ(apps.applicationSheet()->picker().subtitle(), "Open this app, or bring it to the front.");
    apps.applicationSheet()->reject();
    settle();
    EXPECT_FALSE(apps.editor().showsApps());

    MacActionEditorView runs(MappingOutput::shortcut, services());
    runs.setSubject({std::nullopt, "", [&](const MacAction& action) { assigned.push_back(action); }});
    runs.show();
    QTest::mouseClick(runs.chooseButton(), Qt::LeftButton);
    ASSERT_TRUE(runs.shortcutSheet());
    // The list must have arrived, or Return would find no row to take.
    settle();
    QTest::keyClick(runs.shortcutSheet()->searchField()->edit(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(runs.editor().showsShortcuts());
    // A newly chosen Shortcut has nullopt where the assigned ones carry oldLocal.
    EXPECT_EQ(assigned, std::vector{MacAction::shortcut({std::nullopt, focusID, "Start focus"})});
}

// Uses servicesOf with a real catalogue over a scratch folder in place of the fixture's services,
// and drives the editor model without a view.
TEST_F(ActionEditorViewTests, TheProcessServicesReadApplicationsThroughTheCatalogue) {
    testing::TemporaryFolder applications;
    const fs::path notes =
        applications.write("org.example.Notes.desktop", "[Desktop Entry]\nType=Application\nName=Notes\nExec=true\n");
    // Looks in the scratch folder alone, so the machine's own applications do not matter.
    ApplicationCatalogue catalogue(scheduler, {{{applications.path()}, {}, "C", "/usr/bin:/bin"},
                                               std::make_shared<SimRunningApplications>(),
                                               onQueue(queue)});
    // Needed to build the services; the test runs no action with it, so its child process factory
    // may give null.
    MacActionRunner runner(scheduler, {workspace, std::make_shared<EncodedBookmarks>(), "/nonexistent/shortcuts",
                                       [] { return std::unique_ptr<ChildProcess>(); }, onQueue(queue)});
    const auto made = MacActionEditorView::servicesOf(scheduler, workspace, std::make_shared<EncodedBookmarks>(),
                                                      runner, catalogue, std::nullopt);
    MacActionEditor editor(MappingOutput::application, made.editor);
    editor.setSubject({std::nullopt, "", [&](const MacAction& action) { assigned.push_back(action); }});

    // The identifier is the entry's file name without .desktop, the name its Name line.
    editor.chooseApplication(notes);
    settle();
    EXPECT_EQ(assigned, std::vector{MacAction::application({std::nullopt, "org.example.Notes", "Notes"})});
    // A valid entry, but outside the catalogue's folder: it is refused with a failure text, and
    // the earlier assignment stays the only one.
    editor.chooseApplication(folder.write("elsewhere/org.example.Tool.desktop",
                                          "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\n"));
    settle();
    EXPECT_EQ(assigned.size(), 1u);
    EXPECT_EQ(editor.failure(), std::string(Texts::applicationUnusable));
}

} // namespace
} // namespace lorvo
