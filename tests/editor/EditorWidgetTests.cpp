// SPDX-License-Identifier: MIT
#include "editor/LayerEditorView.h"
#include "editor/LayerList.h"
#include "editor/LayerNameField.h"
#include "editor/LayersPage.h"
#include "editor/RenameProfileSheet.h"

#include "support/WidgetTest.h"
#include "support/WindowTestSupport.h"
#include "ui/kit/Alerts.h"
#include "ui/kit/Controls.h"
#include "ui/kit/KeyboardLayoutView.h"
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

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

// Drives a real LayerEditorView with clicks and keystrokes, then checks both what the widgets show
// and what reached the profile store. Each test calls show(), acts on a widget found by object
// name or on the sidebar directly, and calls settle() so queued work is done before the checks
// that depend on it. The fixture's model sits between the two sides: a test may change it and
// watch the view follow, or use the view and read the stored profile back. Questions, sheets and
// alerts are answered by clicking their named buttons.
LayerMapping send(const std::string& key) { return LayerMapping::action(Action::sendKey(KeyBinding{key, {}})); }

// Work: the Stacked preset's Move (three key mappings) and Select; Home: a base layer only.
Profile work() {
    Profile profile = triggeredProfile("Work");
    // Layer 1 is Move. The removal question counts these three, which gives the "3 mappings"
    // expected further down.
    profile.layers[1].mappings = {{"h", send("leftArrow")}, {"j", send("downArrow")}, {"k", send("upArrow")}};
    return profile;
}

// Member order matters here: the application comes first because widgets need one, and the view
// comes after the model and the keyboard it is built with, so it is destroyed before them.
class EditorWidgetTest : public ::testing::Test {
protected:
    // Layer 0 is the base layer, so the tests start on Move, the first layer with a trigger. This
    // runs before show(), so the view is built with that selection in place.
    EditorWidgetTest() { fixture.selectLayer(1); }

    // Builds a new view on every call and drops the former one, so widget references taken before
    // a second call no longer hold. What the model was given before the call is there from the
    // view's first showing.
    LayerEditorView& show() {
        view = std::make_unique<LayerEditorView>(fixture.model, keyboard, [this] { ++settingsOpened; });
        view->resize(1180, 700);
        view->show();
        settle();
        return *view;
    }
    // Several turns rather than one, because handling one event can post another, such as a
    // rebuild that follows a model change.
    static void settle() {
        for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
    }
    // Returns only children that count as present: those flagged as deleted, without a parent
    // widget or hidden inside the view are passed over. A plain findChildren would also count rows
    // on their way out and upset the size checks.
    template <typename T> std::vector<T*> all(const char* name) {
        std::vector<T*> found;
        for (T* child : view->findChildren<T*>(QString::fromUtf8(name)))
            if (!child->property("_q_deleted").toBool() && child->parentWidget() && child->isVisibleTo(view.get()))
                found.push_back(child);
        return found;
    }
    // With two matches the failure is recorded and the first is used. With none, at(0) throws,
    // which ends the test instead of reading past the end of an empty vector.
    template <typename T> T& one(const char* name) {
        auto found = all<T>(name);
        EXPECT_EQ(found.size(), 1u) << name;
        return *found.at(0);
    }
    // Reads the store and not the sidebar, so a passing check means the change was saved and not
    // just drawn.
    std::vector<std::string> profileNames() { return namesOf(fixture.controller.store.profiles()); }

    QApplication& application = testApplication();
    lorvo::test::PresentationFixture presentation;
    KeyboardPresentation& keyboard = presentation.make();
    // Work is profile 0 and Home is profile 1; the tests below index the store by these positions.
    ModelFixture fixture{{work(), baseOnlyProfile("Home")}};
    std::unique_ptr<LayerEditorView> view;
    int settingsOpened = 0;
};

