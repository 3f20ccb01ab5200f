// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FilePanels.h"

#include <QPointer>
#include <QWidget>

namespace lorvo {

// The open and save panels of the application: Qt's file dialogs, modal over
// the given window (or over the application when there is none), with the
// platform's titles, buttons and starting folder. The chosen files are read
// and replaced whole (platform/linux/ChosenFiles.h).
class QtFilePanels final : public FilePanels {
public:
    explicit QtFilePanels(QWidget* window = nullptr) : window_(window) {}

    // The window later panels belong to, for example the editor once it opened.
    void setWindow(QWidget* window) { window_ = window; }

    std::optional<std::filesystem::path> chooseJSONFileToOpen() override;
    std::optional<std::filesystem::path> chooseJSONFileToSave(const std::string& suggestedName) override;
    std::expected<Bytes, FileAccessError> read(const std::filesystem::path& file, std::uint64_t maximumBytes) override;
    std::expected<void, FileAccessError> writeAtomically(const std::filesystem::path& file,
                                                         const Bytes& bytes) override;

private:
    QPointer<QWidget> window_;
};

} // namespace lorvo
