// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Image.h"

#include <QIcon>
#include <QPixmap>

namespace lorvo {

// An icon as Qt keeps it, in every size it comes in, shown at the size set in points.
class QtImage final : public Image {
public:
    explicit QtImage(QIcon icon, Size size = {32, 32}) : icon_(std::move(icon)), size_(size) {}

    Size size() const override { return size_; }
    void setSize(Size size) override { size_ = size; }

    const QIcon& icon() const { return icon_; }
    // The picture at the set size for a screen of that pixel ratio.
    QPixmap pixmap(qreal devicePixelRatio = 1.0) const;

private:
    QIcon icon_;
    Size size_;
};

} // namespace lorvo
