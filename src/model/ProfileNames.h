// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What the name of a profile or a layer may hold when it comes from outside
// (an imported document, a synced record) or from a rename field: at most
// `maximumLength` Unicode scalar values and no control character (U+0000 to
// U+001F, U+007F to U+009F). Names already stored are kept as they are.
namespace lorvo::ProfileNames {

inline constexpr std::size_t maximumLength = 500;

enum class Problem { tooLong, controlCharacter };

bool isControlCharacter(char32_t scalar);
// The first rule the name breaks: a control character before the length.
std::optional<Problem> problem(std::string_view name);

// A name field's text after an edit, as scalars, with the caret before
// scalar `caret`: control characters are dropped and, past the limit, what
// the edit put just before the caret is cut back, so that typing stops at
// the limit and a paste keeps what fits.
struct FieldEdit {
    std::u32string text;
    std::size_t caret = 0;

    friend bool operator==(const FieldEdit&, const FieldEdit&) = default;
};
FieldEdit fitted(FieldEdit edit);

// The name cut to the rules as a rename field keeps it.
std::string fitted(std::string_view name);

} // namespace lorvo::ProfileNames
