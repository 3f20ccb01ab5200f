#pragma once

#include "model/LayerMapping.h"

#include <QWidget>

#include <functional>

namespace lorvo {

// The drawn trackpad under the preview's keyboard: one tile per swipe with
// what it does, read-only, the caption shown. The editor's trackpad picture
// is put here through a factory; without one the page draws this plain one.
class HistoryTrackpad : public QWidget {
public:
    using QWidget::QWidget;
    virtual void setGestures(const Mappings& gestures) = 0;
};

using HistoryTrackpadFactory = std::function<HistoryTrackpad*(QWidget* parent)>;

// The plain trackpad: the surface, the four tiles with their arrows and glyph texts, the caption.
class PlainHistoryTrackpad final : public HistoryTrackpad {
public:
    explicit PlainHistoryTrackpad(QWidget* parent = nullptr);

    void setGestures(const Mappings& gestures) override;
    const Mappings& gestures() const { return gestures_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Mappings gestures_;
};

} // namespace lorvo