// The second click must find "New profile" taken and number its own name, giving "New profile 2".
// The row is looked up again for each click, as the sidebar may have changed in between.
TEST_F(EditorWidgetTest, NewProfileTwiceMakesTwoNamedProfilesWithNoTriggeredLayers) {
    show();
    QTest::mouseClick(&one<SidebarAddRow>("newProfile"), Qt::LeftButton);
    settle();
    QTest::mouseClick(&one<SidebarAddRow>("newProfile"), Qt::LeftButton);
    settle();
    EXPECT_EQ(profileNames(), (std::vector<std::string>{"Work", "Home", "New profile", "New profile 2"}));
    const auto rows = all<SidebarRow>("profileRow");
    // Stops the test here if a row is missing, since rows[3] below would read past the end.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3]->title(), "New profile 2");
    EXPECT_TRUE(rows[3]->isSelected());
    // Work has three layers, so a count of 1 also shows that the sidebar moved on to the new
    // profile.
    EXPECT_EQ(all<SidebarRow>("layerRow").size(), 1u) << "only its base layer";
}

TEST_F(EditorWidgetTest, RemovingALayerAsksFirstAndCancelKeepsIt) {
    show();
    // A copy, not a reference: it is still needed for comparison and for a second request after
    // the sidebar and the profile have been through a round of changes.
    const Layer move = fixture.current().layers[1];
    LayerList& sidebar = *view->sidebar();
    // The menu is never opened; the test owns it and triggers its last action directly. The check
    // on the count makes sure that last() still means the removal entry.
    std::unique_ptr<QMenu> menu(sidebar.layerMenu(move));
    ASSERT_EQ(menu->actions().size(), 3);
    menu->actions().last()->trigger();
    ASSERT_TRUE(sidebar.confirmation());
    EXPECT_EQ(sidebar.confirmation()->text().toStdString(), "Remove “Move” and its 3 mappings?");
    // Layer names are the user's own text, so the question must not read markup in them.
    EXPECT_EQ(sidebar.confirmation()->textFormat(), Qt::PlainText);
    EXPECT_EQ(sidebar.pendingRemoval(), move);
    sidebar.confirmation()->findChild<QPushButton*>("cancelButton")->click();
    settle();
    EXPECT_FALSE(sidebar.pendingRemoval());
    EXPECT_EQ(fixture.current().layers.size(), 3u);

    // The same removal again without the menu, this time confirmed: Base, Move and Select become
    // two layers, in the profile and in the sidebar.
    sidebar.requestRemoval(move);
    sidebar.confirmation()->findChild<QPushButton*>("confirmButton")->click();
    settle();
    EXPECT_EQ(fixture.current().layers.size(), 2u);
    EXPECT_EQ(all<SidebarRow>("layerRow").size(), 2u);
}

TEST_F(EditorWidgetTest, DeletingAProfileAsksAndCancelClearsTheRequest) {
    show();
    LayerList& sidebar = *view->sidebar();
    // Home is not the selected profile, so this also covers a question about a profile other than
    // the one on show.
    const Profile home = fixture.controller.store.profiles()[1];
    sidebar.requestDeletion(home);
    EXPECT_EQ(sidebar.confirmation()->text().toStdString(), "Delete “Home”?");
    EXPECT_EQ(sidebar.confirmation()->informativeText().toStdString(), "This deletes all of its layers and mappings.");
    sidebar.confirmation()->findChild<QPushButton*>("cancelButton")->click();
    settle();
    // A request left behind after Cancel would keep the sidebar thinking that a deletion is still
    // being asked about.
    EXPECT_FALSE(sidebar.deletingProfile());
    EXPECT_EQ(profileNames(), (std::vector<std::string>{"Work", "Home"}));
}

