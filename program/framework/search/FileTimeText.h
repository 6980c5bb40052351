// File times as the results list shows them: the system's short date and long time, in the local zone.
#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace mendo {

// Takes the locale, the zone and the formats once: asking the system for each cell would consult its
// time-zone file every time.
class TFileTimeText {
public:
    TFileTimeText();
    // The short date, a blank and the long time (without the zone's name); the date alone at midnight.
    QString Text(qint64 millisecondsSinceEpoch) const;

private:
    QLocale m_locale;
    QTimeZone m_zone;
    QString m_dateFormat;
    QString m_timeFormat;
};

}  // namespace mendo
