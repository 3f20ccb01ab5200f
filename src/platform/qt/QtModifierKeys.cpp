// SPDX-License-Identifier: MIT
#include "platform/qt/QtModifierKeys.h"

#include <QGuiApplication>

namespace lorvo {

bool QtModifierKeys::isCommandDown() const {
    // Asked of the window system at this moment: the click being handled may
    // have been queued behind a release of the key.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

} // namespace lorvo
