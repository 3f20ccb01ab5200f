// SPDX-License-Identifier: MIT
#include "ui/kit/LegendText.h"

#include "base/UnicodeText.h"
#include "ui/kit/ViewText.h"

#include <QString>
#include <QTextBoundaryFinder>

namespace lorvo::LegendText {
namespace {

// Decides which legends can be shown and changes their case, with UTF-8 going in and out and
// QString doing the Unicode work between.
std::string toStd(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

bool isShowable(std::string_view text) {
    if (UnicodeText::trimmingWhitespace(text).empty()) return false;
    for (std::size_t index = 0; index < text.size();) {
        const auto scalar = UnicodeText::scalarAt(text, index);
        const auto category = QChar::category(static_cast<char32_t>(scalar.value));
        // One control or format character, such as a tab or a zero-width joiner, refuses the whole
        // text, even among letters.
        if (category == QChar::Other_Control || category == QChar::Other_Format) return false;
        index += scalar.length;
    }
    return true;
}

std::optional<std::string> showable(std::optional<std::string> text) {
    if (text && isShowable(*text)) return text;
    return std::nullopt;
}

std::string uppercased(std::string_view text) { return toStd(viewText(text).toUpper()); }

std::string lowercased(std::string_view text) { return toStd(viewText(text).toLower()); }

bool isOneCharacter(std::string_view text) {
    const QString string = viewText(text);
    if (string.isEmpty()) return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    finder.toStart();
    // The first grapheme must reach the end: "e" with a combining accent ends at 2 of 2 and
    // passes, "ab" stops at 1 of 2.
    return finder.toNextBoundary() == string.size();
}

} // namespace lorvo::LegendText
