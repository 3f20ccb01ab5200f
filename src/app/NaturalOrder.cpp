// SPDX-License-Identifier: MIT
#include "app/NaturalOrder.h"

#include <unicode/ucol.h>

#include <climits>

namespace lorvo {

// Compares names through one ICU collator, which the constructor opens and the destructor closes.
// Where no collator could be opened, or a comparison fails, the order falls back to that of the
// bytes, so compare still gives an answer.
NaturalOrder::NaturalOrder(const char* locale) {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open(locale, &status);
    if (U_FAILURE(status)) {
        collator_ = nullptr;
        return;
    }
    ucol_setAttribute(collator_, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
}

NaturalOrder::~NaturalOrder() {
    if (collator_) ucol_close(collator_);
}

int NaturalOrder::compare(std::string_view a, std::string_view b) const {
    // ICU takes lengths as int32_t, which the casts below would cut short for a longer text.
    if (!collator_ || a.size() > INT_MAX || b.size() > INT_MAX) return a.compare(b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = ucol_strcollUTF8(collator_, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                     static_cast<int32_t>(b.size()), &status);
    if (U_FAILURE(status)) return a.compare(b);
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

} // namespace lorvo
