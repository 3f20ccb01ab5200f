// SPDX-License-Identifier: MIT
#pragma once

#include "history/Announcer.h"

#include <QPointer>
#include <QWidget>

namespace lorvo {

// Announces through the accessible name of a widget (the restore bar's status
// line): assistive technology reads a changed name of a visible widget at
// once. Qt of this version has no call for announcements of their own.
class QtAnnouncer final : public Announcer {
public:
    void setTarget(QWidget* target) { target_ = target; }
    void announce(std::string_view text, AnnouncementPriority priority) override;

private:
    QPointer<QWidget> target_;
};

} // namespace lorvo
