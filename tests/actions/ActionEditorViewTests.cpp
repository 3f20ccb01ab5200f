// SPDX-License-Identifier: MIT
// The output picker, the output section and the action editor offscreen: a
// few interactions through real events, and each kind and state rendered
// into editor-*.png in this build folder, to be looked at.
#include "actions/ApplicationPickerSheet.h"
#include "actions/MacActionEditorView.h"
#include "actions/MappingOutputPicker.h"
#include "actions/ShippedIcons.h"
#include "editor/InspectorColumn.h"
#include "editor/MappingInspector.h"
#include "platform/linux/InstalledFiles.h"
#include "platform/qt/ThemeIcons.h"
#include "platform/sim/EncodedBookmarks.h"
#include "platform/sim/FixedReduceMotionSetting.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/RecordingWorkspace.h"
#include "platform/sim/SimRunningApplications.h"
#include "shell/MappingOutputEditor.h"
#include "support/ModelFixture.h"
#include "support/TemporaryFolder.h"
#include "support/ThemedWorkspace.h"
#include "support/WidgetTest.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/KitTestSupport.h"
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
using Texts = MacActionEditorTexts;

const std::string focusID = "0E5C1F0B-8D3A-4B6E-9C2D-1A2B3C4D5E6F";
const UUID oldLocal = *UUID::parse("11111111-2222-4333-8444-555555555555");

LayerMapping mac(MacAction action) { return LayerMapping::action(Action::macAction(std::move(action))); }

using test::ThemedWorkspace;

class ActionEditorViewTests : public test::WidgetTest {
protected:
    static void TearDownTestSuite() {
        ApplicationIcon::install(nullptr);
        WidgetTest::TearDownTestSuite();
    }
    void SetUp() override {
        workspace->applications["org.example.Terminal"] = "/usr/share/applications/org.example.Terminal.desktop";
        workspace->icons["/usr/share/applications/org.example.Terminal.desktop"] = "utilities-terminal";
        ApplicationIcon::install(
            workspace, shippedApplicationIcons(InstalledFiles::sharedFile("icons/shortcuts.svg", std::nullopt)));
        ReduceMotion::install(reduceMotion);
    }
    void TearDown() override { ReduceMotion::install(nullptr); }

