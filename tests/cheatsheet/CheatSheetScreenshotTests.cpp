// SPDX-License-Identifier: MIT
// Renders the cheat sheet offscreen into PNG files in the build folder
// (cheat-sheet*.png), to be looked at, and checks its parts' sizes.
#include "cheatsheet/CheatSheetView.h"

#include "support/OverlayFixture.h"
#include "support/OverlayPicture.h"
#include "support/WidgetTest.h"
#include "ui/kit/KeyboardLayoutView.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/OverlaySurface.h"
#include "ui/kit/TrackpadView.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace lorvo {
namespace {

using test::render;

class CheatSheetScreenshotTests : public test::WidgetTest {};

void save(const QImage& image, const std::string& name) {
    const std::string path = std::string(LORVO_SCREENSHOT_DIR) + "/" + name + ".png";
    ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
}

// The cheat sheet of the Stacked preset's Select layer on the widest keyboard,
// with swipes, and one of a profile without triggered layers.
TEST_F(CheatSheetScreenshotTests, CheatSheet) {
    testing::OverlayFixture fixture;
    Profile profile = fixture.controller.store.manualProfile();
    profile.layers[2].gestures = {{"left", LayerMapping::action(Action::sendKey({"leftArrow", {Modifier::command}}))},
                                  {"up", LayerMapping::blocked()}};
    profile.layers[2].outputMode = LayerOutputMode::injectAndLayer;
    ASSERT_TRUE(fixture.controller.store.save(profile));

    test::PresentationFixture presentation;
    auto panels = cheatSheetPanels(fixture.model, presentation.make());
    std::unique_ptr<OverlayWindow> window = panels({2, 480});
    auto& surface = dynamic_cast<QtOverlay<>&>(*window).surface();
    // The keyboard and the margins: 480 + 2 × (16 + 10).
    EXPECT_EQ(window->fittingSize().width, 532);
    auto* board = surface.findChild<KeyboardLayoutView*>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->inputs().mappings, profile.layers[2].mappings);
    EXPECT_EQ(board->width(), 480);
    EXPECT_TRUE(board->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The swipes on the editor's trackpad picture, 0.46 of the keyboard wide, taking no clicks.
    TrackpadView* swipes = nullptr;
    for (QWidget* child : surface.findChildren<QWidget*>())
        if (!swipes) swipes = dynamic_cast<TrackpadView*>(child);
    ASSERT_NE(swipes, nullptr);
    EXPECT_TRUE(swipes->isVisibleTo(&surface));
    EXPECT_EQ(swipes->inputs().mappings, profile.layers[2].gestures);
    EXPECT_EQ(swipes->size(), QSize(221, 161));
    EXPECT_EQ(swipes->captionText().toStdString(), "Two-finger swipes");
    EXPECT_TRUE(swipes->testAttribute(Qt::WA_TransparentForMouseEvents));
    save(render(surface), "cheat-sheet");

    // Redrawn when the model announces the profile without triggered layers.
    profile.layers.resize(1);
    ASSERT_TRUE(fixture.controller.store.save(profile));
    fixture.model.refresh();
    surface.adjustSize();
    EXPECT_LT(window->fittingSize().height, 400);
    EXPECT_TRUE(board->inputs().mappings.empty());
    EXPECT_FALSE(swipes->isVisibleTo(&surface));
    EXPECT_FALSE(board->inputs().triggerKey);
    save(render(surface), "cheat-sheet-empty");
}

} // namespace
} // namespace lorvo
