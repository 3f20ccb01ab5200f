// SPDX-License-Identifier: MIT
#include "editor/RenameProfileSheet.h"

#include "editing/AppModel.h"
#include "editor/NameFieldValidator.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/PlainLabel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lorvo {

// The form takes its draft from `profile_`, not from the parameter, which has been moved from by
// then. This relies on `profile_` being declared before `form_` in the class, since members are
// initialised in declaration order.
RenameProfileSheet::RenameProfileSheet(AppModel& model, Profile profile, QWidget* parent)
    : QDialog(parent), model_(model), profile_(std::move(profile)), form_(profile_.name) {
    setObjectName(QStringLiteral("renameProfileSheet"));
    setWindowTitle(viewText(RenameProfileForm::title));
    // Blocks input to the parent window only, not to the application's other windows.
    setWindowModality(Qt::WindowModal);
    setFixedWidth(width);
    fillBackground(*this, Palette::windowBackground);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto* title = new QLabel(viewText(RenameProfileForm::title), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(KitStyle::font(TypeScale::display));
    column->addWidget(title);

    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("profileNameField"));
    field_->setPlaceholderText(viewText(RenameProfileForm::placeholder));
    field_->setFont(KitStyle::font(TypeScale::body));
    field_->setFixedHeight(28);
    // The field is the validator's parent and deletes it; `setValidator` alone would not take
    // ownership.
    field_->setValidator(new NameFieldValidator(field_));
    // Set before `textChanged` is connected, so this does not touch the form, which already holds
    // the stored name.
    field_->setText(QString::fromStdString(profile_.name));
    // With the old name selected, the first key typed replaces it.
    field_->selectAll();
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 0.5px solid %2; border-radius: 14px; "
                                         "padding: 0 9px; color: %3; }")
                              .arg(KitStyle::color(Palette::controlFill).name(),
                                   KitStyle::color(Palette::separator).name(),
                                   KitStyle::color(Palette::textPrimary).name()));
    column->addWidget(field_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch(1);
    auto* cancel = new QuietButton("Cancel", this);
    cancel->setObjectName(QStringLiteral("cancelRename"));
    // Return belongs to the field, which renames.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    renameButton_ = new PrimaryButton("Rename", this);
    renameButton_->setObjectName(QStringLiteral("confirmRename"));
    // Fades the button without disabling it. The button owns the effect once it is set, so the
    // pointer captured below stays good as long as the button keeps it.
    auto* opacity = new QGraphicsOpacityEffect(renameButton_);
    renameButton_->setGraphicsEffect(opacity);
    connect(renameButton_, &QAbstractButton::clicked, this, &RenameProfileSheet::rename);
    buttons->addWidget(renameButton_);
    column->addLayout(buttons);

    // Captures the pointers by value because a copy of this lambda lives on in the connection
    // after the constructor has returned.
    const auto refresh = [this, opacity] { opacity->setOpacity(form_.renameOpacity()); };
    connect(field_, &QLineEdit::textChanged, this, [this, refresh](const QString& draft) {
        form_.setDraft(draft.toStdString());
        refresh();
    });
    connect(field_, &QLineEdit::returnPressed, this, &RenameProfileSheet::rename);
    // Sets the opacity for the initial draft, as no `textChanged` has reached the form yet: 1.0
    // for a usable name, 0.4 for a blank one.
    refresh();
}

// Uses the same test as the opacity, so the button is faint exactly when this returns early. The
// profile is named by id and the draft is passed as typed, without trimming here.
void RenameProfileSheet::rename() {
    if (!form_.canRename()) return;
    model_.renameProfile(profile_.id, form_.draft());
    accept();
}

} // namespace lorvo