    MacActionEditorView::Services services() {
        MacActionEditorView::Services made{
            MacActionEditor::Services{
                scheduler,
                onQueue(queue),
                workspace,
                std::make_shared<EncodedBookmarks>(),
                [this](bool, CancellationToken, std::function<void(ShortcutPicker::ListResult)> done) {
                    done(shortcuts);
                },
                [](std::vector<fs::path> urls, std::function<void(MacActionEditor::Applications)> done) {
                    MacActionEditor::Applications found;
                    for (const fs::path& url : urls) found.push_back({url.stem().string(), "Chosen app", url});
                    done(found);
                },
                {"/usr/share/applications"},
            },
            {},
            {},
        };
        made.shortcuts.shortcuts = made.editor.shortcuts;
        return made;
    }
    void settle() {
        scheduler.drainBackground();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        // What went with deleteLater: outside a running loop it waits for this.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Into the build folder; `fit` gives a view the height its content asks for at 320 wide.
    void save(QWidget& widget, const std::string& name, int ratio = 2, bool fit = true) {
        settle();
        if (fit && widget.isWindow() && !qobject_cast<QDialog*>(&widget)) {
            widget.resize(320, std::max(widget.heightForWidth(320), widget.sizeHint().height()) + 8);
        }
        settle();
        QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(KitStyle::color(Palette::windowBackground));
        widget.render(&image);
        const std::string path = std::string(LORVO_SCREENSHOT_DIR) + "/" + name;
        ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
    }

    ManualScheduler scheduler;
    std::shared_ptr<SerialQueue> queue = scheduler.makeSerialQueue("editor");
    std::shared_ptr<ThemedWorkspace> workspace = std::make_shared<ThemedWorkspace>();
    std::shared_ptr<FixedReduceMotionSetting> reduceMotion = std::make_shared<FixedReduceMotionSetting>(true);
    ShortcutPicker::ListResult shortcuts = std::vector<NamedActionTarget>{{std::nullopt, focusID, "Start focus"}};
    testing::TemporaryFolder folder;
    std::vector<MacAction> assigned;
};

TEST_F(ActionEditorViewTests, EverySymbolTheEditorNamesDraws) {
    std::vector<std::string_view> symbols = {Texts::chevronSymbol, Texts::failureSymbol, Texts::fileSymbol,
                                             Texts::linkSymbol, Texts::shortcutSymbol};
    for (const MappingOutput output : allCases<MappingOutput>()) {
        symbols.push_back(mappingOutputSymbol(output));
        if (output != MappingOutput::key) symbols.push_back(Texts::chooseSymbol(output));
    }
    for (const std::string_view symbol : symbols) EXPECT_TRUE(SymbolImages::exists(symbol)) << symbol;
}

TEST_F(ActionEditorViewTests, ThePickerWritesEveryClickAndShowsOneSelection) {
    MappingOutputPicker picker;
    picker.resize(320, 60);
    picker.show();
    std::vector<MappingOutput> written;
    picker.onSelect = [&](MappingOutput output) { written.push_back(output); };

    for (const MappingOutput output : allCases<MappingOutput>()) {
        picker.setSelection(output);
        int checked = 0;
        for (const MappingOutput other : allCases<MappingOutput>()) checked += picker.button(other)->isChecked();
        EXPECT_EQ(checked, 1);
        EXPECT_TRUE(picker.button(output)->isChecked());
        save(picker, "editor-output-" + std::string(rawValue(output)) + ".png");
    }
    // The buttons share the row; a click writes its kind, also the selected
    // one's, and checks nothing by itself.
    EXPECT_EQ(picker.button(MappingOutput::key)->width(), picker.button(MappingOutput::shortcut)->width());
    EXPECT_EQ(picker.button(MappingOutput::key)->height(), 52);
    QTest::mouseClick(picker.button(MappingOutput::application), Qt::LeftButton);
    QTest::mouseClick(picker.button(MappingOutput::shortcut), Qt::LeftButton);
    EXPECT_EQ(written, (std::vector{MappingOutput::application, MappingOutput::shortcut}));
    EXPECT_FALSE(picker.button(MappingOutput::application)->isChecked());
    EXPECT_TRUE(picker.button(MappingOutput::shortcut)->isChecked());
}

TEST_F(ActionEditorViewTests, TheSectionShowsAFreshEditorForThePickedKind) {
    int kindChanges = 0;
    MappingOutputEditor section(services(),
                                {std::string(Texts::assignedToKey),
                                 [&](const MacAction& action) { assigned.push_back(action); }, [&] { ++kindChanges; }});
    section.resize(320, 500);
    section.show();
    const LayerMapping sendsKey = LayerMapping::action(Action::sendKey(KeyBinding{"a", {}}));
    section.load(sendsKey);
    EXPECT_TRUE(section.isKeyOutput());
    EXPECT_FALSE(section.editor());
    save(section, "editor-section-key.png");

    // "Shortcut" on a key that sends a key: only the section changes.
    QTest::mouseClick(section.picker()->button(MappingOutput::shortcut), Qt::LeftButton);
    EXPECT_FALSE(section.isKeyOutput());
    ASSERT_TRUE(section.editor());
    EXPECT_EQ(section.editor()->header()->text(), "Run a Shortcut");
    EXPECT_FALSE(section.editor()->card()->isVisible());
    EXPECT_EQ(section.editor()->chooseButton()->text(), "Choose shortcut…");
    EXPECT_TRUE(assigned.empty());
    EXPECT_EQ(kindChanges, 1);
    save(section, "editor-section-shortcut.png");

    // The selected kind again changes nothing; another kind and back gives
    // a fresh editor, its link field empty again.
    QTest::mouseClick(section.picker()->button(MappingOutput::shortcut), Qt::LeftButton);
    EXPECT_EQ(kindChanges, 1);
    QTest::mouseClick(section.picker()->button(MappingOutput::open), Qt::LeftButton);
    QTest::keyClicks(section.editor()->linkField(), "https://exa");
    QTest::mouseClick(section.picker()->button(MappingOutput::application), Qt::LeftButton);
    QTest::mouseClick(section.picker()->button(MappingOutput::open), Qt::LeftButton);
    EXPECT_TRUE(section.editor()->linkField()->text().isEmpty());

    // A link assigned through the field; the next displayed mapping derives the kind from it.
    QTest::keyClicks(section.editor()->linkField(), "https://example.com");
    QTest::keyClick(section.editor()->linkField(), Qt::Key_Return);
    ASSERT_EQ(assigned.size(), 1u);
    section.load(mac(assigned[0]));
    EXPECT_EQ(section.output(), MappingOutput::open);
    EXPECT_EQ(section.editor()->card()->title()->text(), "Open https://example.com");
    EXPECT_EQ(section.editor()->card()->subtitle()->text(), "Assigned to this key");
    save(section, "editor-section-open.png");

    // An undo back to the key: the inspector's key chooser again.
    section.load(sendsKey);
    EXPECT_TRUE(section.isKeyOutput());
    EXPECT_FALSE(section.editor());
}

TEST_F(ActionEditorViewTests, AHostMayReplaceTheEditorWhileItHandsOverAChoice) {
    // The host stores the action and shows another kind at once (as after a
    // later edit), while the link field is still sending Return.
    std::unique_ptr<MappingOutputEditor> section;
    section =
        std::make_unique<MappingOutputEditor>(services(), MappingOutputEditor::Inputs{"",
                                                                                      [&](const MacAction& action) {
                                                                                          assigned.push_back(action);
                                                                                          section->load(std::nullopt);
                                                                                      },
                                                                                      nullptr});
    section->show();
    section->load(mac(MacAction::url("https://example.com")));
    QTest::keyClick(section->editor()->linkField(), Qt::Key_Return);
    EXPECT_EQ(assigned.size(), 1u);
    EXPECT_TRUE(section->isKeyOutput());
    settle();

    // The whole section goes while the Shortcut sheet hands over its choice.
    section =
        std::make_unique<MappingOutputEditor>(services(), MappingOutputEditor::Inputs{"",
                                                                                      [&](const MacAction& action) {
                                                                                          assigned.push_back(action);
                                                                                          section.reset();
                                                                                      },
                                                                                      nullptr});
    section->show();
    section->load(mac(MacAction::shortcut({oldLocal, focusID, "Start focus"})));
    QTest::mouseClick(section->editor()->chooseButton(), Qt::LeftButton);
    ShortcutPickerSheet* sheet = section->editor()->shortcutSheet();
    ASSERT_TRUE(sheet);
    settle();
    QTest::keyClick(sheet->searchField()->edit(), Qt::Key_Return);
    EXPECT_FALSE(section);
    EXPECT_EQ(assigned.size(), 2u);
    settle();
}

TEST_F(ActionEditorViewTests, TheCardOfEachActionKindFoundAndNotFound) {
    const fs::path report = folder.write("Quarterly report with a rather long name for the card.pdf", "%PDF");
    const std::string longLink = "https://example.com/" + std::string(10000, 'a');
    struct Case {
        const char* file;
        MappingOutput output;
        LayerMapping mapping;
        bool missing;
        std::string title;
        std::string chooseTitle;
    };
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
        settle();
        ASSERT_TRUE(view.card()->isVisible()) << c.file;
        EXPECT_EQ(view.card()->title()->text().toStdString(), c.title) << c.file;
        EXPECT_EQ(view.card()->subtitle()->text().toStdString(),
                  c.missing ? "Not found on this computer" : "Assigned to this key")
            << c.file;
        EXPECT_EQ(view.card()->subtitle()->textFormat(), Qt::PlainText);
        EXPECT_EQ(view.chooseButton()->text().toStdString(), c.chooseTitle) << c.file;
        EXPECT_FALSE(view.failureLine()->isVisible()) << c.file;
        EXPECT_LE(view.card()->title()->lines(view.card()->title()->width()).size(), 2) << c.file;
        save(view, c.file);
    }
}

