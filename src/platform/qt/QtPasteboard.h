// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Pasteboard.h"

#include <QMimeData>
#include <QPointer>

#include <map>
#include <memory>

class QClipboard;

namespace lorvo {

// The desktop's clipboard through Qt (the application object must be a
// QGuiApplication). The change count rises when this pasteboard clears the
// clipboard and each time another application takes it over; adding a type to
// this pasteboard's own item does not raise it.
class QtPasteboard final : public Pasteboard {
public:
    QtPasteboard();
    ~QtPasteboard() override;
    QtPasteboard(const QtPasteboard&) = delete;
    QtPasteboard& operator=(const QtPasteboard&) = delete;

    std::int64_t clearContents() override;
    bool setString(std::string_view text, std::string_view type) override;
    std::optional<std::string> string(std::string_view type) const override;
    std::int64_t changeCount() const override { return changeCount_; }

private:
    QClipboard* clipboard_;
    // Owns the clipboard connection, so it ends with this object.
    std::unique_ptr<QObject> context_;
    std::map<std::string, std::string, std::less<>> item_;
    std::int64_t changeCount_ = 0;
    bool writing_ = false;
    // The item this pasteboard put on the clipboard, while the clipboard still
    // holds it (the clipboard deletes it when replaced, which clears this).
    QPointer<QMimeData> ownItem_;
};

} // namespace lorvo
