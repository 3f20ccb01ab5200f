// SPDX-License-Identifier: MIT
#include "editor/NameFieldValidator.h"

#include "model/ProfileNames.h"

namespace lorvo {

// Corrects the text in place instead of rejecting it, so the answer is Acceptable in every case.
QValidator::State NameFieldValidator::validate(QString& input, int& position) const {
    ProfileNames::FieldEdit edit;
    edit.text = input.toStdU32String();
    // Qt counts UTF-16 units, the rules count code points: after one emoji outside the basic
    // plane, position 2 is caret 1. The way back converts likewise.
    edit.caret = static_cast<std::size_t>(input.left(position).toStdU32String().size());
    const ProfileNames::FieldEdit fitted = ProfileNames::fitted(edit);
    if (fitted != edit) {
        input = QString::fromStdU32String(fitted.text);
        position = static_cast<int>(QString::fromStdU32String(fitted.text.substr(0, fitted.caret)).size());
    }
    return Acceptable;
}

} // namespace lorvo
