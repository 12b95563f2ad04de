#pragma once
// Reads a logger record file through a driver's OpenCSV, GetCSVData and CloseCSV, in the order the
// import page calls them, and keeps what came out.

#include "Collection.h"

#include <QDateTime>
#include <QStringList>

namespace tovrel::test {

struct RecordImport
{
    bool opened = false;
    bool complete = false; // every row read and the end reached without a failure
    QList<Struct_Channel> channels;
    QList<QDateTime> times;
    QList<QStringList> rows;

    RecordImport(Collection &driver, const QString &path)
    {
        opened = driver.OpenCSV(path, channels);
        if (opened) {
            for (int guard = 0; guard < 10000; ++guard) {
                QDateTime time;
                QStringList values;
                if (!driver.GetCSVData(time, values))
                    break;
                if (values.isEmpty()) {
                    complete = true;
                    break;
                }
                times << time;
                rows << values;
            }
        }
        driver.CloseCSV();
    }

    QList<quint32> numbers() const
    {
        QList<quint32> list;
        for (const Struct_Channel &channel : channels)
            list << channel.Number;
        return list;
    }
};

} // namespace tovrel::test
