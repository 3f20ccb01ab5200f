// SPDX-License-Identifier: MIT
#include "platform/qt/QtFilePanels.h"

#include "platform/linux/ChosenFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QMimeDatabase>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace lorvo {
namespace {

// Profile documents are JSON files.
const QString jsonFilter = QStringLiteral("JSON (*.json)");

// Qt's own dialog opens too narrow for its detail columns: it gets room for
// the places, the name and every column beside it, as the screen allows.
constexpr QSize panelSize(900, 560);

// The size, kind and date columns as wide as their longest texts: a large
// file, the kind of a JSON document or a folder as the desktop names it, and
// a date late in the year.
void widenDetailColumns(QFileDialog& dialog) {
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details) return;
    QHeaderView* header = details->header();
    const QFontMetrics metrics(details->font());
    const QMimeDatabase mimeTypes;
    const QString longest[] = {
        {},
        QLocale().formattedDataSize(1023LL * 1024 * 1024 + 1000LL * 1024 * 1024),
        std::max(mimeTypes.mimeTypeForName(QStringLiteral("application/json")).comment(),
                 mimeTypes.mimeTypeForName(QStringLiteral("inode/directory")).comment(),
                 [&](const QString& a, const QString& b) {
                     return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
                 }),
        QLocale().toString(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), QLocale::ShortFormat),
    };
    const int room = details->style()->pixelMetric(QStyle::PM_HeaderMargin) * 2 + metrics.horizontalAdvance(u'W');
    for (int column = 1; column < header->count() && column < 4; ++column) {
        const int wanted = std::max(header->sectionSizeHint(column), metrics.horizontalAdvance(longest[column]) + room);
        if (header->sectionSize(column) < wanted) header->resizeSection(column, wanted);
    }
}

std::optional<std::filesystem::path> chosenFile(QFileDialog& dialog) {
    QSize size = panelSize;
    if (const QScreen* screen = dialog.screen()) size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    dialog.resize(size);
    widenDetailColumns(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
    // The path's bytes as the file system holds them.
    return std::filesystem::path(QFile::encodeName(files.front()).toStdString());
}

} // namespace

std::optional<std::filesystem::path> QtFilePanels::chooseJSONFileToOpen() {
    QFileDialog dialog(window_.data());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(jsonFilter);
    return chosenFile(dialog);
}

std::optional<std::filesystem::path> QtFilePanels::chooseJSONFileToSave(const std::string& suggestedName) {
    QFileDialog dialog(window_.data());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(jsonFilter);
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.selectFile(QString::fromStdString(suggestedName));
    return chosenFile(dialog);
}

std::expected<Bytes, FileAccessError> QtFilePanels::read(const std::filesystem::path& file,
                                                         std::uint64_t maximumBytes) {
    return readChosenFile(file, maximumBytes);
}

std::expected<void, FileAccessError> QtFilePanels::writeAtomically(const std::filesystem::path& file,
                                                                   const Bytes& bytes) {
    return replaceChosenFile(file, bytes);
}

} // namespace lorvo
