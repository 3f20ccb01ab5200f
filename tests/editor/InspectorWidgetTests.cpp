// SPDX-License-Identifier: MIT
#include "editor/InspectorColumn.h"
#include "editor/InspectorDestructiveButton.h"
#include "editor/KeyChooser.h"
#include "editor/LayerEditorView.h"
#include "editor/LayerInspector.h"
#include "editor/LayerNameField.h"
#include "editor/LayersPage.h"
#include "editor/MappingInspector.h"
#include "editor/MappingOutputSection.h"
#include "editor/TriggerPickers.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/InspectorCard.h"
#include "ui/kit/InspectorPicker.h"
#include "ui/kit/InspectorRows.h"

#include "support/WindowTestSupport.h"
#include "ui/kit/Controls.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/TooltipWidgets.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

using R = ModifierRequirement;

// Builds a key-sending mapping both for the test profile and for expected values, so one
// comparison covers key and modifiers together. With no second argument the expected modifier set
// is empty, and a stray modifier in the stored mapping fails the check.
LayerMapping send(const std::string& key, std::vector<Modifier> modifiers = {}) {
    return LayerMapping::action(Action::sendKey(KeyBinding{key, std::move(modifiers)}));
}

// Base, Nav on Caps Lock (h, j, k and a link on o) with a Mail override, Symbols on the key f.
Profile work() {
    // The tests address layers by position: the base profile supplies index 0, and the two
    // push_back calls below put Nav at 1 and Symbols at 2. Reordering them would break the
    // selectLayer and stored calls throughout.
    Profile profile = baseOnlyProfile("Work");
    Layer nav = Layer::make(1);
    nav.name = "Nav";
    nav.trigger = LayerTrigger{TriggerKey::capsLock(), {}};
    nav.mappings = {{"h", send("leftArrow")}, {"j", send("downArrow")}, {"k", send("upArrow")}};
    nav.mappings.emplace("o", LayerMapping::action(Action::macAction(MacAction::url("https://example.org"))));
    // The override maps h but not j. That gap lets a test select j for Mail and find the key still
    // falling back to Nav's own downArrow.
    nav.applications.emplace("org.example.Mail", ApplicationOverride{"Mail", {{"h", send("a")}}, {}});
    Layer symbols = Layer::make(2);
    symbols.name = "Symbols";
    // Nav has no mapping on f, so selecting f in Nav shows a key that is taken as a trigger and
    // has nothing saved on it.
    symbols.trigger = LayerTrigger{TriggerKey::key("f"), {}};
    profile.layers.push_back(nav);
    profile.layers.push_back(symbols);
    return profile;
}

// Each test starts with Nav selected and no column built. Tests change the model, let queued
// events run through settle, then check both the widgets and the stored profile. Those that need a
// particular key from the start select it before calling show; two tests build a whole
// LayerEditorView instead and leave the column member empty.
class InspectorWidgetTest : public ::testing::Test {
protected:
    InspectorWidgetTest() { fixture.selectLayer(1); }
    // The factory is set through a static call, so it would outlive the test that installed it.
    // One test installs a lambda that refers to its own local variables; resetting it here keeps
    // later tests from calling into a finished stack frame.
    ~InspectorWidgetTest() override { MappingOutputSection::setFactory({}); }

    InspectorColumn& show() {
        column = std::make_unique<InspectorColumn>(fixture.model, keyboard);
        column->resize(320, 900);
        column->show();
        settle();
        return *column;
    }
    // One pass can post new events, such as layout requests that follow a rebuild, so the queue is
    // run three times. Checks made right after a model change without this could see the previous
    // widgets.
    static void settle() {
        for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
    }
    // findChildren also returns hidden widgets, so the name alone does not prove that something is
    // shown. isVisibleTo asks whether the child would be visible when the column is, which makes a
    // null result mean either absent or hidden.
    template <typename T> T* find(const char* name) {
        for (T* child : column->findChildren<T*>(QString::fromUtf8(name)))
            if (child->isVisibleTo(column.get())) return child;
        return nullptr;
    }
    // Picks the menu entry titled `title` of a pop-up field.
    static void pick(InspectorPicker& picker, const QString& title) {
        picker.openMenu();
        ASSERT_TRUE(picker.menu());
        for (QAction* action : picker.menu()->actions())
            if (action->text() == title) {
                // Triggering can change the model and rebuild widgets, so the loop is left
                // straight afterwards. Callers that need the inspector again fetch it anew after a
                // pick.
                action->trigger();
                picker.menu()->close();
                settle();
                return;
            }
        FAIL() << title.toStdString();
    }
    // Returns a copy, so a test can keep the result while the profile changes. An index past the
    // last layer throws, which fails the test.
    Layer stored(std::size_t index) { return fixture.current().layers.at(index); }