TEST_F(ActionEditorViewTests, TheEmptyEditorOfEachKindAndTheFailureLine) {
    for (const MappingOutput output : {MappingOutput::application, MappingOutput::open, MappingOutput::shortcut}) {
        MacActionEditorView view(output, services());
        view.setSubject({std::nullopt, std::string(Texts::assignedToKey), nullptr});
        view.show();
        EXPECT_FALSE(view.card()->isVisible());
        EXPECT_EQ(view.linkField() != nullptr, output == MappingOutput::open);
        save(view, "editor-empty-" + std::string(rawValue(output)) + ".png");
    }
    shortcuts = std::unexpected(ActionFailure::error(std::string(MacActionError::shortcutsFailed)));
    MacActionEditorView view(MappingOutput::shortcut, services());
    view.setSubject({mac(MacAction::shortcut({oldLocal, focusID, "Start focus"})), "Assigned to this key", nullptr});
    view.show();
    settle();
    EXPECT_TRUE(view.failureLine()->isVisible());
    EXPECT_EQ(view.failureText()->text().toStdString(), MacActionError::shortcutsFailed);
    EXPECT_EQ(view.card()->subtitle()->text(), "Assigned to this key");
    save(view, "editor-shortcut-failure.png");
}

TEST_F(ActionEditorViewTests, UseThisLinkIsEnabledOnlyForACompleteLink) {
    MacActionEditorView view(MappingOutput::open, services());
    view.setSubject({std::nullopt, "", [&](const MacAction& action) { assigned.push_back(action); }});
    view.show();
    EXPECT_EQ(view.linkField()->placeholderText(), "https://example.com");
    EXPECT_EQ(view.linkField()->accessibleName(), "Website address");
    EXPECT_FALSE(view.useLinkButton()->isEnabled());
    QTest::keyClicks(view.linkField(), "example.com");
    EXPECT_FALSE(view.useLinkButton()->isEnabled());
    QTest::keyClick(view.linkField(), Qt::Key_Return);
    EXPECT_TRUE(assigned.empty());
    view.linkField()->clear();
    QTest::keyClicks(view.linkField(), " https://example.com/a ");
    EXPECT_TRUE(view.useLinkButton()->isEnabled());
    QTest::mouseClick(view.useLinkButton(), Qt::LeftButton);
    EXPECT_EQ(assigned, std::vector{MacAction::url("https://example.com/a")});
    test::expectKitButtons(view);
    save(view, "editor-link-typed.png");
}

