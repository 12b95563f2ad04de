#pragma once
// Logger record files a test writes itself: into the scratch folder the test runs in, and rows
// ending with the line check some loggers add.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace tovrel::test {

// Writes `content` into a new file of the scratch folder and returns its path.
inline QString writeRecordFile(const QByteArray &content)
{
    static int serial = 0;
    const QString path = QStringLiteral("record-%1.csv").arg(++serial);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The row followed by the exclusive-or of its bytes as two lower-case hex digits.
inline QByteArray withLineCheck(const QByteArray &row)
{
    quint8 check = 0;
    for (char c : row)
        check ^= quint8(c);
    return row + QByteArray::number(check, 16).rightJustified(2, '0');
}

} // namespace tovrel::test