// Closing the open question or sheet clears its request; the new request,
// often in the same field, must outlive that.
TEST_F(EditorWidgetTest, ASecondRequestReplacesTheOpenOneAndKeepsItsOwnValue) {
    show();
    LayerList& sidebar = *view->sidebar();
    // All four values are copied before the first request, because confirming a removal shifts the
    // positions: once Select is gone there is no layers[2].
    const Profile work = fixture.controller.store.profiles()[0];
    const Profile home = fixture.controller.store.profiles()[1];
    const Layer move = fixture.current().layers[1];
    const Layer select = fixture.current().layers[2];

    sidebar.requestRemoval(move);
    // A QPointer turns null when its object is destroyed, which lets the test see that the first
    // question is really gone and not merely hidden.
    QPointer<QMessageBox> first = sidebar.confirmation();
    sidebar.requestRemoval(select);
    settle();
    EXPECT_FALSE(first) << "the first question is gone";
    EXPECT_EQ(sidebar.pendingRemoval(), select);
    // Confirming must act on the second request. Three layers become two, and the one left at
    // index 1 has Move's id; had the first request survived, Select would be there.
    sidebar.confirmation()->findChild<QPushButton*>("confirmButton")->click();
    settle();
    ASSERT_EQ(fixture.current().layers.size(), 2u);
    EXPECT_EQ(fixture.current().layers[1].id, move.id) << "the second request's layer went";

    // No settle() between the two requests, so the replacement has to hold at once, before any
    // queued clean-up from the first question has run.
    sidebar.requestDeletion(work);
    sidebar.requestDeletion(home);
    EXPECT_EQ(sidebar.deletingProfile(), home);
    EXPECT_EQ(sidebar.confirmation()->text().toStdString(), "Delete “Home”?");
    sidebar.confirmation()->findChild<QPushButton*>("cancelButton")->click();
    settle();

    sidebar.requestRename(work);
    sidebar.requestRename(home);
    EXPECT_EQ(sidebar.renamingProfile(), home);
    // The sheet's field is checked as well as the request, since a sheet reused from Work could
    // still hold the old name.
    EXPECT_EQ(sidebar.renameSheet()->field()->text().toStdString(), "Home");
}

TEST_F(EditorWidgetTest, TheRenameSheetIgnoresBlanksAndTrimsTheName) {
    show();
    LayerList& sidebar = *view->sidebar();
    sidebar.requestRename(fixture.controller.store.profiles()[1]);
    RenameProfileSheet* sheet = sidebar.renameSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->field()->text().toStdString(), "Home");
    test::expectKitButtons(*sheet);
    // Three spaces trim to nothing, so Return must neither save nor close. The same sheet is then
    // used for a valid name.
    sheet->field()->setText(QStringLiteral("   "));
    QTest::keyClick(sheet->field(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(sheet->isVisible()) << "blanks: the sheet stays";
    EXPECT_TRUE(sidebar.renamingProfile());
    // The spaces around the word are dropped on saving, so the store holds "Cottage". The sheet's
    // request is cleared by then, so the pointer is not used again.
    sheet->field()->setText(QStringLiteral("  Cottage  "));
    QTest::keyClick(sheet->field(), Qt::Key_Return);
    settle();
    EXPECT_EQ(profileNames(), (std::vector<std::string>{"Work", "Cottage"}));
    EXPECT_FALSE(sidebar.renamingProfile());
}

// Both name fields, the rename sheet's and the layer's, keep to the name rules.
TEST_F(EditorWidgetTest, TheNameFieldsStopAtTheLimitAndDropControlCharacters) {
    show();
    LayerList& sidebar = *view->sidebar();
    sidebar.requestRename(fixture.controller.store.profiles()[1]);
    ASSERT_TRUE(sidebar.renameSheet());
    LayerNameField& name = one<LayerNameField>("layerNameField");
    // The layer's line editor is exercised while editing is under way, as it would be when a user
    // types into it.
    name.beginEditing();
    QLineEdit* layerEditor = name.findChild<QLineEdit*>("layerNameEditor");
    ASSERT_TRUE(layerEditor);
    // Each é is one UTF-16 unit but two bytes in UTF-8, so 500 of them would break a limit counted
    // in bytes.
    const QString full(500, QChar(u'é'));
    for (QLineEdit* field : {sidebar.renameSheet()->field(), layerEditor}) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->clear();
        // 498 + 3 = 501 characters, one too many: "xy" fits and "z" is cut. Rejecting the whole
        // paste would lose the text that has room.
        field->insert(QString(498, QChar(u'é')) + QStringLiteral("xyz"));
        EXPECT_EQ(field->text(), QString(498, QChar(u'é')) + QStringLiteral("xy")) << "a paste keeps what fits";
        field->setText(full);
        // Typing in the middle tells refusal from trimming: if "ab" were taken and the end cut
        // off, the length would still be 500 but the text would differ from position 10 on.
        field->setCursorPosition(10);
        QTest::keyClicks(field, "ab");
        EXPECT_EQ(field->text(), full) << "typing stops at the limit";
        field->clear();
        // A line break, a tab and an escape character sit between the letters; dropping them
        // leaves the four letters in order, with no spaces put in their place.
        field->insert(QStringLiteral("Wo\nr\tk\x1B"));
        EXPECT_EQ(field->text(), QStringLiteral("Work"));
        // Scalars, not UTF-16 units: 500 emoji fit.
        field->clear();
        // This emoji lies outside the basic plane and takes two UTF-16 units. 501 of them are 1002
        // units, and the 500 kept are 1000; a limit of 500 units would keep just 250.
        const QString emoji = QString::fromUtf8("😀");
        QString many;
        for (int i = 0; i < 501; ++i) many += emoji;
        field->insert(many);
        EXPECT_EQ(field->text().toStdU32String().size(), 500u);
    }
}

