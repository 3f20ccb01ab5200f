// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/HistoryCalendar.h"

#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace lorvo {

// The user's calendar: days split at midnight of the given time zone, dates
// and times written in the given locale's words, order and digits.
class LocaleHistoryCalendar final : public HistoryCalendar {
public:
    LocaleHistoryCalendar(const QLocale& locale, const QTimeZone& zone);
    // The system's locale and time zone.
    static LocaleHistoryCalendar system();

    Date startOfDay(Date date) const override;
    std::string dayText(Date date) const override;
    std::string timeWithSeconds(Date date) const override;
    std::string dateAndShortTime(Date date) const override;
    std::string fullDateAndTime(Date date) const override;

    // The locale's long date pattern with the weekday left out and the month
    // name abbreviated: "dddd, MMMM d, yyyy" becomes "MMM d, yyyy".
    static QString abbreviatedDatePattern(const QString& longDatePattern);
    // A time pattern without its time-zone part: "h:mm:ss AP t" becomes "h:mm:ss AP".
    static QString withoutTimeZone(const QString& timePattern);

private:
    QString format(Date date, const QString& pattern) const;

    QLocale locale_;
    QTimeZone zone_;
    QString dayPattern_;
    QString secondsPattern_;
    QString shortTimePattern_;
    QString longDatePattern_;
};

} // namespace lorvo