    // Member order matters here. The application must exist before any widget, and the column
    // refers to the model and the keyboard, so it is declared last and destroyed first.
    QApplication& application = testApplication();
    lorvo::test::PresentationFixture presentation;
    KeyboardPresentation& keyboard = presentation.make();
    ModelFixture fixture{{work(), baseOnlyProfile("Home")}};
    std::unique_ptr<InspectorColumn> column;
};

TEST_F(InspectorWidgetTest, ANewSubjectGetsAFreshInspectorAndAnEditKeepsIt) {
    show();
    EXPECT_NE(dynamic_cast<LayerInspector*>(column->inspector()), nullptr);
    fixture.model.setSelectedKeys({"h"});
    settle();
    // A QPointer turns null when its widget is destroyed, so it can still be examined after the
    // inspector has been replaced, where a plain pointer might dangle.
    QPointer<QWidget> first = column->inspector();
    auto* mapping = dynamic_cast<MappingInspector*>(first.data());
    ASSERT_NE(mapping, nullptr);
    // The output chips draw glyphs; their tooltips and accessible names say the keys in words.
    QStringList names;
    for (auto* chip : mapping->findChildren<QAbstractButton*>(QStringLiteral("outputModifierChip"))) {
        names << chip->accessibleName();
        EXPECT_EQ(TooltipModifier::title(*chip), chip->accessibleName().toStdString());
    }
    // The list comparison depends on order, so it pins the sequence of the chips as well as their
    // names.
    EXPECT_EQ(names, (QStringList{"Super", "Alt", "Ctrl", "Shift", "Fn"}));
    // A chip turned on before any key is chosen is a choice in progress.
    mapping->state().toggleModifier(Modifier::command);
    mapping->state().setChosenKey("x");
    settle();
    EXPECT_EQ(column->inspector(), first.data()) << "the mapping changed, not the subject";
    EXPECT_EQ(stored(1).mappings.at("h"), send("x", {Modifier::command}));

    fixture.model.setSelectedApplicationID("org.example.Mail");
    // The key is the same h as before but now belongs to the Mail override, which counts as a
    // different subject and must give a different inspector.
    fixture.model.setSelectedKeys({"h"});
    settle();
    EXPECT_NE(column->inspector(), first.data());
    // When the old inspector is really destroyed depends on the event loop, so being deleted,
    // detached or merely hidden are all accepted.
    EXPECT_TRUE(first.isNull() || first->parent() == nullptr || !first->isVisible());

    fixture.model.setSelectedKeys({"h", "j", "k"});
    settle();
    EXPECT_NE(find<QWidget>("groupInspector"), nullptr);
}

