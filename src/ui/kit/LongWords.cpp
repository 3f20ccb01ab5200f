// SPDX-License-Identifier: MIT
#include "ui/kit/LongWords.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QTextLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace lorvo {
namespace {

QString alertText(const QMessageBox& box, const std::string& text) {
    return cutLongWords(QString::fromStdString(text), QFontMetricsF(box.font()), alertWordWidth);
}

// `word` cut in its middle to `width`, its ellipsis joined to both halves so
// that a line never breaks there.
QString cutInTheMiddle(const QString& word, const QFontMetricsF& metrics, double width) {
    QString cut = metrics.elidedText(word, Qt::ElideMiddle, std::max(1.0, width));
    static const QChar ellipsis(0x2026);
    static const QChar joiner(0x2060);
    // The ellipsis the cut put in: what stands before it starts the word, what follows ends it.
    for (qsizetype at = cut.indexOf(ellipsis); at >= 0; at = cut.indexOf(ellipsis, at + 1)) {
        if (word.startsWith(cut.left(at)) && word.endsWith(cut.mid(at + 1)))
            return cut.left(at) + joiner + ellipsis + joiner + cut.mid(at + 1);
    }
    return cut;
}

} // namespace

QString cutLongWords(const QString& text, const QFontMetricsF& metrics, double width) {
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        const bool space = text.at(start).isSpace();
        qsizetype end = start;
        while (end < text.size() && text.at(end).isSpace() == space) ++end;
        const QString part = text.mid(start, end - start);
        out += !space && metrics.horizontalAdvance(part) > width ? cutInTheMiddle(part, metrics, width) : part;
        start = end;
    }
    return out;
}

void setAlertTexts(QMessageBox& box, const std::string& heading, const std::string& message) {
    box.setTextFormat(Qt::PlainText);
    box.setText(alertText(box, heading));
    setAlertMessage(box, message);
}

void setAlertMessage(QMessageBox& box, const std::string& message) {
    box.setInformativeText(message.empty() ? QString() : alertText(box, message));
    // The message may hold text from elsewhere (a name, a store's message): never read as markup.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

QStringList wrappedLines(const QString& text, const QFont& font, double width, int maximumLines, double slack) {
    QStringList shown;
    if (text.isEmpty() || width <= 0 || maximumLines <= 0) return shown;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // One line more than is shown tells whether the last one is cut.
    const auto limit = static_cast<std::size_t>(maximumLines);
    std::vector<std::pair<int, int>> spans;
    while (spans.size() <= limit) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width + slack);
        spans.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    const auto piece = [&](int start, qsizetype length) {
        QString part = text.mid(start, length);
        part.replace(QChar::LineSeparator, QLatin1Char(' '));
        return part.trimmed();
    };
    const QFontMetricsF metrics(font);
    for (std::size_t i = 0; i < spans.size() && i < limit; ++i) {
        const auto [start, length] = spans[i];
        if (i + 1 == limit && spans.size() > limit)
            shown << metrics.elidedText(piece(start, text.size() - start), Qt::ElideRight, width);
        else
            shown << piece(start, length);
    }
    return shown;
}

} // namespace lorvo
