// SPDX-License-Identifier: MIT
#include "ui/kit/LocaleHistoryCalendar.h"

#include <QDateTime>

#include <cmath>
#include <vector>

namespace lorvo {

namespace {

// One piece of a Qt date pattern: a run of one pattern letter, a quoted
// literal, or any other literal character.
struct Piece {
    QString text;
    bool isField = false;
};

// Joined in order, the pieces give back the pattern unchanged, which lets a caller drop some and
// keep the rest valid. A quoted literal keeps its quotes: "d 'de' MMMM" gives "d", " ", "'de'", "
// " and "MMMM". "AP" splits into the fields "A" and "P", which come together again when joined.
std::vector<Piece> piecesOf(const QString& pattern) {
    std::vector<Piece> pieces;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        qsizetype end = i + 1;
        bool field = false;
        if (c == u'\'') {
            while (end < pattern.size() && pattern[end] != u'\'') ++end;
            // An unclosed quote leaves `end` at the pattern's size already; the limit keeps the
            // step over the closing quote from passing it.
            end = std::min(end + 1, pattern.size());
        } else if (c.isLetter() && c.unicode() < 128) {
            while (end < pattern.size() && pattern[end] == c) ++end;
            field = true;
        }
        pieces.push_back({pattern.mid(i, end - i), field});
        i = end;
    }
    return pieces;
}

// A quoted space does not count, as its piece still holds the quotes. Marks such as "." and "/"
// stay with the field before them.
bool isSeparator(const Piece& piece) {
    return !piece.isField &&
           (piece.text == u" " || piece.text == u"," || piece.text == QChar(0x00A0) || piece.text == QChar(0x202F));
}

// Drops the fields `drop` picks, with the separators that tie them to their
// neighbours (after them, or before them at the end), and writes the rest
// through `rewrite`.
template <class Drop, class Rewrite> QString rewritten(const QString& pattern, Drop drop, Rewrite rewrite) {
    const std::vector<Piece> pieces = piecesOf(pattern);
    std::vector<Piece> kept;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].isField || !drop(pieces[i].text)) {
            kept.push_back(pieces[i]);
            continue;
        }
        // In "dddd, MMMM d, yyyy" the comma and space after "dddd" go with it, so the result
        // starts at the month.
        std::size_t next = i + 1;
        while (next < pieces.size() && isSeparator(pieces[next])) ++next;
        // Nothing follows the dropped field, so the separators already kept before it would
        // dangle: in "h:mm:ss AP t" the space after "AP" goes too.
        if (next == pieces.size()) {
            while (!kept.empty() && isSeparator(kept.back())) kept.pop_back();
        }
        // The loop's own increment then lands on `next`.
        i = next - 1;
    }
    QString result;
    for (const Piece& piece : kept) result += piece.isField ? rewrite(piece.text) : piece.text;
    return result;
}

// Rounds towards the earlier moment on both sides of 1970: -0.0005 seconds becomes -1 ms, where a
// bare cast would give 0 and, in UTC, the next day.
qint64 milliseconds(Date date) { return static_cast<qint64>(std::floor(date.unixSeconds() * 1000)); }

} // namespace

// The patterns are worked out once from `locale_`, which must stay declared before them, since
// members are initialised in declaration order.
LocaleHistoryCalendar::LocaleHistoryCalendar(const QLocale& locale, const QTimeZone& zone)
    : locale_(locale), zone_(zone), dayPattern_(abbreviatedDatePattern(locale_.dateFormat(QLocale::LongFormat))),
      secondsPattern_(withoutTimeZone(locale_.timeFormat(QLocale::LongFormat))),
      shortTimePattern_(locale_.timeFormat(QLocale::ShortFormat)),
      longDatePattern_(locale_.dateFormat(QLocale::LongFormat)) {}

LocaleHistoryCalendar LocaleHistoryCalendar::system() {
    return LocaleHistoryCalendar(QLocale::system(), QTimeZone::systemTimeZone());
}

// Only the run's length tells a weekday from a day of the month, so "dddd, d. MMMM yyyy" keeps its
// "d" and becomes "d. MMM yyyy".
QString LocaleHistoryCalendar::abbreviatedDatePattern(const QString& longDatePattern) {
    // Weekdays are "ddd" and "dddd" (the day of the month is "d" or "dd");
    // month names are "MMMM", abbreviated "MMM".
    return rewritten(
        longDatePattern, [](const QString& field) { return field[0] == u'd' && field.size() >= 3; },
        [](const QString& field) { return field[0] == u'M' && field.size() >= 4 ? QStringLiteral("MMM") : field; });
}

QString LocaleHistoryCalendar::withoutTimeZone(const QString& timePattern) {
    return rewritten(
        timePattern, [](const QString& field) { return field[0] == u't'; }, [](const QString& field) { return field; });
}

QString LocaleHistoryCalendar::format(Date date, const QString& pattern) const {
    return locale_.toString(QDateTime::fromMSecsSinceEpoch(milliseconds(date), zone_), pattern);
}

// Goes through the calendar date instead of subtracting hours, since a day may last 23 or 25
// hours. Where a clock change skips midnight, Qt gives the first moment that exists on that day.
Date LocaleHistoryCalendar::startOfDay(Date date) const {
    const QDate day = QDateTime::fromMSecsSinceEpoch(milliseconds(date), zone_).date();
    return Date::fromUnixSeconds(static_cast<double>(day.startOfDay(zone_).toSecsSinceEpoch()));
}

std::string LocaleHistoryCalendar::dayText(Date date) const { return format(date, dayPattern_).toStdString(); }

std::string LocaleHistoryCalendar::timeWithSeconds(Date date) const {
    return format(date, secondsPattern_).toStdString();
}

std::string LocaleHistoryCalendar::dateAndShortTime(Date date) const {
    return (format(date, dayPattern_) + QStringLiteral(", ") + format(date, shortTimePattern_)).toStdString();
}

// Takes the long pattern as the locale has it, so unlike dayText it keeps any weekday and the full
// month name.
std::string LocaleHistoryCalendar::fullDateAndTime(Date date) const {
    return (format(date, longDatePattern_) + QStringLiteral(", ") + format(date, secondsPattern_)).toStdString();
}

} // namespace lorvo
