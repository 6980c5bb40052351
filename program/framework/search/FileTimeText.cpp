// Formats file times for the results list.
#include "search/FileTimeText.h"

#include <QDateTime>
#include <QRegularExpression>

namespace mendo {

TFileTimeText::TFileTimeText()
    : m_locale(QLocale::system()), m_zone(QTimeZone::systemTimeZone()), m_dateFormat(m_locale.dateFormat(QLocale::ShortFormat)),
      // The long time without the zone's name ("t"), as the system's own file lists show it.
      m_timeFormat(
          m_locale.timeFormat(QLocale::LongFormat).remove(QRegularExpression(QStringLiteral("\\s*(?<![\\w'])t+(?![\\w'])"))).trimmed())
{
}

QString TFileTimeText::Text(qint64 millisecondsSinceEpoch) const
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch, m_zone);
    const QString date = m_locale.toString(time.date(), m_dateFormat);
    return time.time() == QTime(0, 0) ? date : date + ' ' + m_locale.toString(time.time(), m_timeFormat);
}

}  // namespace mendo
