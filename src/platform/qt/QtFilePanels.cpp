#include "platform/qt/QtFilePanels.h"

#include "platform/linux/ChosenFiles.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

namespace lorvo {
namespace {

// Profile documents are JSON files.
const QString jsonFilter = QStringLiteral("JSON (*.json)");

std::optional<std::filesystem::path> chosenFile(QFileDialog& dialog) {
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
