#pragma once
// One sample of an on-line run on its way from the run to the pages and the CSV files: the time
// its scan began and one list of corrected values per project, in the order of the project's
// channel-table entries.

#include <QDateTime>
#include <QList>
#include <QMetaType>

struct Struct_OnLineSample
{
    QDateTime Time;
    QList<QList<double>> Values;
};
Q_DECLARE_METATYPE(Struct_OnLineSample)
