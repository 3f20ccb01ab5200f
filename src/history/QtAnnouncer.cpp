// SPDX-License-Identifier: MIT
#include "history/QtAnnouncer.h"

#include <QAccessible>

namespace lorvo {

void QtAnnouncer::announce(std::string_view text, AnnouncementPriority) {
    if (!target_) return;
    target_->setAccessibleName(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (QAccessible::isActive()) {
        QAccessibleEvent event(target_.data(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace lorvo
