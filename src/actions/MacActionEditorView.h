// SPDX-License-Identifier: MIT
#pragma once

#include "actions/ApplicationPicker.h"
#include "actions/MacActionEditor.h"
#include "actions/ShortcutPickerSheet.h"
#include "ui/kit/ApplicationIconView.h"
#include "ui/kit/Palette.h"
#include "ui/kit/TypeScale.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lorvo {

class ApplicationPickerSheet;

// Text cut to at most `maximumLines` lines at word boundaries, the last one
// ending in "…" when more would follow. Plain text.
class LineLimitedLabel final : public QWidget {
public:
    LineLimitedLabel(const FontToken& font, const PaletteColor& ink, int maximumLines, QWidget* parent = nullptr);

    void setText(const std::string& text);
    const QString& text() const { return text_; }
    // The lines shown at `width`, after cutting.
    QStringList lines(double width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    const PaletteColor& ink_;
    int maximumLines_;
};

// A choose button of the action editor: the kind's symbol, the title, and a
// chevron at the trailing end, on a rounded tile the full width of the editor.
class ActionChooserButton final : public QAbstractButton {
public:
    static constexpr double buttonHeight = 40;
    static constexpr double horizontalPadding = 12;
    static constexpr double cornerRadius = 8;
    static constexpr double symbolSize = 15;
    static constexpr double spacing = 8;

    explicit ActionChooserButton(std::string_view symbol, QWidget* parent = nullptr);
    void setTitle(std::string_view title);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::string symbol_;
    // Focus that came from the keyboard shows a ring; a window's first focus does not.
    bool keyboardFocus_ = false;
};

// The card's icon: an application's icon, or a symbol at 25 points centred in the frame.
class ActionCardIcon final : public QWidget {
public:
    static constexpr double symbolSize = 25;

    explicit ActionCardIcon(double size, QWidget* parent = nullptr);
    void show(const std::string& applicationID, std::string_view symbol);
    const std::string& applicationID() const { return picture_.bundleID(); }
    const std::string& symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double size_;
    ApplicationIconPicture picture_;
    std::string symbol_;
};

// The current-action card: the icon, the action's title and the line under it.
class ActionCard final : public QWidget {
public:
    static constexpr double cornerRadius = 20;
    static constexpr double padding = 14;
    static constexpr double spacing = 12;
    static constexpr double iconSize = 36;

    explicit ActionCard(QWidget* parent = nullptr);
    void show(const MacActionCard& card);
    const LineLimitedLabel* title() const { return title_; }
    const QLabel* subtitle() const { return subtitle_; }
    const ActionCardIcon* icon() const { return icon_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ActionCardIcon* icon_;
    LineLimitedLabel* title_;
    QLabel* subtitle_;
};

// The file panel of the action editor. Qt has no single mode that takes a
// file or a folder, so this non-native panel takes the selected item,
// whichever it is, where the file mode would open a selected folder.
class FileOrFolderDialog final : public QFileDialog {
public:
    explicit FileOrFolderDialog(QWidget* parent = nullptr);
    const std::optional<std::filesystem::path>& chosen() const { return chosen_; }
    void accept() override;

private:
    std::optional<std::filesystem::path> chosen_;
};

// The editor of a mapping's Mac action under the output picker: the header,
// the current-action card, the description, the choose button (and for the
// open kind the website field), and the failure line. It shows what its
// `MacActionEditor` says; the sheets and the file panel hand their choices to it.
class MacActionEditorView final : public QWidget {
public:
    struct Services {
        MacActionEditor::Services editor;
        ApplicationPicker::Catalogue applications;
        ShortcutPickerSheet::Services shortcuts;
    };

    // The process's services, which must outlive every editor: look-ups on
    // detached threads, the runner's Shortcut list, the catalogue's
    // applications and "Open Shortcuts Folder" (`shortcutsFolder`) through the workspace.
    static Services servicesOf(Scheduler& scheduler, std::shared_ptr<Workspace> workspace,
                               std::shared_ptr<const Bookmarks> bookmarks, MacActionRunner& runner,
                               ApplicationCatalogue& catalogue, std::optional<std::filesystem::path> shortcutsFolder);

    MacActionEditorView(MappingOutput output, Services services, QWidget* parent = nullptr);
    ~MacActionEditorView() override;

    void setSubject(MacActionEditor::Subject subject) { editor_->setSubject(std::move(subject)); }
    MacActionEditor& editor() { return *editor_; }

    QLabel* header() const { return header_; }
    ActionCard* card() const { return card_; }
    QLabel* description() const { return description_; }
    ActionChooserButton* chooseButton() const { return choose_; }
    QLineEdit* linkField() const { return linkField_; }
    QPushButton* useLinkButton() const { return useLink_; }
    QWidget* failureLine() const { return failure_; }
    QLabel* failureText() const { return failureText_; }
    // The open sheet or panel, while there is one.
    ApplicationPickerSheet* applicationSheet() const;
    ShortcutPickerSheet* shortcutSheet() const;
    FileOrFolderDialog* filePanel() const;

private:
    void refresh();
    void chooseFile();
    void presentSheets();

    Services services_;
    std::unique_ptr<MacActionEditor> editor_;
    QLabel* header_ = nullptr;
    ActionCard* card_ = nullptr;
    QLabel* description_ = nullptr;
    ActionChooserButton* choose_ = nullptr;
    QWidget* linkSection_ = nullptr;
    QLineEdit* linkField_ = nullptr;
    QPushButton* useLink_ = nullptr;
    QWidget* failure_ = nullptr;
    QLabel* failureText_ = nullptr;
    QPointer<QDialog> applicationSheet_;
    QPointer<QDialog> shortcutSheet_;
    QPointer<FileOrFolderDialog> filePanel_;
};

} // namespace lorvo
