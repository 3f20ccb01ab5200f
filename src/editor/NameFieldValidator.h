// SPDX-License-Identifier: MIT
#pragma once

#include <QValidator>

namespace lorvo {

// Keeps a name field within the rules of ProfileNames as the user types or
// pastes: control characters are dropped, and typing stops at the limit
// (a paste keeps what fits).
class NameFieldValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
};

} // namespace lorvo
