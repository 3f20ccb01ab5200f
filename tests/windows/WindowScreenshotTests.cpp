// Renders the overlays and the onboarding window offscreen into PNG files in
// the build folder (windows-*.png), to be looked at, and checks the sizes
// their texts need.
#include "windows/LayerStatusView.h"
#include "windows/OverlaySurface.h"

#include "ui/kit/KitStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace lorvo {
namespace {

class WindowScreenshotTests : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "lorvo_windows_screenshots";
        static char* argv[] = {name, nullptr};
        application = new QApplication(argc, argv);
        KitStyle::applyDarkAppearance(*application);
    }
    static void TearDownTestSuite() {
        delete application;
        application = nullptr;
    }
    static QApplication* application;
};
QApplication* WindowScreenshotTests::application = nullptr;

// The widget at twice its size, as on a high-density screen, over a mid-grey
// desktop so that the surface's edge shows.
QImage render(QWidget& widget) {
    widget.adjustSize();
    const QSize size = widget.size();
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(0x50, 0x58, 0x66));
    QPainter painter(&image);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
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

} // namespace
} // namespace lorvo