TEST_F(EditorWidgetTest, TheLayerPageFollowsTheSelectedLayer) {
    show();
    LayerNameField& name = one<LayerNameField>("layerNameField");
    // The action and the name field are fetched once and read again after each change, so the page
    // has to update them in place when the selection moves.
    QAction& deselect = *view->page()->deselectAction();
    EXPECT_EQ(name.text(), "Move");
    EXPECT_TRUE(name.isEditable());
    EXPECT_FALSE(deselect.isEnabled()) << "nothing selected";
    fixture.model.setSelectedKeys({"h"});
    settle();
    EXPECT_TRUE(deselect.isEnabled());
    deselect.trigger();
    EXPECT_TRUE(fixture.model.selectedKeys().empty());

    fixture.selectLayer(0);
    settle();
    EXPECT_EQ(name.text(), "Base");
    EXPECT_FALSE(name.isEditable());
    // A call to begin editing must be ignored here, not just left out of the interface, because
    // the base layer is not renamed.
    name.beginEditing();
    EXPECT_FALSE(name.isEditing()) << "the base layer's name is fixed";
}

TEST_F(EditorWidgetTest, AClickOnEmptyPageSpaceClearsTheSelectionOnceAndAKeyKeepsItsClick) {
    show();
    LayersPage& page = *view->page();
    KeyboardLayoutView& board = *page.keyboard();
    QWidget& content = *page.scrollArea()->widget();
    QWidget& column = one<QWidget>("pageColumn");
    int changes = 0;
    const Subscription counting = fixture.model.observeChanges([&changes] { ++changes; });
    // Every plain widget on the way up leaves the click to its parent: the
    // selection is cleared once (keys, then gesture), not once per widget.
    for (QWidget* empty : {&content, &column}) {
        fixture.model.setSelectedKeys({"h"});
        // Selecting the key notifies too, so the count starts again after it and covers the click
        // alone.
        changes = 0;
        // A point near the lower left corner, 4 pixels in from both edges, is away from the page's
        // controls.
        QTest::mouseClick(empty, Qt::LeftButton, {}, QPoint(4, empty->height() - 4));
        EXPECT_TRUE(fixture.model.selectedKeys().empty()) << empty->objectName().toStdString();
        EXPECT_EQ(changes, 2) << empty->objectName().toStdString();
    }
    // The click point comes from the board's own cell frame, so it stays on the key when sizes
    // change.
    const QPoint h = board.cellFrame(*board.layout().cellNamed("h")).center().toPoint();
    QTest::mouseClick(&board, Qt::LeftButton, {}, h);
    EXPECT_EQ(fixture.model.selectedKeys(), (std::set<std::string>{"h"})) << "the key takes its own click";
}

