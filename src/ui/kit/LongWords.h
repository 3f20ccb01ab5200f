// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <string>

class QFont;
class QFontMetricsF;
class QMessageBox;

namespace lorvo {

// `text` with every word (a run without white space) wider than `width` cut
// in its middle with an ellipsis, so that its start and its closing marks
// stay; the rest as it is. A name of 200 letters without a space then fits a
// line instead of making it as wide as itself.
QString cutLongWords(const QString& text, const QFontMetricsF& metrics, double width);

// `text` broken into lines `width` wide, between words or inside a word too
// long for a line, each trimmed; at most `maximumLines` of them, the last one
// ending in an ellipsis when more would follow. `slack` widens the lines for
// the breaking only, for a width measured and rounded up already.
QStringList wrappedLines(const QString& text, const QFont& font, double width, int maximumLines, double slack = 0);

// The widest a word of an alert is drawn: an alert keeps a reading width
// whatever name it quotes.
inline constexpr double alertWordWidth = 360;

// An alert's heading and message, as plain text with their long words cut to
// alertWordWidth in the alert's font; no message when `message` is empty.
void setAlertTexts(QMessageBox& box, const std::string& heading, const std::string& message);
// Only the message.
void setAlertMessage(QMessageBox& box, const std::string& message);

} // namespace lorvo
