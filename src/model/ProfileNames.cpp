// SPDX-License-Identifier: MIT
#include "model/ProfileNames.h"

#include "base/UnicodeText.h"

#include <algorithm>

namespace lorvo::ProfileNames {

// Checks names and cuts them to the rules, counting Unicode scalar values and not bytes. `problem`
// only reports, while the two `fitted` overloads repair: one takes stored text, the other a
// field's scalars together with its caret. They all use this test and the same maximum length.
bool isControlCharacter(char32_t scalar) { return scalar <= 0x1F || (scalar >= 0x7F && scalar <= 0x9F); }

std::optional<Problem> problem(std::string_view name) {
    std::size_t length = 0;
    // The index advances by the byte length of the scalar just read, so "é" stored in two bytes
    // counts as one towards the limit.
    for (std::size_t index = 0; index < name.size();) {
        const UnicodeText::Scalar scalar = UnicodeText::scalarAt(name, index);
        if (isControlCharacter(scalar.value)) return Problem::controlCharacter;
        ++length;
        index += scalar.length;
    }
    // Compared after the whole scan, so a control character found anywhere in an overlong name is
    // reported in place of the length.
    if (length > maximumLength) return Problem::tooLong;
    return std::nullopt;
}

FieldEdit fitted(FieldEdit edit) {
    std::u32string kept;
    kept.reserve(edit.text.size());
    std::size_t caret = 0;
    for (std::size_t index = 0; index < edit.text.size(); ++index) {
        if (isControlCharacter(edit.text[index])) continue;
        kept.push_back(edit.text[index]);
        // Counts only kept scalars, so the caret stays between the same neighbours when a control
        // character before it is dropped.
        if (index < edit.caret) ++caret;
    }
    if (kept.size() > maximumLength) {
        // Cut what stands just before the caret (the edit), then from the end.
        const std::size_t excess = kept.size() - maximumLength;
        // With 503 scalars and the caret at 10, the excess is 3: scalars 7 to 9 go and the caret
        // lands on 7. With the caret at 2 only two can go before it, so the caret becomes 0 and
        // the last of the 501 left is cut from the end.
        const std::size_t before = std::min(excess, caret);
        kept.erase(caret - before, before);
        caret -= before;
        if (kept.size() > maximumLength) kept.resize(maximumLength);
        caret = std::min(caret, kept.size());
    }
    return {std::move(kept), caret};
}

std::string fitted(std::string_view name) {
    std::string kept;
    std::size_t length = 0;
    // Dropped control characters do not use up the limit. Reading stops as soon as 500 scalars are
    // kept.
    for (std::size_t index = 0; index < name.size() && length < maximumLength;) {
        const UnicodeText::Scalar scalar = UnicodeText::scalarAt(name, index);
        if (!isControlCharacter(scalar.value)) {
            kept.append(name.substr(index, scalar.length));
            ++length;
        }
        index += scalar.length;
    }
    return kept;
}

} // namespace lorvo::ProfileNames