TEST_F(EditorWidgetTest, ARenamedLayerIsOneUndoStep) {
    show();
    LayerNameField& name = one<LayerNameField>("layerNameField");
    name.beginEditing();
    QLineEdit* editor = name.findChild<QLineEdit*>("layerNameEditor");
    ASSERT_TRUE(editor && editor->isVisible());
    // The typed letters replace the old name, so editing must begin with that name selected;
    // otherwise "Move" would still be part of the result.
    QTest::keyClicks(editor, "Arrows");
    EXPECT_EQ(fixture.current().layers[1].name, "Move") << "nothing is saved while typing";
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(fixture.current().layers[1].name, "Arrows");
    // Six typed letters and Return add up to one step, because the name is written once, at the
    // end of editing.
    EXPECT_EQ(fixture.model.edits().undoCount(), 1u);
    EXPECT_EQ(fixture.model.edits().undoMenuItemTitle(), "Undo Edit Profile");
}

// The page header's title takes the width of its new name once the rename
// ends, whether the name grew or shrank, without another layer being selected.
TEST_F(EditorWidgetTest, ARenamedLayersTitleTakesTheWidthOfItsNewName) {
    show();
    LayerNameField& name = one<LayerNameField>("layerNameField");
    // Found once and used for both rounds, so the name field has to keep its line editor between
    // edits.
    QLineEdit* editor = name.findChild<QLineEdit*>("layerNameEditor");
    // The longer name comes first, so the second round starts from a wide title and shows that it
    // shrinks as well as grows.
    for (const char* renamed : {"Symbols and arrows", "Sym"}) {
        name.beginEditing();
        editor->selectAll();
        QTest::keyClicks(editor, renamed);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        ASSERT_EQ(fixture.current().layers[1].name, renamed);
        EXPECT_EQ(name.width(), name.sizeHint().width()) << renamed;
        EXPECT_EQ(name.look().text, renamed);
        // One picture, of the long name. The std::string makes this a comparison of text; two char
        // pointers would compare addresses.
        if (std::string(renamed) != "Sym") {
            const QImage header =
                view->grab(QRect(view->page()->mapTo(view.get(), QPoint(0, 0)), QSize(700, 90))).toImage();
            ASSERT_TRUE(header.save(QStringLiteral(LORVO_SCREENSHOT_DIR "/editor-renamed-layer.png")));
        }
    }
}

// Names of 200 letters without a space in the editor's questions and in its
// alert: each keeps an alert's width, the name cut in its middle.
TEST_F(EditorWidgetTest, AlertsQuotingALongUnbrokenNameKeepTheirWidth) {
    // One run of a wide letter offers no place to break a line, so uncut it would force the box to
    // grow.
    const std::string name(200, 'W');
    Profile renamed = fixture.current();
    renamed.name = name;
    renamed.layers[1].name = name;
    // Saving straight to the store goes round the model, so refresh() is needed for the model to
    // see the new names before the view is built.
    ASSERT_TRUE(fixture.controller.store.save(renamed));
    fixture.model.refresh();
    show();
    LayerList& sidebar = *view->sidebar();
    const auto keepsItsWidth = [&name](QMessageBox& box, const char* which) {
        box.show();
        QApplication::processEvents();
        EXPECT_LE(box.width(), 640) << which;
        // The questions quote the name in their main text and the error quotes it in the
        // informative text; joining both lets one check serve all three boxes.
        const std::string text = (box.text() + " " + box.informativeText()).toStdString();
        EXPECT_EQ(text.find(name), std::string::npos) << which << ": the name is cut";
        // The opening quote before the first letters and the closing quote after the last ones
        // prove that the cut fell inside the name and not at either end.
        EXPECT_NE(text.find("“WWW"), std::string::npos) << which << ": its start stays";
        EXPECT_NE(text.find("WWW”"), std::string::npos) << which << ": its end stays";
    };
    sidebar.requestDeletion(fixture.current());
    ASSERT_TRUE(sidebar.confirmation());
    keepsItsWidth(*sidebar.confirmation(), "deleting the profile");
    ASSERT_TRUE(
        sidebar.confirmation()->grab().save(QStringLiteral(LORVO_SCREENSHOT_DIR "/editor-long-name-question.png")));
    sidebar.confirmation()->findChild<QPushButton*>("cancelButton")->click();
    settle();
    sidebar.requestRemoval(fixture.current().layers[1]);
    ASSERT_TRUE(sidebar.confirmation());
    keepsItsWidth(*sidebar.confirmation(), "removing the layer");
    sidebar.confirmation()->findChild<QPushButton*>("cancelButton")->click();
    settle();

    fixture.model.setErrorMessage("Lorvo could not save “" + name + "”.");
    // The alert follows from the model's error message, so events must run before view->alert()
    // has one to return.
    settle();
    ASSERT_TRUE(view->alert());
    keepsItsWidth(*view->alert(), "the error");
    view->alert()->findChild<QPushButton*>("alertOK")->click();
    settle();
}

