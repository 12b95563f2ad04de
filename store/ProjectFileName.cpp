#include "ProjectFileName.h"

#include <QFile>

namespace {

const QString DayFormat = QStringLiteral("yyyy-MM-dd");
// The longest name of a file in a folder, on every file system the program writes to.
constexpr int NameLimit = 255;

bool forbidden(QChar c)
{
    return c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c);
}

} // namespace

namespace ProjectFileName {

QString dayFile(const QString &project, const QDate &day)
{
    QString name = project;
    for (QChar &c : name) {
        if (forbidden(c))
            c = QLatin1Char('_');
    }
    return name + QLatin1Char('-') + day.toString(DayFormat) + QStringLiteral(".csv");
}

bool fits(const QString &project)
{
    // Every day of a four-digit year writes as many characters, all of them ASCII.
    const QString longest = dayFile(project, QDate(9999, 12, 31));
#ifdef Q_OS_WIN
    return longest.size() <= NameLimit;
#else
    return QFile::encodeName(longest).size() <= NameLimit;
#endif
}

} // namespace ProjectFileName