TEST_F(ActionEditorViewTests, TheFilePanelTakesAFileOrAFolder) {
    const fs::path file = folder.write("Notes.txt", "n");
    fs::create_directories(folder.path() / "Project");
    struct Case {
        fs::path pick;
        const char* name;
    };
    for (const Case& c : {Case{file, "Notes.txt"}, Case{folder.path() / "Project", "Project"}}) {
        assigned.clear();
        MacActionEditorView view(MappingOutput::open, services());
        view.setSubject({std::nullopt, "", [&](const MacAction& action) { assigned.push_back(action); }});
        view.show();
        QTest::mouseClick(view.chooseButton(), Qt::LeftButton);
        FileOrFolderDialog* panel = view.filePanel();
        ASSERT_TRUE(panel);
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
        EXPECT_EQ(assigned[0].asFile()->bookmark, EncodedBookmarks::encode(c.pick));
    }

    // Cancelled: nothing.
    assigned.clear();
    MacActionEditorView view(MappingOutput::open, services());
    view.setSubject({std::nullopt, "", [&](const MacAction& action) { assigned.push_back(action); }});
    view.show();
    QTest::mouseClick(view.chooseButton(), Qt::LeftButton);
    ASSERT_TRUE(view.filePanel());
    view.filePanel()->reject();
    settle();
    EXPECT_TRUE(assigned.empty());
    EXPECT_FALSE(view.failureLine()->isVisible());

    // An editor that goes (another kind picked) takes its open panel and sheets along.
    auto gone = std::make_unique<MacActionEditorView>(MappingOutput::open, services());
    gone->setSubject({std::nullopt, "", [&](const MacAction& action) { assigned.push_back(action); }});
    gone->show();
    QTest::mouseClick(gone->chooseButton(), Qt::LeftButton);
    const QPointer<QFileDialog> panel = gone->filePanel();
    ASSERT_TRUE(panel);
    gone.reset();
    settle();
    EXPECT_FALSE(panel);
    EXPECT_TRUE(assigned.empty());
}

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
    settle();
    QTest::keyClick(runs.shortcutSheet()->searchField()->edit(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(runs.editor().showsShortcuts());
    EXPECT_EQ(assigned, std::vector{MacAction::shortcut({std::nullopt, focusID, "Start focus"})});
}

TEST_F(ActionEditorViewTests, TheProcessServicesReadApplicationsThroughTheCatalogue) {
    testing::TemporaryFolder applications;
    const fs::path notes =
        applications.write("org.example.Notes.desktop", "[Desktop Entry]\nType=Application\nName=Notes\nExec=true\n");
    ApplicationCatalogue catalogue(scheduler, {{{applications.path()}, {}, "C", "/usr/bin:/bin"},
                                               std::make_shared<SimRunningApplications>(),
                                               onQueue(queue)});
    MacActionRunner runner(scheduler, {workspace, std::make_shared<EncodedBookmarks>(), "/nonexistent/shortcuts",
                                       [] { return std::unique_ptr<ChildProcess>(); }, onQueue(queue)});
    const auto made = MacActionEditorView::servicesOf(scheduler, workspace, std::make_shared<EncodedBookmarks>(),
                                                      runner, catalogue, std::nullopt);
    MacActionEditor editor(MappingOutput::application, made.editor);
    editor.setSubject({std::nullopt, "", [&](const MacAction& action) { assigned.push_back(action); }});

    editor.chooseApplication(notes);
    settle();
    EXPECT_EQ(assigned, std::vector{MacAction::application({std::nullopt, "org.example.Notes", "Notes"})});
    editor.chooseApplication(folder.write("elsewhere/org.example.Tool.desktop",
                                          "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\n"));
    settle();
    EXPECT_EQ(assigned.size(), 1u);
    EXPECT_EQ(editor.failure(), std::string(Texts::applicationUnusable));
}

// The section installed in the mapping inspector, over a real model: the
// choice lands in the selected layer's mappings.
TEST_F(ActionEditorViewTests, TheInspectorHostsTheSectionAndStoresTheChoice) {
    Profile profile = testing::baseOnlyProfile("Work");
    Layer nav = Layer::make(1);
    nav.name = "Nav";
    nav.trigger = LayerTrigger{TriggerKey::capsLock(), {}};
    nav.mappings = {
        {"j", LayerMapping::action(Action::sendKey(KeyBinding{"downArrow", {}}))},
        {"o", mac(MacAction::file({oldLocal, EncodedBookmarks::encode(folder.path() / "Gone.key"), "Roadmap.key"}))}};
    profile.layers.push_back(nav);
    testing::ModelFixture fixture{{profile}};
    test::PresentationFixture presentation;
    KeyboardPresentation& keyboard = presentation.make();
    fixture.selectLayer(1);
    MappingOutputEditor::install(services());

    const auto column = [&](const std::string& key) {
        fixture.model.setSelectedKeys({key});
        auto made = std::make_unique<InspectorColumn>(fixture.model, keyboard);
        made->resize(320, 760);
        made->show();
        settle();
        return made;
    };
    const auto sectionOf = [](InspectorColumn& shown) {
        return dynamic_cast<MappingOutputEditor*>(shown.findChild<QWidget*>(QStringLiteral("outputSection")));
    };

    // A key that sends a key: "Key" and the inspector's own key chooser.
    auto shown = column("j");
    MappingOutputEditor* section = sectionOf(*shown);
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->isKeyOutput());
    auto* inspector = dynamic_cast<MappingInspector*>(shown->inspector());
    ASSERT_TRUE(inspector);
    EXPECT_TRUE(inspector->chooser());
    save(*shown, "editor-inspector-key.png", 1, false);

    // "Open", then a link: stored for j in Nav.
    QTest::mouseClick(section->picker()->button(MappingOutput::open), Qt::LeftButton);
    settle();
    EXPECT_FALSE(inspector->chooser());
    EXPECT_EQ(fixture.current().layers.at(1).mappings.at("j"),
              LayerMapping::action(Action::sendKey(KeyBinding{"downArrow", {}})))
        << "picking a kind stores nothing";
    ASSERT_TRUE(section->editor());
    QTest::keyClicks(section->editor()->linkField(), "https://example.com/plan");
    QTest::keyClick(section->editor()->linkField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(fixture.current().layers.at(1).mappings.at("j"), mac(MacAction::url("https://example.com/plan")));
    save(*shown, "editor-inspector-open.png", 1, false);

    // A file not on this machine, replaced: the new target keeps the old local identifier.
    shown = column("o");
    section = sectionOf(*shown);
    ASSERT_TRUE(section && section->editor());
    EXPECT_EQ(section->editor()->card()->subtitle()->text(), "Not found on this computer");
    save(*shown, "editor-inspector-file-missing.png", 1, false);
    section->editor()->editor().fileChosen(folder.write("Roadmap 2.key", "k"));
    settle();
    const LayerMapping replaced = fixture.current().layers.at(1).mappings.at("o");
    const FileActionTarget* target = replaced.asAction()->asMacAction()->asFile();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->name, "Roadmap 2.key");
    EXPECT_EQ(target->localID, oldLocal);
    shown.reset();
    MappingOutputSection::setFactory({});
}

} // namespace
} // namespace lorvo
