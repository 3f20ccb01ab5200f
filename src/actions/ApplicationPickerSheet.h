// SPDX-License-Identifier: MIT
#pragma once

#include "actions/ApplicationPicker.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAbstractButton;
class QFileDialog;
class QLabel;
class QStackedWidget;

namespace lorvo {

class PickerList;
class PickerSearchField;
class SheetCloseButton;

// The sheet of the application picker: 440 × 510, the header with the
// host's subtitle, the search field, the "Running" and other sections or the
// empty state, and the footer with "Choose a File…". It shows what its
// `ApplicationPicker` says; the chosen desktop entry goes to `choose`.
class ApplicationPickerSheet final : public QDialog {
public:
    static constexpr int width = 440;
    static constexpr int height = 510;

    ApplicationPickerSheet(ApplicationPicker::Catalogue catalogue, std::string subtitle,
                           std::function<void(const std::filesystem::path&)> choose, QWidget* parent = nullptr);
    ~ApplicationPickerSheet() override;

    // Where the file panel starts: the user's own applications folder, else
    // the first applications folder there is.
    static std::filesystem::path fileFolder();

    ApplicationPicker& picker() { return *picker_; }
    PickerSearchField* searchField() const { return search_; }
    PickerList* list() const { return list_; }
    SheetCloseButton* closeButton() const { return close_; }
    QAbstractButton* finderButton() const { return finder_; }
    // The file panel while it is open, else none.
    QFileDialog* filePanel() const;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void showFilePanel(std::function<void(std::optional<std::filesystem::path>)> done);

    std::unique_ptr<ApplicationPicker> picker_;
    PickerSearchField* search_ = nullptr;
    QStackedWidget* content_ = nullptr;
    PickerList* list_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyLine_ = nullptr;
    QLabel* emptyDetail_ = nullptr;
    QWidget* emptySymbol_ = nullptr;
    std::string emptySymbolName_;
    SheetCloseButton* close_ = nullptr;
    QAbstractButton* finder_ = nullptr;
    QFileDialog* panel_ = nullptr;
    bool appeared_ = false;
};

} // namespace lorvo
