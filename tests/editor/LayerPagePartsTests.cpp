// SPDX-License-Identifier: MIT
// The layer page's strip, trackpad picture and mapping list, driven offscreen.
#include "actions/ApplicationPickerSheet.h"
#include "editor/ApplicationContextStrip.h"
#include "editor/ApplicationLabelButton.h"
#include "editor/KeyChooser.h"
#include "editor/LayersPage.h"
#include "editor/MappingListView.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/SwipePreviewView.h"
#include "ui/kit/TrackpadView.h"

#include "support/WindowTestSupport.h"
#include "ui/kit/ApplicationContextButton.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/MappingRowView.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/TooltipWidgets.h"

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

// The key is taken as any string and is not checked here, which lets crowded() pass 200 letters as
// a key to get a very long destination.
LayerMapping send(const std::string& key) { return LayerMapping::action(Action::sendKey(KeyBinding{key, {}})); }

// Work's Move layer: 300 mappings (catalogue keys and unknown names), two
// swipes, 20 overrides of which some have 200-character names.
Profile crowded() {
    Profile profile = triggeredProfile("Work");
    // Index 1 is the layer the fixture's constructor selects, so the crowd is on the page as soon
    // as it is shown.
    Layer& layer = profile.layers[1];
    layer.name = std::string(200, 'M');
    const auto& keys = KeyCatalog::keys();
    layer.mappings.clear();
    // Every entry needs its own key, because emplace drops a duplicate and the crowded test counts
    // exactly 300 entries. Catalogue names are used first; past their end the index itself makes
    // the name unique, as in "unknown299".
    for (std::size_t n = 0; n < 300; ++n)
        layer.mappings.emplace(n < keys.size() ? std::string(keys[n].name) : "unknown" + std::to_string(n),
                               send(std::string(200, 'k')));
    layer.gestures = {{"up", send("a")}, {"left", send("b")}};
    // Only multiples of 3 get a short name such as "App 3"; the other 13 of the 20 get 200
    // letters. The crowded test relies on this when it picks org.example.app1, as 1 % 3 is not 0.
    for (std::size_t n = 0; n < 20; ++n)
        layer.applications.emplace(
            "org.example.app" + std::to_string(n),
            ApplicationOverride{n % 3 ? std::string(200, 'A') : "App " + std::to_string(n), {}, {}});
    return profile;
}

// A sheet standing in for the application picker: it records its subtitle and chooses on demand.
struct PickerDouble {
    std::string subtitle;
    // Holds the callback of the latest opening only. A test calls it by hand, so it can choose at
    // any moment, even after the selection has moved on.
    std::function<void(const std::filesystem::path&)> choose;
    // The dialog belongs to the parent widget it was made with, so this is a guarded pointer that
    // turns null when the dialog is deleted.
    QPointer<QDialog> sheet;
};

class LayerPagePartsTest : public ::testing::Test {
protected:
    // The services are installed before any test calls show(), so the strip finds the doubles from
    // its first use. Both the profile and the selected layer are also settled here, before there
    // is a page to follow them.
    explicit LayerPagePartsTest(Profile profile = triggeredProfile("Work")) : fixture{{std::move(profile)}} {
        ApplicationContextStrip::setServices(
            {[](const std::string& id) -> std::optional<std::string> {
                 // This is the one identifier with a name. Every other one gives nullopt, which
                 // the first test uses to make the strip's active line disappear.
                 if (id == "org.gnome.Files") return "Files";
                 return std::nullopt;
             },
             [this](const std::string& subtitle, std::function<void(const std::filesystem::path&)> choose,
                    QWidget* parent) -> QDialog* {
                 picker.subtitle = subtitle;
                 picker.choose = std::move(choose);
                 picker.sheet = new QDialog(parent);
                 return picker.sheet;
             }});
        fixture.selectLayer(1);
    }
    // The services are set statically and the picker one captures this fixture, so they must be
    // cleared before the fixture goes; otherwise they would hold a dangling pointer into the next
    // test.
    ~LayerPagePartsTest() override { ApplicationContextStrip::setServices({}); }

