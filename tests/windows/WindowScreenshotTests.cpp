// SPDX-License-Identifier: MIT
// Renders the layer status overlay offscreen into PNG files in the build
// folder (windows-*.png), to be looked at, and checks the sizes its texts
// need; and the overlay's window on a real display.
#include "ui/kit/OverlaySurface.h"
#include "windows/LayerStatusView.h"

#include "support/OverlayPicture.h"
#include "support/WidgetTest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

namespace lorvo {
namespace {

using test::render;

class WindowScreenshotTests : public test::WidgetTest {};

void save(const QImage& image, const std::string& name) {
    const std::string path = std::string(LORVO_SCREENSHOT_DIR) + "/windows-" + name + ".png";
    ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
}

LayerStatusItem item(std::string name, std::string trigger, LayerStatusItem::Status status) {
    return {UUID::random(), std::move(name), std::move(trigger), status};
}

TEST_F(WindowScreenshotTests, LayerStatusOverlay) {
    auto* view =
        new LayerStatusView({item("Navigation", "⇪", LayerStatusItem::Status::on),
                             item("Symbols and a rather long layer name", "⇧L⇪", LayerStatusItem::Status::nextKey),
                             item("Base", "·", LayerStatusItem::Status::on)});
    OverlaySurface surface(view, LayerStatusLook::cornerRadius, 0);
    const OverlaySize fitting = surface.fittingSize();
    // The rows never cut a text: the widest name sets the width.
    EXPECT_GT(fitting.width, 300);
    EXPECT_EQ(fitting.height, view->sizeHint().height());
    save(render(surface), "layer-status");

    view->setItems({item("Nav", "⇪", LayerStatusItem::Status::on)});
    surface.adjustSize();
    EXPECT_LT(surface.fittingSize().height, fitting.height);
    save(render(surface), "layer-status-one");
}

// A name of 200 letters without a space is cut at its end: the panel keeps a
// width that fits a screen, as wide as with a name just as wide as the column.
TEST_F(WindowScreenshotTests, LayerStatusOverlayCutsANameTooWideForItsColumn) {
    auto* view = new LayerStatusView({item(std::string(200, 'W'), "⇪", LayerStatusItem::Status::on),
                                      item("Base", "·", LayerStatusItem::Status::nextKey)});
    OverlaySurface surface(view, LayerStatusLook::cornerRadius, 0);
    const double fixedParts = 2 * LayerStatusLook::paddingHorizontal + LayerStatusLook::keycapWidth +
                              3 * LayerStatusLook::rowSpacing + LayerStatusLook::spacerMinimum +
                              LayerStatusLook::symbolSize;
    EXPECT_LE(surface.fittingSize().width, std::ceil(fixedParts + LayerStatusLook::maximumNameWidth));
    save(render(surface), "layer-status-long-name");
}

// An overlay shows above everything without taking the focus from the window
// the user works in, lets input through, and fades only its own opacity.
TEST_F(WindowScreenshotTests, OverlaysTakeNoFocus) {
    QWidget work;
    work.resize(200, 100);
    work.show();
    work.activateWindow();
    // Only a real display decides about the focus; the offscreen platform activates every window it shows.
    const bool realDisplay = QGuiApplication::platformName() == "xcb";
    for (QElapsedTimer waited; realDisplay && QApplication::activeWindow() != &work && waited.elapsed() < 5000;
         waited.isValid() || (waited.start(), true)) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (realDisplay) {
        ASSERT_EQ(QApplication::activeWindow(), &work);
    }

    auto panels = layerStatusPanels();
    std::unique_ptr<LayerStatusPanel> panel = panels({item("Nav", "⇪", LayerStatusItem::Status::on)});
    OverlaySurface& surface = dynamic_cast<QtOverlay<LayerStatusPanel>&>(*panel).surface();
    const Qt::WindowFlags flags = surface.windowFlags();
    for (const Qt::WindowType flag : {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint,
                                      Qt::WindowDoesNotAcceptFocus, Qt::WindowTransparentForInput}) {
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    }
    panel->setFrame({40, 16, panel->fittingSize().width, panel->fittingSize().height});
    panel->setAlpha(0);
    panel->orderFront();
    panel->animateAlpha(1, std::chrono::milliseconds(0));
    // Even asked to, it does not take the focus.
    surface.activateWindow();
    for (QElapsedTimer waited; waited.isValid() ? waited.elapsed() < 300 : (waited.start(), true);) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_TRUE(surface.isVisible());
    EXPECT_EQ(surface.windowOpacity(), 1);
    if (realDisplay) {
        EXPECT_EQ(QApplication::activeWindow(), &work);
    }
    EXPECT_EQ(surface.geometry(), QRect(40, 16, int(panel->fittingSize().width), int(panel->fittingSize().height)));
    panel->orderOut();
    EXPECT_FALSE(surface.isVisible());
}

} // namespace
} // namespace lorvo
