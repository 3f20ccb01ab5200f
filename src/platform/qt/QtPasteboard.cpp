// SPDX-License-Identifier: MIT
#include "platform/qt/QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace lorvo {

QtPasteboard::QtPasteboard() : clipboard_(QGuiApplication::clipboard()), context_(std::make_unique<QObject>()) {
    QObject::connect(clipboard_, &QClipboard::dataChanged, context_.get(), [this] {
        if (writing_) return;
        // On X11 the notice of our own write can come later, from the event
        // loop: while the clipboard still holds our item, nobody else wrote.
        if (ownItem_ && clipboard_->mimeData() == ownItem_.data()) return;
        // Another application, or another part of this one, owns the clipboard now.
        item_.clear();
        ++changeCount_;
    });
}

QtPasteboard::~QtPasteboard() = default;

std::int64_t QtPasteboard::clearContents() {
    writing_ = true;
    clipboard_->clear();
    writing_ = false;
    item_.clear();
    return ++changeCount_;
}

bool QtPasteboard::setString(std::string_view text, std::string_view type) {
    item_.insert_or_assign(std::string(type), std::string(text));
    auto* data = new QMimeData();
    for (const auto& [itemType, itemText] : item_) {
        if (itemType == plainTextType) {
            data->setText(QString::fromUtf8(itemText.data(), static_cast<qsizetype>(itemText.size())));
        } else {
            data->setData(QString::fromUtf8(itemType.data(), static_cast<qsizetype>(itemType.size())),
                          QByteArray(itemText.data(), static_cast<qsizetype>(itemText.size())));
        }
    }
    writing_ = true;
    clipboard_->setMimeData(data);
    writing_ = false;
    ownItem_ = data;
    return true;
}

std::optional<std::string> QtPasteboard::string(std::string_view type) const {
    const QMimeData* data = clipboard_->mimeData();
    if (!data) return std::nullopt;
    if (type == plainTextType) {
        if (!data->hasText()) return std::nullopt;
        return data->text().toStdString();
    }
    const QString format = QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size()));
    if (!data->hasFormat(format)) return std::nullopt;
    return data->data(format).toStdString();
}

} // namespace lorvo
