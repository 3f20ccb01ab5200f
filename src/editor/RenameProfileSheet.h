// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ProfileSectionState.h"

#include <QDialog>

class QLineEdit;

namespace lorvo {

class AppModel;
class PrimaryButton;

// The small sheet in which a profile gets a new name: a title, the name
// field and "Cancel" and "Rename". Renaming a draft of only blanks does
// nothing and keeps the sheet open; otherwise the model renames (trimming
// and making the name unique) and the sheet closes.
class RenameProfileSheet : public QDialog {
public:
    static constexpr int width = 340;

    RenameProfileSheet(AppModel& model, Profile profile, QWidget* parent = nullptr);

    const RenameProfileForm& form() const { return form_; }
    QLineEdit* field() const { return field_; }
    // The rename action of Return and of the "Rename" button.
    void rename();

private:
    AppModel& model_;
    Profile profile_;
    RenameProfileForm form_;
    QLineEdit* field_;
    PrimaryButton* renameButton_;
};

} // namespace lorvo
