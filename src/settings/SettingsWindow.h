// SPDX-License-Identifier: MIT
#pragma once

#include "settings/PreferencesWindowController.h"
#include "settings/SettingsContent.h"
#include "ui/kit/EditorWindow.h"

namespace lorvo {

class PreferencesView;

// The settings window: the shared window class around a PreferencesView,
// titled "Settings", first 560 × 620 of content, taller where its first page
// needs it and the screen has the room, and never laid out smaller than
// 520 × 560. Closing it only hides it.
class SettingsWindow final : public EditorWindow, public PreferencesWindow {
public:
    SettingsWindow(AppModel& model, const PreferencesServices& services, PreferencesNavigation& navigation,
                   KeyboardPresentation& keyboard);

    PreferencesView& view() const { return *view_; }

    void centre() override { centreOnScreen(); }
    void bringForward() override { showInFront(); }
    bool isVisible() const override { return QWidget::isVisible(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Taller by what the first page would scroll, as the screen allows.
    void fitPage();

    PreferencesView* view_;
    bool fitted_ = false;
};

// Builds settings windows over `model`, `services` and `keyboard`, which outlive them.
PreferencesWindowController::WindowFactory settingsWindows(AppModel& model, const PreferencesServices& services,
                                                           KeyboardPresentation& keyboard);

} // namespace lorvo
