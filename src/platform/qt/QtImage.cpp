// SPDX-License-Identifier: MIT
#include "platform/qt/QtImage.h"

#include <cmath>

namespace lorvo {

// Rounds the size in points to whole numbers, so 31.6 asks for 32, and leaves pixel scaling to
// QIcon.
QPixmap QtImage::pixmap(qreal devicePixelRatio) const {
    const QSize points(static_cast<int>(std::lround(size_.width)), static_cast<int>(std::lround(size_.height)));
    return icon_.pixmap(points, devicePixelRatio);
}

} // namespace lorvo