    // Must run before anything that reads page, which is null until then. The page is a child of
    // the window and is deleted with it. No layout ties the two sizes together, so the page is
    // given the window's size by hand, 940 by 700.
    LayersPage& show() {
        window = std::make_unique<QWidget>();
        window->resize(1180 - 240, 700);
        page = new LayersPage(fixture.model, keyboard, window.get());
        page->resize(window->size());
        window->show();
        settle();
        return *page;
    }
    static void settle() {
        // Handling one event can post others, such as a layout request after a model change, so a
        // single pass could leave the page half updated. Deferred deletions are not covered by
        // these passes; tests that depend on them flush them separately.
        for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
    }
    // Works on a copy of the selected layer and hands it back to the model, so the page learns of
    // the change the usual way. An identifier that is already present has its override replaced by
    // an empty one with the new name.
    void addOverrides(const std::vector<std::pair<std::string, std::string>>& overrides) {
        Layer layer = fixture.model.selectedLayer();
        for (const auto& [id, name] : overrides) layer.applications[id] = ApplicationOverride{name, {}, {}};
        fixture.model.updateSelectedLayer(layer);
        settle();
    }
    std::vector<std::string> chipNames() const {
        std::vector<std::string> names;
        for (const auto* chip : page->applicationStrip()->chips()) names.push_back(chip->name());
        return names;
    }

    // Members are built in this order: the application has to exist before any widget, and the
    // presentation before the keyboard reference taken from it.
    QApplication& application = testApplication();
    lorvo::test::PresentationFixture presentation;
    KeyboardPresentation& keyboard = presentation.make();
    ModelFixture fixture;
    PickerDouble picker;
    // Declared after the model, keyboard and picker because members are destroyed in reverse: the
    // widgets go first, while everything they refer to still exists.
    std::unique_ptr<QWidget> window;
    LayersPage* page = nullptr;
};

