#pragma once

#include <QString>

#include <string>

class QFontMetricsF;
class QMessageBox;

namespace lorvo {

// `text` with every word (a run without white space) wider than `width` cut
// in its middle with an ellipsis, so that its start and its closing marks
// stay; the rest as it is. A name of 200 letters without a space then fits a
// line instead of making it as wide as itself.
QString cutLongWords(const QString& text, const QFontMetricsF& metrics, double width);

// The widest a word of an alert is drawn: an alert keeps a reading width
// whatever name it quotes.
inline constexpr double alertWordWidth = 360;

// An alert's heading and message, as plain text with their long words cut to
// alertWordWidth in the alert's font; no message when `message` is empty.
void setAlertTexts(QMessageBox& box, const std::string& heading, const std::string& message);
// Only the message.
void setAlertMessage(QMessageBox& box, const std::string& message);

} // namespace lorvo