TEST_F(InspectorWidgetTest, RemoveLayerAsksFirstAndClearMappingDoesNot) {
    show();
    InspectorDestructiveButton* button = column->destructiveButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Remove layer");
    QTest::mouseClick(button, Qt::LeftButton);
    QMessageBox* question = button->confirmation();
    ASSERT_NE(question, nullptr);
    // The count of 4 is h, j, k and o. The extra h inside the Mail override is not included.
    EXPECT_EQ(question->text(), QString::fromUtf8("Remove \u201CNav\u201D and its 4 mappings?"));
    // The layer name is user text. With plain format, a name containing markup appears as typed
    // instead of being rendered.
    EXPECT_EQ(question->textFormat(), Qt::PlainText);
    QTest::mouseClick(question->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    settle();
    EXPECT_EQ(fixture.current().layers.size(), 3u);
    EXPECT_FALSE(button->isConfirming());

    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button->confirmation()->findChild<QPushButton*>("confirmButton"), Qt::LeftButton);
    settle();
    EXPECT_EQ(fixture.current().layers.size(), 2u);

    // With Nav gone, Symbols has moved from index 2 to index 1, so this selects Symbols, and
    // stored(1) below refers to it too.
    fixture.selectLayer(1);
    fixture.model.setSelectedKeys({"z"});
    settle();
    EXPECT_EQ(column->destructiveButton(), nullptr) << "Symbols maps nothing";
    auto* mapping = dynamic_cast<MappingInspector*>(column->inspector());
    ASSERT_NE(mapping, nullptr);
    // Calling the callback directly stands in for clicking a key cell. The button is fetched again
    // afterwards because it exists only once z has a mapping.
    mapping->chooser()->onChoose("a");
    settle();
    ASSERT_NE(column->destructiveButton(), nullptr);
    EXPECT_EQ(column->destructiveButton()->text(), "Clear mapping");
    // A single click clears the mapping, with no question in between, unlike the layer removal
    // above.
    QTest::mouseClick(column->destructiveButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(stored(1).mappings.contains("z"));
    EXPECT_EQ(column->destructiveButton(), nullptr);
}

TEST_F(InspectorWidgetTest, TheKeyChooserSearchesAsPlainTextAndWritesTheClickedKey) {
    fixture.model.setSelectedKeys({"z"});
    show();
    auto* mapping = dynamic_cast<MappingInspector*>(column->inspector());
    ASSERT_NE(mapping, nullptr);
    KeyChooser& chooser = *mapping->chooser();
    QTest::keyClicks(chooser.searchField(), "<b>zzz</b>");
    settle();
    ASSERT_NE(chooser.noMatchLabel(), nullptr);
    EXPECT_EQ(chooser.noMatchLabel()->text(), QString::fromUtf8("No keys match \u201C<b>zzz</b>\u201D"));
    EXPECT_EQ(chooser.noMatchLabel()->textFormat(), Qt::PlainText);

    // Upper case on purpose: the search must ignore case to find names such as leftArrow. Four
    // cells are expected, and the first one turns out to be leftArrow.
    chooser.searchField()->setText("ARROW");
    settle();
    std::vector<KeyChooserCell*> cells;
    // Cells from the earlier unfiltered list may still be children of the chooser. Those marked as
    // deleted, or whose parent is hidden, are skipped so that the count reflects what the search
    // shows.
    for (KeyChooserCell* cell : chooser.findChildren<KeyChooserCell*>())
        if (!cell->property("_q_deleted").toBool() && cell->parentWidget()->isVisibleTo(&chooser))
            cells.push_back(cell);
    ASSERT_EQ(cells.size(), 4u);
    QTest::mouseClick(cells[0], Qt::LeftButton);
    settle();
    EXPECT_EQ(stored(1).mappings.at("z"), send("leftArrow"));
    EXPECT_EQ(chooser.searchField()->text(), "ARROW") << "choosing keeps the search";
    EXPECT_EQ(chooser.selection(), "leftArrow");
}

// In an application override the "Using Default" line goes once the key has
// its own mapping, and comes back with undo: the search field below it stays
// where it was, so that a second click lands where the first did.
TEST_F(InspectorWidgetTest, TheSearchFieldKeepsItsPlaceAsTheDefaultLineComesAndGoes) {
    fixture.model.setSelectedApplicationID("org.example.Mail");
    fixture.model.setSelectedKeys({"j"});
    show();
    auto* mapping = dynamic_cast<MappingInspector*>(column->inspector());
    ASSERT_NE(mapping, nullptr);
    QWidget* line = find<QWidget>("usingDefault");
    ASSERT_NE(line, nullptr);
    KeyChooser& chooser = *mapping->chooser();
    // The position is measured relative to the column, so it captures any shift caused by content
    // above the field, whichever nested widget the field sits in.
    const auto placeOfSearch = [&] { return chooser.searchField()->mapTo(column.get(), QPoint(0, 0)); };
    const QPoint before = placeOfSearch();

    chooser.searchField()->setText("ARROW");
    settle();
    KeyChooserCell* left = nullptr;
    for (KeyChooserCell* cell : chooser.findChildren<KeyChooserCell*>())
        if (!left && cell->key() == "leftArrow" && cell->isVisibleTo(&chooser)) left = cell;
    ASSERT_NE(left, nullptr);
    QTest::mouseClick(left, Qt::LeftButton);
    settle();
    ASSERT_EQ(stored(1).applications.at("org.example.Mail").mappings.at("j"), send("leftArrow"));
    // The same inspector must survive the write. The line, chooser and search field pointers taken
    // earlier are used again below, and comparing places would mean little if the widgets had been
    // rebuilt.
    EXPECT_EQ(column->inspector(), mapping);
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(placeOfSearch(), before);

    // Undo removes the override's own j, so the key falls back to the default again. The line has
    // to reappear without pushing the search field down.
    fixture.model.edits().undo();
    settle();
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(placeOfSearch(), before);
}

TEST_F(InspectorWidgetTest, TheLayerInspectorsControlsWriteTheLayer) {
    show();
    auto* inspector = dynamic_cast<LayerInspector*>(column->inspector());
    ASSERT_NE(inspector, nullptr);
    // The undo count is taken before the click so that the check measures the difference, whatever
    // steps the setup may have left.
    const std::size_t steps = fixture.model.edits().undoCount();
    QTest::mouseClick(inspector->modifierChips()->chips().at(0), Qt::LeftButton);
    settle();
    EXPECT_EQ(stored(1).trigger->modifiers, (std::vector<R>{R::shift}));
    EXPECT_EQ(fixture.model.edits().undoCount(), steps + 1) << "two writes, one step";
    EXPECT_TRUE(inspector->modifierChips()->chips().at(0)->isOn());

    pick(*inspector->tapPicker(), "Send key");
    inspector = dynamic_cast<LayerInspector*>(column->inspector());
    ASSERT_NE(inspector->tapKeyField(), nullptr);
    // Switching to "Send key" starts with Escape as the key. The expected title comes from the
    // keyboard's own display names, so the check does not depend on fixed wording.
    EXPECT_EQ(inspector->tapKeyField()->face()->title(), keyboard.displayName("escape"));
    QTest::mouseClick(inspector->tapKeyField(), Qt::LeftButton);
    ASSERT_TRUE(inspector->tapKeyField()->isPresented());
    inspector->tapKeyField()->popover()->chooser()->onChoose("tab");
    settle();
    EXPECT_EQ(stored(1).tapAction, Action::sendKey(KeyBinding{"tab", {}}));
    EXPECT_TRUE(inspector->tapKeyField()->isPresented()) << "the popover stays open";
    EXPECT_EQ(inspector->tapKeyField()->face()->title(), keyboard.displayName("tab"));
    inspector->tapKeyField()->popover()->close();

    TriggerKeyField& trigger = *inspector->triggerKeyField();
    pick(*trigger.picker(), QString::fromUtf8("Other key\u2026"));
    ASSERT_TRUE(trigger.isChoosing());
    // The layer is still triggered by Caps Lock, and the chooser opens with nothing selected.
    // Choosing a key here closes the popover, whereas the tap key's popover above stays open.
    EXPECT_EQ(trigger.popover()->chooser()->selection(), "");
    trigger.popover()->chooser()->onChoose("semicolon");
    settle();
    EXPECT_FALSE(trigger.isChoosing());
    EXPECT_EQ(stored(1).trigger->key, TriggerKey::key("semicolon"));
    EXPECT_EQ(trigger.picker()->title(), keyboard.displayName("semicolon"));
    pick(*trigger.picker(), "Right Alt");
    EXPECT_EQ(stored(1).trigger->key, TriggerKey::rightOption());
}

TEST_F(InspectorWidgetTest, ATriggerKeyShowsOnlyItsNoticeAndAnAssignedActionIsShownReadOnly) {
    fixture.model.setSelectedKeys({"f"});
    show();
    auto* mapping = dynamic_cast<MappingInspector*>(column->inspector());
    ASSERT_NE(mapping, nullptr);
    // Symbols is triggered by f, so although Nav is the layer being edited, f offers no key
    // chooser and shows the notice in its place.
    EXPECT_EQ(mapping->chooser(), nullptr);
    ASSERT_NE(find<QLabel>("triggerNoticeMessage"), nullptr);
    EXPECT_EQ(find<QLabel>("triggerNoticeMessage")->text(),
              QString::fromUtf8(
                  "This key activates \u201CSymbols\u201D. Choose another trigger key to assign a mapping here."));
    EXPECT_EQ(find<QLabel>("savedMapping"), nullptr) << "nothing saved on f";
    QTest::mouseClick(find<QPushButton>("editTrigger"), Qt::LeftButton);
    settle();
    EXPECT_EQ(fixture.model.selectedLayer().name, "Symbols");
    EXPECT_NE(dynamic_cast<LayerInspector*>(column->inspector()), nullptr);

    fixture.selectLayer(1);
    fixture.model.setSelectedKeys({"o"});
    settle();
    ASSERT_NE(find<QLabel>("assignedActionTitle"), nullptr);
    EXPECT_EQ(find<QLabel>("assignedActionTitle")->text(), "Open https://example.org");
    mapping = dynamic_cast<MappingInspector*>(column->inspector());
    ASSERT_NE(mapping->chooser(), nullptr) << "the key output is still offered";
    // The key o holds a link, which has no output key, so the chooser starts empty. Choosing b
    // then replaces the link, and the read-only title goes away.
    EXPECT_EQ(mapping->chooser()->selection(), "");
    mapping->chooser()->onChoose("b");
    settle();
    EXPECT_EQ(stored(1).mappings.at("o"), send("b"));
    EXPECT_EQ(find<QLabel>("assignedActionTitle"), nullptr);
}

TEST_F(InspectorWidgetTest, TheOutputSectionSeamGetsAGuardedAssignment) {
    std::function<void(const MacAction&)> assign;
    std::string label;
    // A minimal section that ignores what it is given and reports that its output is not a key.
    // That answer is what makes the inspector leave out its key chooser.
    struct AppSection final : MappingOutputSection {
        using MappingOutputSection::MappingOutputSection;
        void load(const std::optional<LayerMapping>&) override {}
        bool isKeyOutput() const override { return false; }
    };
    // The factory keeps the assign callback and label it receives so the test can use them later.
    // The new section gets the supplied parent, which then owns it.
    MappingOutputSection::setFactory([&](const MappingOutputSection::Inputs& inputs, QWidget* parent) {
        assign = inputs.assign;
        label = inputs.assignmentLabel;
        return new AppSection(parent);
    });
    fixture.model.setSelectedKeys({"j"});
    show();
    EXPECT_EQ(label, "Assigned to this key");
    auto* mapping = dynamic_cast<MappingInspector*>(column->inspector());
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(mapping->chooser(), nullptr) << "another kind of output: no key chooser";
    const MacAction mail = MacAction::application({std::nullopt, "org.example.Mail", "Mail"});
    fixture.selectLayer(2);
    settle();
    // The selection has moved to Symbols before the callback runs. The two checks below cover both
    // wrong outcomes: writing to j in Nav, where the section was opened, and writing to j in the
    // layer now selected.
    assign(mail);
    EXPECT_EQ(stored(1).mappings.at("j"), send("downArrow"));
    EXPECT_FALSE(stored(2).mappings.contains("j"));
}

TEST_F(InspectorWidgetTest, ClicksOnTheColumnKeepTheSelection) {
    fixture.model.setSelectedKeys({"h"});
    // A click can reach the editor behind the column, so this test needs the whole view. Its
    // column is taken from the page, which is why the find helper, bound to the fixture's own
    // column, is not used.
    LayerEditorView view(fixture.model, keyboard, [] {});
    view.resize(1180, 760);
    view.show();
    settle();
    InspectorColumn* inspector = view.page()->inspector();
    ASSERT_NE(inspector, nullptr);
    QTest::mouseClick(inspector, Qt::LeftButton, {}, QPoint(160, 400));
    QTest::mouseClick(inspector->header(), Qt::LeftButton);
    settle();
    EXPECT_EQ(fixture.model.selectedKeys(), (std::set<std::string>{"h"}));
    // Escape in the key search empties it first; the next one deselects.
    auto* mapping = dynamic_cast<MappingInspector*>(inspector->inspector());
    ASSERT_NE(mapping, nullptr);
    QLineEdit* search = mapping->chooser()->searchField();
    search->setFocus();
    QTest::keyClicks(search, "arr");
    QTest::keyClick(search, Qt::Key_Escape);
    settle();
    EXPECT_EQ(search->text(), "");
    EXPECT_EQ(fixture.model.selectedKeys(), (std::set<std::string>{"h"}));
    QTest::keyClick(search, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(fixture.model.selectedKeys().empty());
    fixture.model.setSelectedKeys({"h"});
    settle();
    auto* deselect = inspector->header()->findChild<QAbstractButton*>("deselectButton");
    ASSERT_NE(deselect, nullptr);
    QTest::mouseClick(deselect, Qt::LeftButton);
    settle();
    // With no key selected the subject is the layer again, so the column returns to the layer
    // inspector.
    EXPECT_TRUE(fixture.model.selectedKeys().empty());
    EXPECT_NE(dynamic_cast<LayerInspector*>(inspector->inspector()), nullptr);
}

TEST_F(InspectorWidgetTest, BuildingBlocksKeepTheirControlFrameAndShowFootersInFull) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    std::string footer;
    // Forty words of nine characters give 360 characters, far more than fits on one line in a 320
    // pixel window, so the footer has to wrap.
    for (int word = 0; word < 40; ++word) footer += "wrapping ";
    auto* card = new InspectorCard(std::string("Trigger"), footer + "end.", &window);
    auto* picker = new InspectorPicker("Right Super with a very long name indeed");
    auto* row = new InspectorRow(std::string(80, 'L'), false, picker);
    card->addRow(row);
    auto* wide = new InspectorWideRow("Modifiers", true, new QWidget);
    card->addRow(wide);
    layout->addWidget(card);
    // The two choosers differ in their height argument: 170 gives a scroll area of that height,
    // while nullopt gives none and lets the chooser follow its content.
    auto* fixed = new KeyChooser(keyboard, 8, 170, false, &window);
    auto* growing = new KeyChooser(keyboard, 5, std::nullopt, false, &window);
    layout->addWidget(fixed);
    layout->addWidget(growing);
    window.resize(320, 2000);
    window.show();
    settle();
    // The widths below hold for a 320 pixel window. A layout can force a window wider when its
    // contents demand it, so this also shows that the long texts do not.
    ASSERT_EQ(window.width(), 320);
    EXPECT_EQ(picker->width(), 148);
    EXPECT_TRUE(row->label()->isElided()) << "a long label is cut, the control keeps its frame";
    EXPECT_FALSE(row->hasDivider());
    EXPECT_TRUE(wide->hasDivider());
    EXPECT_GT(card->footerLabel()->height(), 2 * card->footerLabel()->fontMetrics().height()) << "the footer wraps";
    const QString shown = picker->face()->shownTitle();
    // The picker title is shortened in the middle: both its first and last words remain, with an
    // ellipsis character between them.
    EXPECT_TRUE(shown.startsWith("Right") && shown.endsWith("indeed")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_EQ(fixed->scrollArea()->height(), 170);
    EXPECT_EQ(growing->scrollArea(), nullptr);
    growing->searchField()->setText("ARROW");
    settle();
    EXPECT_LT(growing->sizeHint().height(), 200) << "without a height the chooser is as tall as its keys";
    fixed->searchField()->setText("ARROW");
    settle();
    // Filtering down to a few keys leaves the fixed chooser at 170, so content below it does not
    // jump while someone searches.
    EXPECT_EQ(fixed->scrollArea()->height(), 170);
}

TEST_F(InspectorWidgetTest, TheLayerNameCommitsOnceEscapeRestoresAndEmptyIsKept) {
    LayerEditorView view(fixture.model, keyboard, [] {});
    view.resize(1180, 760);
    view.show();
    settle();
    auto* name = view.findChild<LayerNameField*>("layerNameField");
    auto* editor = view.findChild<QLineEdit*>("layerNameEditor");
    const std::size_t steps = fixture.model.edits().undoCount();

    name->beginEditing();
    QTest::keyClicks(editor, "Arrows");
    QTest::keyClick(editor, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(name->isEditing());
    EXPECT_EQ(name->text(), "Nav");
    EXPECT_EQ(stored(1).name, "Nav");
    // An abandoned edit must leave no undo step, as well as leaving the name unchanged.
    EXPECT_EQ(fixture.model.edits().undoCount(), steps);

    name->beginEditing();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(stored(1).name, "Nav") << "nothing is saved while typing";
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    // The empty name is stored as it is. The prompt checked below is display text with its
    // placeholder flag set and is not written to the layer.
    EXPECT_EQ(stored(1).name, "");
    EXPECT_EQ(fixture.model.edits().undoCount(), steps + 1);
    EXPECT_EQ(name->look().text, "Name this layer");
    EXPECT_TRUE(name->look().isPlaceholder);
}

} // namespace
} // namespace lorvo::testing
