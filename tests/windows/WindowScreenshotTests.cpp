// Renders the overlays and the onboarding window offscreen into PNG files in
// the build folder (windows-*.png), to be looked at, and checks the sizes
// their texts need.
#include "windows/CheatSheetView.h"
#include "windows/LayerStatusView.h"
#include "windows/OverlaySurface.h"

#include "WindowsTestSupport.h"
#include "support/WidgetTest.h"
#include "ui/kit/KitStyle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace lorvo {
namespace {

class WindowScreenshotTests : public test::WidgetTest {};

// The widget at twice its size, as on a high-density screen, over a mid-grey
// desktop so that the surface's edge shows.
QImage render(QWidget& widget) {
    widget.adjustSize();
    const QSize size = widget.size();
    // The resize a window gets when it is shown, which gives it its shape.
    QResizeEvent resize(size, size);
    QApplication::sendEvent(&widget, &resize);
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(0x50, 0x58, 0x66));
    QPainter painter(&image);
    // What a window without blending shows: the part its mask leaves, in its place.
    const QRegion shown = widget.mask().isEmpty() ? QRegion(widget.rect()) : widget.mask();
    widget.render(&painter, shown.boundingRect().topLeft(), shown, QWidget::DrawChildren);
    painter.end();
    return image;
}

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

// The cheat sheet of the Stacked preset's Select layer on the widest keyboard,
// with swipes, and one of a profile without triggered layers.
TEST_F(WindowScreenshotTests, CheatSheet) {
    testing::OverlayFixture fixture;
    Profile profile = fixture.controller.store.manualProfile();
    profile.layers[2].gestures = {{"left", LayerMapping::action(Action::sendKey({"leftArrow", {Modifier::command}}))},
                                  {"up", LayerMapping::blocked()}};
    profile.layers[2].outputMode = LayerOutputMode::injectAndLayer;
    ASSERT_TRUE(fixture.controller.store.save(profile));

    auto panels = cheatSheetPanels(fixture.model);
    std::unique_ptr<OverlayWindow> window = panels({2, 480});
    auto& surface = dynamic_cast<QtOverlay<>&>(*window).surface();
    // The keyboard and the margins: 480 + 2 × (16 + 10).
    EXPECT_EQ(window->fittingSize().width, 532);
    save(render(surface), "cheat-sheet");

    // Redrawn when the model announces the profile without triggered layers.
    profile.layers.resize(1);
    ASSERT_TRUE(fixture.controller.store.save(profile));
    fixture.model.refresh();
    surface.adjustSize();
    EXPECT_LT(window->fittingSize().height, 400);
    save(render(surface), "cheat-sheet-empty");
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
