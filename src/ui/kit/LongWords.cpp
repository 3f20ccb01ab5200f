#include "ui/kit/LongWords.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>

namespace lorvo {
namespace {

QString alertText(const QMessageBox& box, const std::string& text) {
    return cutLongWords(QString::fromStdString(text), QFontMetricsF(box.font()), alertWordWidth);
}

// `word` cut in its middle to `width`, its ellipsis joined to both halves so
// that a line never breaks there.
QString cutInTheMiddle(const QString& word, const QFontMetricsF& metrics, double width) {
    const QString cut = metrics.elidedText(word, Qt::ElideMiddle, std::max(1.0, width));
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

} // namespace lorvo
