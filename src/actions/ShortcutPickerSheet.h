// SPDX-License-Identifier: MIT
#pragma once

#include "actions/ShortcutPicker.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QPushButton;
class QStackedWidget;

namespace lorvo {

class MacActionRunner;
class Workspace;
class PickerBusyIndicator;
class PickerList;
class PickerSearchField;
class PickerUnavailableView;
class SheetCloseButton;

// The sheet of the Shortcut picker: 440 × 510, the header, the search
// field, the list or the state that stands for it, and the footer with
// "Open Shortcuts Folder" and "Refresh". It shows what its `ShortcutPicker` says.
class ShortcutPickerSheet final : public QDialog {
public:
    static constexpr int width = 440;
    static constexpr int height = 510;

    struct Services {
        ShortcutPicker::LoadShortcuts shortcuts;
        std::function<void()> openShortcutsApp;
    };
    // The runner's list, which must outlive the sheet.
    static ShortcutPicker::LoadShortcuts shortcutsOf(MacActionRunner& runner);
    // The runner's list and "Open Shortcuts Folder" opening the Shortcuts folder through the workspace.
    static Services servicesOf(MacActionRunner& runner, std::shared_ptr<Workspace> workspace,
                               std::optional<std::filesystem::path> shortcutsFolder);

    ShortcutPickerSheet(Services services, std::function<void(const NamedActionTarget&)> choose,
                        QWidget* parent = nullptr);
    ~ShortcutPickerSheet() override;

    ShortcutPicker& picker() { return *picker_; }
    PickerSearchField* searchField() const { return search_; }
    PickerList* list() const { return list_; }
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* openShortcutsButton() const { return openShortcuts_; }
    SheetCloseButton* closeButton() const { return close_; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    std::unique_ptr<ShortcutPicker> picker_;
    PickerSearchField* search_ = nullptr;
    QStackedWidget* content_ = nullptr;
    PickerBusyIndicator* busy_ = nullptr;
    PickerUnavailableView* unavailable_ = nullptr;
    PickerList* list_ = nullptr;
    QWidget* busyPage_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* openShortcuts_ = nullptr;
    SheetCloseButton* close_ = nullptr;
    std::vector<std::size_t> listed_;
    bool appeared_ = false;
};

} // namespace lorvo
