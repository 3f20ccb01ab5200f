// SPDX-License-Identifier: MIT
#pragma once

#include "onboarding/PermissionContent.h"
#include "platform/Subscription.h"

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace lorvo {

class AppSwitch;
class KeyboardPresentation;

// One switch row of the onboarding window's settings card: the title, room,
// and the switch labelled with the title. A flip runs `onFlip`.
class OnboardingSettingRow : public QWidget {
public:
    OnboardingSettingRow(const std::string& title, std::function<void(bool on)> onFlip, QWidget* parent = nullptr);

    // Shows a position without running `onFlip`.
    void setOn(bool on);
    bool isOn() const;
    AppSwitch& toggle() const { return *switch_; }

private:
    AppSwitch* switch_;
};

// The onboarding window's content: the welcome, the first built-in layer on
// the keyboard, the card that asks for input access with its button and the
// way to the editor beside it, the optional settings and the note on what network contact the application
// makes. The switches and the note are read afresh on every change the model
// announces. `keyboard` draws the layer; it and `services` must outlive the view.
class PermissionView : public QWidget {
public:
    PermissionView(AppModel& model, KeyboardPresentation& keyboard, const SwitchServices& services,
                   std::function<void()> onOpenSettings, std::function<void()> onOpenEditor = {},
                   QWidget* parent = nullptr);

    void refresh();

    const PermissionContent& content() const { return content_; }
    OnboardingSettingRow& loginRow() const { return *loginRow_; }
    // None without an update feed.
    OnboardingSettingRow* updatesRow() const { return updatesRow_; }
    QLabel& privacyNote() const { return *privacyNote_; }
    QPushButton& openSettingsButton() const { return *openSettings_; }
    QPushButton& editLayersButton() const { return *editLayers_; }
    QWidget& keyboard() const { return *keyboard_; }

private:
    PermissionContent content_;
    std::function<void()> onOpenSettings_;
    std::function<void()> onOpenEditor_;
    QWidget* keyboard_ = nullptr;
    QPushButton* openSettings_ = nullptr;
    QPushButton* editLayers_ = nullptr;
    OnboardingSettingRow* loginRow_ = nullptr;
    OnboardingSettingRow* updatesRow_ = nullptr;
    QLabel* privacyNote_ = nullptr;
    Subscription modelChanges_;
};

} // namespace lorvo
