// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QLabel;
class QVBoxLayout;

namespace lorvo {

class PrimaryButton;
class ProfileSyncSettingsPage;
class QuietButton;

// The sheet that compares this computer's and the server's versions of one
// conflicting profile and resolves it. It shows what the page's open sheet
// says at each redraw; a resolution that leaves no conflict of its id closes
// it, one that was refused keeps it open with the controller's message.
class ProfileSyncConflictView : public QDialog {
    Q_OBJECT
public:
    static constexpr int width = 520;
    static constexpr int height = 450;

    ProfileSyncConflictView(ProfileSyncSettingsPage& page, QWidget* parent);

    // Shows the open sheet's content afresh.
    void redraw();

    QuietButton* leftButton() const { return left_; }
    PrimaryButton* rightButton() const { return right_; }

private:
    void choose(bool keepLocal);

    ProfileSyncSettingsPage* page_;
    QLabel* area_;
    QWidget* cards_;
    QVBoxLayout* cardsLayout_;
    QLabel* note_;
    QLabel* message_;
    QuietButton* left_;
    PrimaryButton* right_;
};

} // namespace lorvo
