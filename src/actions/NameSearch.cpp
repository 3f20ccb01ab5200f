// SPDX-License-Identifier: MIT
#include "actions/NameSearch.h"

#include <QChar>
#include <QString>

namespace lorvo {

std::u16string foldedForSearch(std::string_view text) {
    const QString decomposed =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const char32_t scalar = QChar::isHighSurrogate(decomposed[i].unicode()) && i + 1 < decomposed.size()
                                    ? QChar::surrogateToUcs4(decomposed[i], decomposed[i + 1])
                                    : decomposed[i].unicode();
        const qsizetype length = scalar > 0xFFFF ? 2 : 1;
        if (!QChar::isMark(scalar)) kept.append(decomposed.mid(i, length));
        i += length - 1;
    }
    const QString folded = kept.toCaseFolded();
    return std::u16string(reinterpret_cast<const char16_t*>(folded.utf16()), static_cast<std::size_t>(folded.size()));
}

void NameSearch::setNames(const std::vector<std::string_view>& names) {
    folded_.clear();
    folded_.reserve(names.size());
    for (const std::string_view name : names) folded_.push_back(foldedForSearch(name));
}

std::vector<std::size_t> NameSearch::matches(std::string_view search) const {
    std::vector<std::size_t> kept;
    kept.reserve(folded_.size());
    if (search.empty()) {
        for (std::size_t i = 0; i < folded_.size(); ++i) kept.push_back(i);
        return kept;
    }
    const std::u16string needle = foldedForSearch(search);
    for (std::size_t i = 0; i < folded_.size(); ++i) {
        if (folded_[i].find(needle) != std::u16string::npos) kept.push_back(i);
    }
    return kept;
}

} // namespace lorvo