TEST_F(LayerPagePartsTest, ChipsChooseTheContextAndTheLineSaysWhatItMeans) {
    fixture.desktop.frontmost.activate("org.gnome.Files");
    show();
    ApplicationContextStrip& strip = *page->applicationStrip();
    EXPECT_TRUE(strip.defaultChip()->isSelected());
    EXPECT_TRUE(strip.chips().empty());
    EXPECT_EQ(strip.chipsArea()->height(), 44);
    EXPECT_EQ(strip.activeLine()->text(), "Active in Files");
    EXPECT_TRUE(strip.activeLine()->isVisible());

    // The names are chosen so that no simple order passes. Sorting by identifier would put "app
    // 10" first, and so would comparing characters, as 1 comes before 9. The expected order
    // ignores case and reads the digits as numbers, 9 before 10.
    addOverrides({{"z.zed", "Zed"}, {"a.ten", "app 10"}, {"m.nine", "App 9"}});
    EXPECT_EQ(chipNames(), (std::vector<std::string>{"App 9", "app 10", "Zed"}));
    // Index 2 is Zed, the last of the three sorted names, so the click should select z.zed.
    QTest::mouseClick(strip.chips()[2], Qt::LeftButton);
    settle();
    EXPECT_EQ(fixture.model.selectedApplicationID(), "z.zed");
    EXPECT_TRUE(strip.chips()[2]->isSelected());
    EXPECT_FALSE(strip.defaultChip()->isSelected());
    EXPECT_EQ(strip.contextLine()->text(), "Editing Zed · Unchanged keys use Default");
    QTest::mouseClick(strip.defaultChip(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(fixture.model.selectedApplicationID());
    EXPECT_EQ(strip.contextLine()->text(), "Default mappings apply in every app");

    // Nothing named in front: the line says nothing of it.
    fixture.desktop.frontmost.activate("org.unknown");
    // The front application was swapped in the desktop double, so the model is told to announce a
    // change before the strip is read again. The name lookup returns nothing for org.unknown, and
    // the line is hidden rather than showing the raw identifier.
    fixture.model.announceChange();
    settle();
    EXPECT_FALSE(strip.activeLine()->isVisible());
}

TEST_F(LayerPagePartsTest, AddAppOpensThePickerAndItsChoiceBecomesTheContext) {
    // The picker hands over nothing but a path. This entry is what turns that path into the
    // identifier and name the strip stores.
    fixture.desktop.applications.bundles["/apps/mail.desktop"] = {"org.gnome.Mail", "Mail", std::nullopt};
    show();
    ApplicationContextStrip& strip = *page->applicationStrip();
    QTest::mouseClick(strip.addButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(picker.sheet);
    EXPECT_EQ(strip.picker(), picker.sheet.data());
    EXPECT_EQ(picker.subtitle, "Give its keys a different job in this layer.");
    // The choice is delivered while the sheet is still open and the sheet is accepted afterwards,
    // so the strip has to cope with the callback coming first.
    picker.choose("/apps/mail.desktop");
    picker.sheet->accept();
    settle();
    EXPECT_EQ(fixture.model.selectedApplicationID(), "org.gnome.Mail");
    EXPECT_EQ(chipNames(), (std::vector<std::string>{"Mail"}));
    EXPECT_TRUE(strip.chips()[0]->isSelected());

    // A choice that arrives after another layer was selected is dropped.
    fixture.model.setSelectedApplicationID(std::nullopt);
    QTest::mouseClick(strip.addButton(), Qt::LeftButton);
    settle();
    // The callback in picker.choose was made while layer 1 was selected. Moving to layer 2 before
    // calling it makes the choice stale, and the check then reads layer 2 to show that Mail was
    // not added there.
    fixture.selectLayer(2);
    picker.choose("/apps/mail.desktop");
    EXPECT_TRUE(fixture.model.selectedLayer().applications.empty());
}

// With the application's own sheet: a row chosen there becomes the context, and the sheet goes.
TEST_F(LayerPagePartsTest, TheApplicationPickerSheetAddsTheChosenApplication) {
    const ApplicationPicker::Applications mail{{"org.gnome.Mail", "Mail", "/apps/mail.desktop"}};
    fixture.desktop.applications.bundles["/apps/mail.desktop"] = {"org.gnome.Mail", "Mail", std::nullopt};
    ApplicationContextStrip::setServices(
        {{},
         [&mail](const std::string& subtitle, std::function<void(const std::filesystem::path&)> choose,
                 QWidget* parent) -> QDialog* {
             // Each source answers at once: the two lists are the same single application, nothing
             // is running, and the callbacks are called before the functions return. The sheet
             // therefore has its one row without waiting for a scan.
             ApplicationPicker::Catalogue catalogue{
                 [&mail] { return mail; }, [] { return RunningApplicationsSnapshot{}; },
                 [&mail](auto done) { done(mail); }, [](std::vector<std::filesystem::path>, auto done) { done({}); }};
             return new ApplicationPickerSheet(std::move(catalogue), subtitle, std::move(choose), parent);
         }});
    show();
    ApplicationContextStrip& strip = *page->applicationStrip();
    QTest::mouseClick(strip.addButton(), Qt::LeftButton);
    settle();
    auto* sheet = dynamic_cast<ApplicationPickerSheet*>(strip.picker());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->picker().subtitle(), "Give its keys a different job in this layer.");
    ASSERT_EQ(sheet->picker().applications().size(), 1u);
    sheet->picker().choose(0);
    settle();
    // Closing the sheet only schedules its deletion, and processing events by hand does not carry
    // that out. Without this flush the strip could still report a picker below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(strip.picker());
    EXPECT_EQ(fixture.model.selectedApplicationID(), "org.gnome.Mail");
    EXPECT_EQ(chipNames(), (std::vector<std::string>{"Mail"}));
}

TEST_F(LayerPagePartsTest, RemovalAsksFirstAndFallsBackToDefault) {
    show();
    addOverrides({{"a.one", "One"}, {"b.two", "Two"}});
    ApplicationContextStrip& strip = *page->applicationStrip();
    fixture.model.setSelectedApplicationID("a.one");
    settle();

    const struct {
        const char* button;
        bool removes;
    } answers[] = {{"cancelButton", false}, {"removeButton", true}};
    // The order matters: cancelling must leave a.one in place, or the second round would have
    // nothing to remove. As a.one is also the selected context, each round checks that the
    // selection survives a cancel and falls back to Default after a removal.
    for (const auto& answer : answers) {
        strip.askToRemove("a.one");
        QMessageBox* alert = strip.removalAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->text(), "Remove app overrides?");
        EXPECT_EQ(alert->informativeText(), "This app will use the default mappings for this layer.");
        EXPECT_EQ(strip.removal().pending(), "a.one");
        // The button is found by its object name, so renaming it in the alert makes findChild
        // return null here.
        alert->findChild<QPushButton*>(QString::fromUtf8(answer.button))->click();
        settle();
        EXPECT_FALSE(strip.removal().pending());
        EXPECT_EQ(fixture.model.selectedLayer().applications.contains("a.one"), !answer.removes) << answer.button;
        EXPECT_EQ(fixture.model.selectedApplicationID().has_value(), !answer.removes) << answer.button;
    }
    EXPECT_EQ(chipNames(), (std::vector<std::string>{"Two"}));

    // Closing the alert any other way is a cancel.
    strip.askToRemove("b.two");
    strip.removalAlert()->reject();
    settle();
    EXPECT_EQ(chipNames(), (std::vector<std::string>{"Two"}));
}

TEST_F(LayerPagePartsTest, AnotherLayerScrollsTheChipsBackToTheirStart) {
    std::vector<std::pair<std::string, std::string>> many;
    for (int n = 0; n < 20; ++n)
        many.emplace_back("app" + std::to_string(n), "Application number " + std::to_string(n));
    show();
    addOverrides(many);
    ApplicationContextStrip& strip = *page->applicationStrip();
    QScrollBar* bar = strip.chipsArea()->horizontalScrollBar();
    // If all the chips fitted, the scroll value would be 0 throughout and the checks below would
    // prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    // The last chip is scrolled just into view, its right edge on the area's.
    fixture.model.setSelectedApplicationID("app19");
    settle();
    // Runs the event loop for 300 ms of real time, so that a scroll which moves gradually has come
    // to rest before its value is read.
    QTest::qWait(300);
    const QRect chip = strip.chips().back()->geometry();
    // Number 19 is last only because digits in names are read as numbers; by characters,
    // "Application number 9" would come last.
    EXPECT_EQ(strip.chips().back()->id(), "app19");
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge. For
    // example, a chip from 1900 to 2049 in a viewport 900 wide needs a scroll value of 2050 - 900
    // = 1150.
    EXPECT_EQ(bar->value(), chip.right() + 1 - strip.chipsArea()->viewport()->width());
    // Back to the first layer with overrides: the first chip at the leading edge, at once.
    fixture.selectLayer(2);
    settle();
    fixture.selectLayer(1);
    settle();
    EXPECT_EQ(bar->value(), 0);
}

// A turn of the wheel over `target`, delivered as the window system delivers it.
void turnWheel(QWidget& target, QPoint angle) {
    const QPointF at(target.width() / 2.0, target.height() / 2.0);
    QWheelEvent event(at, target.mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    // From the window system: what no widget takes goes on to its parent.
    QSpontaneKeyEvent::setSpontaneous(&event);
    // Calls notify directly because sendEvent would first clear the spontaneous mark just set, and
    // the event would then stop at the target instead of being passed up to the page.
    QApplication::instance()->notify(&target, &event);
}

// Chips past the width of the strip are reached with either wheel; a turn the
// strip cannot follow (at its start or its end) scrolls the page instead.
TEST_F(LayerPagePartsTest, EitherWheelScrollsTheChipsSideways) {
    std::vector<std::pair<std::string, std::string>> many;
    for (int n = 0; n < 20; ++n)
        many.emplace_back("app" + std::to_string(n), "Application number " + std::to_string(n));
    show();
    // Short enough for the page to scroll too.
    window->resize(940, 420);
    // The page does not follow its window, so without this it would stay 700 tall and have less
    // reason to scroll.
    page->resize(window->size());
    addOverrides(many);
    QScrollArea& chips = *page->applicationStrip()->chipsArea();
    QScrollBar* strip = chips.horizontalScrollBar();
    QScrollBar* pageBar = page->scrollArea()->verticalScrollBar();
    ASSERT_GT(strip->maximum(), 0);
    ASSERT_GT(pageBar->maximum(), 0);

    // The rows run in order and share the scroll position. "up" can move back only because the two
    // turns before it moved the strip away from its start. A negative angle turns towards the end,
    // and 120 is one notch of an ordinary wheel.
    const struct {
        const char* name;
        QPoint angle;
        int strip; // where the strip moves: 1 towards its end, -1 back, 0 not at all
        int page;  // and the page: 1 down, 0 not at all
    } turns[] = {
        {"down", {0, -120}, 1, 0},     {"down, a little sideways", {-10, -120}, 1, 0}, {"up", {0, 120}, -1, 0},
        {"sideways", {-120, 0}, 1, 0}, {"down at the end", {0, -120}, 0, 1},
    };
    for (const auto& turn : turns) {
        // The row's name is also what selects this step, so changing the text in the table means
        // changing it here too.
        if (std::string_view(turn.name) == "down at the end") strip->setValue(strip->maximum());
        const int stripBefore = strip->value();
        const int pageBefore = pageBar->value();
        turnWheel(*chips.viewport(), turn.angle);
        // Only the direction is compared, not the distance, which depends on the scroll step: 60
        // gives 1 - 0 = 1, and -60 gives 0 - 1 = -1.
        const auto sign = [](int moved) { return (moved > 0) - (moved < 0); };
        EXPECT_EQ(sign(strip->value() - stripBefore), turn.strip) << turn.name;
        EXPECT_EQ(sign(pageBar->value() - pageBefore), turn.page) << turn.name;
    }
}

TEST_F(LayerPagePartsTest, TrackpadTilesSelectSwipesAndThePreviewRunsOnlyWhileSeen) {
    show();
    TrackpadView& trackpad = *page->trackpad();
    EXPECT_TRUE(trackpad.isVisible());
    // The computed width can have a fraction while a widget's cannot, so it is cut to whole
    // pixels: 211.6 becomes 211.
    EXPECT_EQ(trackpad.width(), int(LayerPageState::trackpadWidth(page->scrollArea()->viewport()->width())));
    EXPECT_EQ(trackpad.accessibleName(), "Trackpad, two-finger gestures");
    // A key is selected first so that the click has something to clear; keys and a swipe are not
    // selected together.
    fixture.model.selectKey("a");
    QTest::mouseClick(trackpad.tile(TrackpadGesture::left), Qt::LeftButton);
    settle();
    EXPECT_TRUE(fixture.model.selectedKeys().empty());
    EXPECT_EQ(fixture.model.selectedGesture(), TrackpadGesture::left);
    EXPECT_TRUE(trackpad.tile(TrackpadGesture::left)->isChecked());
    // A search from the back limited to position 0 can match only at the start, so this tests the
    // prefix and leaves the swipe's action, which follows it, open.
    EXPECT_EQ(trackpad.captionText().toStdString().rfind("Swipe left · ", 0), 0u);
    EXPECT_EQ(TooltipModifier::title(*trackpad.tile(TrackpadGesture::left))->rfind("Swipe left: ", 0), 0u);

    // Time for the preview passes only when a test advances this scheduler, so frames can be
    // compared exactly and the running timers counted.
    ManualScheduler& clock = fixture.controller.mainLoop;
    const SwipePreviewAnimation& preview = trackpad.preview()->animation();
    EXPECT_TRUE(preview.isRunning());
    EXPECT_EQ(preview.gesture(), TrackpadGesture::left);
    // The pointer on another tile takes the focus and plays its swipe from the start.
    trackpad.setHovered(TrackpadGesture::up);
    EXPECT_EQ(preview.gesture(), TrackpadGesture::up);
    EXPECT_EQ(preview.frame(), SwipePreviewAnimation::frameAt(TrackpadGesture::up, 0));
    // Moves the preview on from its first frame, so that finding the first frame again after each
    // return below points to a restart and not to a pause.
    clock.advance(std::chrono::milliseconds(300));

    // Hidden or minimised: not one timer runs until the window is seen again.
    const struct {
        const char* what;
        std::function<void()> away;
        std::function<void()> back;
    } ways[] = {
        {"hidden", [this] { window->hide(); }, [this] { window->show(); }},
        {"minimised", [this] { window->setWindowState(Qt::WindowMinimized); },
         [this] { window->setWindowState(Qt::WindowNoState); }},
    };
    for (const auto& way : ways) {
        way.away();
        settle();
        EXPECT_FALSE(preview.isRunning()) << way.what;
        EXPECT_EQ(clock.activeTimers(), 0u) << way.what;
        way.back();
        settle();
        EXPECT_TRUE(preview.isRunning()) << way.what;
        // The pointer was never moved off the tile, so it is the upward swipe that plays again,
        // although the left one is selected.
        EXPECT_EQ(preview.frame(), SwipePreviewAnimation::frameAt(TrackpadGesture::up, 0)) << way.what;
    }
    window->close();
    settle();
    EXPECT_EQ(clock.activeTimers(), 0u);

    // The base layer shows no trackpad.
    window->show();
    fixture.selectLayer(0);
    settle();
    EXPECT_FALSE(trackpad.isVisible());
}

TEST_F(LayerPagePartsTest, TheListSelectsItsEntries) {
    Layer layer = fixture.model.selectedLayer();
    layer.mappings = {{"a", send("b")}, {"b", send("c")}, {"jisYen", send("d")}};
    layer.gestures = {{"right", send("e")}};
    fixture.model.updateSelectedLayer(layer);
    // The Yen key belongs to the JIS shape, so forcing ANSI gives the list one mapping whose key
    // the keyboard view does not draw. The list still shows it, with a remark, and it can be
    // selected like the others.
    keyboard.setShapeOverride(KeyboardPresentation::Shape::ansi);
    show();
    MappingListView& list = *page->mappingList();
    EXPECT_EQ(list.title()->text(), "Mappings");
    EXPECT_EQ(list.count()->text(), "3 keys · 1 gesture");
    EXPECT_FALSE(list.emptyText()->isVisible());
    EXPECT_EQ(TooltipModifier::title(*list.addButton()), "Choose a key, including keys outside the keyboard view");
    const auto& keys = list.grid()->keyEntries();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[2]->row()->row().shownText(), "D · Not shown on this keyboard");
    EXPECT_EQ(TooltipModifier::title(*keys[2]), "D");

    QTest::mouseClick(keys[2], Qt::LeftButton);
    settle();
    EXPECT_EQ(fixture.model.selectedKeys(), (std::set<std::string>{"jisYen"}));
    EXPECT_TRUE(keys[2]->isChecked());
    // A second click on the only selected key clears the selection, as choosing it again does
    // elsewhere.
    QTest::mouseClick(keys[2], Qt::LeftButton);
    settle();
    EXPECT_TRUE(fixture.model.selectedKeys().empty());

    fixture.model.selectKey("a");
    QTest::mouseClick(list.grid()->gestureEntries().at(0), Qt::LeftButton);
    settle();
    EXPECT_TRUE(fixture.model.selectedKeys().empty());
    EXPECT_EQ(fixture.model.selectedGesture(), TrackpadGesture::right);
    EXPECT_TRUE(list.grid()->gestureEntries().at(0)->isChecked());

    fixture.model.setCurrentMappings({});
    fixture.model.setCurrentGestures({});
    settle();
    EXPECT_TRUE(list.emptyText()->isVisible());
    EXPECT_EQ(list.emptyText()->text(), "No mappings yet. Select a key to add one.");
    EXPECT_EQ(list.count()->text(), "0 keys");
}

TEST_F(LayerPagePartsTest, EverySymbolThePartsNameDraws) {
    for (const char* symbol : {"arrow.up", "arrow.down", "arrow.left", "arrow.right", "plus", "app", "folder", "link",
                               "square.stack.3d.up", "keyboard"}) {
        const QImage image = SymbolImages::image(symbol, 32, Qt::white);
        ASSERT_FALSE(image.isNull()) << symbol;
        // An unknown or badly drawn symbol could still give an image that is not null but entirely
        // transparent. Counting the pixels with some opacity catches that, and asking for more
        // than 20 rules out a stray dot.
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_GT(inked, 20) << symbol;
    }
}

TEST_F(LayerPagePartsTest, AddMappingChoosesAnyCatalogueKeyAndCloses) {
    show();
    MappingListView& list = *page->mappingList();
    const struct {
        const char* what;
        std::optional<std::string> chosen; // none: dismissed
        std::set<std::string> selection;
    } cases[] = {
        {"a key the board does not draw", "jisYen", {"jisYen"}},
        {"the key already selected alone", "jisYen", {}},
        {"dismissed", std::nullopt, {}},
    };
    // Each case starts from the selection the one before it left. The first selects jisYen, the
    // second chooses it again and so clears it, and the third starts with nothing selected and
    // must leave it so.
    for (const auto& c : cases) {
        QTest::mouseClick(list.addButton(), Qt::LeftButton);
        settle();
        ASSERT_TRUE(page->sourceChooser()) << c.what;
        EXPECT_TRUE(page->isChoosingSource());
        EXPECT_TRUE(page->sourceChooser()->isVisible());
        // The chooser opens on the key that is selected alone, or on an empty string when there is
        // none or more than one.
        EXPECT_EQ(page->sourceChooser()->chooser()->selection(), fixture.model.singleSelectedKey().value_or(""));
        if (c.chosen)
            page->sourceChooser()->chooser()->onChoose(*c.chosen);
        else
            page->sourceChooser()->close();
        settle();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(page->sourceChooser()) << c.what;
        EXPECT_FALSE(page->isChoosingSource()) << c.what;
        EXPECT_EQ(fixture.model.selectedKeys(), c.selection) << c.what;
    }
}

class CrowdedPageTest : public LayerPagePartsTest {
protected:
    // The profile is passed up because the base constructor builds the model from it; the 300
    // mappings are there before a page exists.
    CrowdedPageTest() : LayerPagePartsTest(crowded()) {}
};

// Nothing reaches past the page's visible width, and the entries never overlap.
TEST_F(CrowdedPageTest, ThreeHundredMappingsTwentyOverridesAndLongNamesLayOutWithoutOverlap) {
    show();
    fixture.model.setSelectedApplicationID("org.example.app1");
    settle();
    QScrollArea& scroll = *page->scrollArea();
    const int visible = scroll.viewport()->width();
    EXPECT_LE(scroll.widget()->width(), visible);
    // Each part's right edge is translated into the coordinates of the scrolled content, since the
    // parts may sit in different parents and their own positions could not be compared with the
    // visible width.
    for (QWidget* part :
         std::initializer_list<QWidget*>{page->applicationStrip(), page->trackpad(), page->mappingList()})
        EXPECT_LE(part->mapTo(scroll.widget(), QPoint(part->width(), 0)).x(), visible)
            << part->objectName().toStdString();
    // The override's line is cut at its end; its whole text is the tooltip.
    EXPECT_TRUE(page->applicationStrip()->contextLine()->isElided());
    EXPECT_TRUE(page->applicationStrip()->addButton()->isVisible());

    // The override has no mappings of its own, so the list would be empty in its context. Default
    // brings back the layer's 300.
    fixture.model.setSelectedApplicationID(std::nullopt);
    settle();
    const auto& keys = page->mappingList()->grid()->keyEntries();
    ASSERT_EQ(keys.size(), 300u);
    // Starts as a null rectangle, which intersects nothing, so the first entry passes without a
    // special case.
    QRect previous;
    for (const auto* entry : keys) {
        const QRect frame = entry->geometry();
        EXPECT_FALSE(frame.intersects(previous));
        EXPECT_LE(frame.right(), page->mappingList()->grid()->width());
        previous = frame;
    }
    // A long destination is cut in its row, never drawn over the next entry.
    EXPECT_LE(keys[0]->row()->textRect().right(), keys[0]->row()->width());
}

} // namespace
} // namespace lorvo::testing