TEST_F(EditorWidgetTest, TheOneAlertShowsAndClearsTheErrorAsPlainText) {
    show();
    fixture.model.setErrorMessage("Lorvo could not save <b>“Nav”</b>.");
    settle();
    QMessageBox* alert = view->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text().toStdString(), "Could not complete that action");
    EXPECT_EQ(alert->informativeText().toStdString(), "Lorvo could not save <b>“Nav”</b>.");
    // Qt's own object name for the label inside a message box. The label is checked directly,
    // since it is the one that would turn <b> into bold type.
    auto* message = alert->findChild<QLabel*>("qt_msgbox_informativelabel");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    alert->findChild<QPushButton*>("alertOK")->click();
    settle();

    // A short message still leaves room for the whole title in a title bar.
    fixture.model.setErrorMessage("Permission denied");
    settle();
    // Fetched again, since the first alert was closed and its pointer says nothing about the new
    // one.
    alert = view->alert();
    ASSERT_TRUE(alert && alert->isVisible());
    EXPECT_EQ(alert->windowTitle().toStdString(), "Could not complete that action");
    EXPECT_GE(alert->width(), Alerts::widthForTitle(alert->windowTitle()));
    alert->findChild<QPushButton*>("alertOK")->click();
    settle();
    EXPECT_FALSE(fixture.model.errorMessage());
    EXPECT_FALSE(view->alert());
}

TEST_F(EditorWidgetTest, TheHistoryPageStandsInForTheSidebarAndThePage) {
    show();
    // Looked up directly because one() passes over hidden widgets and would find nothing here.
    EXPECT_FALSE(view->findChild<QWidget*>("historyButton")->isVisibleTo(view.get())) << "no history page: no History";
    LayerEditorView::setHistoryPageFactory([](const LayerEditorView::HistoryPage& page) {
        auto* widget = new QPushButton(QStringLiteral("History"));
        widget->setObjectName(QStringLiteral("historyPage"));
        QObject::connect(widget, &QPushButton::clicked, widget, page.close);
        return widget;
    });
    // A second view is needed: the factory is set on the class, and the view from the first call
    // was built without it.
    show();
    // Cleared at once so that no later test inherits the page. The button below still opens it, so
    // the view must have taken the factory while it was being built.
    LayerEditorView::setHistoryPageFactory({});
    QWidget& history = one<QWidget>("historyButton");
    EXPECT_EQ(history.accessibleName().toStdString(), "View history for Work");
    EXPECT_EQ(TooltipModifier::title(history), "Profile history");
    QTest::mouseClick(&history, Qt::LeftButton);
    settle();
    ASSERT_TRUE(view->historyPage());
    EXPECT_FALSE(view->findChild<QWidget*>("editorRow")->isVisible());
    // The model is told as well, and the flag must come back once the page closes, not just the
    // row of widgets.
    EXPECT_FALSE(fixture.model.isMappingEditorVisible());
    // The cast holds because the factory above returned a QPushButton; clicking it runs the page's
    // close callback.
    static_cast<QPushButton*>(view->historyPage())->click();
    settle();
    EXPECT_FALSE(view->historyPage());
    EXPECT_TRUE(view->findChild<QWidget*>("editorRow")->isVisible());
    EXPECT_TRUE(fixture.model.isMappingEditorVisible());
}

} // namespace
} // namespace lorvo::testing
