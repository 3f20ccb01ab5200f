// SPDX-License-Identifier: MIT
// The mapping inspector's output section offscreen: the picked kind's
// editor, a host that replaces it while it hands over a choice, and the
// section in the inspector over a real model; each state rendered into
// editor-*.png in this build folder, to be looked at.
#include "shell/MappingOutputEditor.h"

#include "actions/ActionEditorFixture.h"
#include "actions/MappingOutputPicker.h"
#include "actions/ShortcutPickerSheet.h"
#include "editor/InspectorColumn.h"
#include "editor/MappingInspector.h"
#include "platform/sim/EncodedBookmarks.h"
#include "support/ModelFixture.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/PickerParts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using test::ActionEditorFixture;
using test::focusID;
using test::mac;
using test::oldLocal;
using Texts = MacActionEditorTexts;

class MappingOutputEditorTests : public ActionEditorFixture {};

TEST_F(MappingOutputEditorTests, TheSectionShowsAFreshEditorForThePickedKind) {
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

TEST_F(MappingOutputEditorTests, AHostMayReplaceTheEditorWhileItHandsOverAChoice) {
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

// The section installed in the mapping inspector, over a real model: the
// choice lands in the selected layer's mappings.
TEST_F(MappingOutputEditorTests, TheInspectorHostsTheSectionAndStoresTheChoice) {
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
