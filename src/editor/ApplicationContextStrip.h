// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ApplicationStripState.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;
class QScrollArea;
class QLabel;
class QVariantAnimation;

namespace lorvo {

class AppModel;
class ApplicationContextButton;
class ApplicationIconView;
class ApplicationLabelButton;
class ElidedLabel;

// The band at the top of the layer page that chooses what the editor shows
// and edits of the selected layer: its own mappings ("Default") or one
// application's override. It adds overrides through the application picker,
// removes them after asking, and says what the choice means and which
// application is in front. It keeps no profile data: every redraw reads the model.
class ApplicationContextStrip final : public QWidget {
public:
    // What the strip needs of the desktop, installed once by the application.
    struct Services {
        // The application's name in the user's language, by its identifier; none without one.
        std::function<std::optional<std::string>(const std::string& id)> applicationName;
        // The application picker sheet, shown by the strip; it calls `choose`
        // at most once and closes itself.
        std::function<QDialog*(const std::string& subtitle, std::function<void(const std::filesystem::path&)> choose,
                               QWidget* parent)>
            picker;
    };
    // A strip keeps the services it was built with. Without a picker "Add
    // app" is disabled; without names nothing is said of the front application.
    static void setServices(Services services);

    explicit ApplicationContextStrip(AppModel& model, QWidget* parent = nullptr);
    ~ApplicationContextStrip() override;

    void refresh();

    ApplicationContextButton* defaultChip() const { return default_; }
    const std::vector<ApplicationContextButton*>& chips() const { return chips_; }
    QScrollArea* chipsArea() const { return scroll_; }
    ApplicationLabelButton* addButton() const { return add_; }
    ElidedLabel* contextLine() const { return context_; }
    QLabel* activeLine() const { return active_; }
    QDialog* picker() const { return picker_; }
    QMessageBox* removalAlert() const { return alert_; }
    const OverrideRemoval& removal() const { return removal_; }
    // The context menu's one item, as a click on it would run it.
    void askToRemove(const std::string& id);
    bool isScrolling() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildChips(const std::vector<ApplicationStripState::Chip>& chips);
    void showPicker();
    void scrollTo(const ApplicationStripScroller::Request& request);

    AppModel& model_;
    Services services_;
    OverrideRemoval removal_;
    ApplicationStripScroller scroller_;
    std::vector<ApplicationStripState::Chip> shownChips_;

    ApplicationContextButton* default_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* chipsRow_ = nullptr;
    QHBoxLayout* chipsLayout_ = nullptr;
    std::vector<ApplicationContextButton*> chips_;
    ApplicationLabelButton* add_ = nullptr;
    ElidedLabel* context_ = nullptr;
    ApplicationIconView* activeIcon_ = nullptr;
    QLabel* active_ = nullptr;
    QPointer<QDialog> picker_;
    QPointer<QMessageBox> alert_;
    QVariantAnimation* scrollAnimation_ = nullptr;
    std::optional<ApplicationStripScroller::Request> pendingScroll_;
};

} // namespace lorvo
