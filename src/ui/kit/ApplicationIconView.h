// SPDX-License-Identifier: MIT
#pragma once

#include <QRectF>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QPainter;

namespace lorvo {

class Image;

// Draws an application icon edge to edge in `frame`, or the dashed
// placeholder, inset, when there is none (or it is no Qt image).
void paintApplicationIcon(QPainter& painter, const QRectF& frame, const Image* icon);

// An application's icon as a view draws it, from the process's icon cache.
// It is looked up on a later turn of the event loop, after the view first
// drew it, so that the view shows at once with the placeholder; the view is
// repainted when the look-up is done. Main thread.
class ApplicationIconPicture {
public:
    explicit ApplicationIconPicture(QWidget& view) : view_(view) {}

    // A new identifier looks the icon up again; a new location alone does not.
    void setApplication(const std::string& bundleID, const std::optional<std::filesystem::path>& url = std::nullopt);
    const std::string& bundleID() const { return bundleID_; }
    bool hasIcon() const { return icon_ != nullptr; }

    // The icon or the placeholder; asks for the look-up when it has not run yet.
    void paint(QPainter& painter, const QRectF& frame);

private:
    QWidget& view_;
    std::string bundleID_;
    std::optional<std::filesystem::path> url_;
    std::shared_ptr<Image> icon_;
    // Raised for each new identifier: a look-up asked for an older one does nothing.
    unsigned generation_ = 0;
    bool looked_ = false;
    bool asked_ = false;
};

// An application's icon at any size, as a view of its own. Decorative: the
// row or chip around it carries the text.
class ApplicationIconView final : public QWidget {
public:
    explicit ApplicationIconView(double size, QWidget* parent = nullptr);

    void setApplication(const std::string& bundleID, const std::optional<std::filesystem::path>& url = std::nullopt) {
        picture_.setApplication(bundleID, url);
    }
    const std::string& bundleID() const { return picture_.bundleID(); }
    bool hasIcon() const { return picture_.hasIcon(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double size_;
    ApplicationIconPicture picture_;
};

} // namespace lorvo
