#pragma once
// Reads a logger record file through a driver's OpenCSV, GetCSVData and CloseCSV, in the order the
// import page calls them, and keeps what came out.

#include "Collection.h"

#include <QDateTime>
#include <QStringList>
#include <QtTest>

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

// The columns of a table of record files: the file, whether it opens, the channel numbers, the rows
// of values and whether the end was reached without a failure.
inline void addRecordFileColumns()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QList<quint32>>("numbers");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<bool>("complete");
}

// What an import read, against the current row of such a table.
inline void compareWithRow(const RecordImport &import)
{
    QFETCH(bool, opens);
    QFETCH(QList<quint32>, numbers);
    QFETCH(QList<QStringList>, rows);
    QFETCH(bool, complete);
    QCOMPARE(import.opened, opens);
    QCOMPARE(import.numbers(), numbers);
    QCOMPARE(import.rows, rows);
    QCOMPARE(import.complete, complete);
}

} // namespace tovrel::test
