#pragma once
// SampleTable: the report page's simple export of a project's samples as an xlsx table (under the
// ".xls" name the page asks for): seven head rows with the project, a row of channel heads, then
// one row per sample in time order with the checked channels' values as numbers in the program's
// decimals. Samples whose value count is not the project's channel count are left out, as the
// chart leaves them out. The file appears only when it was written whole.

#include "Tool.h"
#include "XlsxBook.h"

#include <QDateTime>
#include <QStringList>

class SampleTable
{
public:
    // flags: one per channel of project, true for a channel the table shows.
    SampleTable(const Tool::Struct_Parameters &project, const QList<bool> &flags, int decimals);

    // Only samples from begin to end: the table ends at the first sample after end.
    void setRange(const QDateTime &begin, const QDateTime &end);
    // headLabels: the labels of the seven head rows; time: the head of the time column.
    bool write(const QString &path, const QList<Tool::Struct_ParametersData> &samples,
               const QStringList &headLabels, const QString &time);

private:
    bool start(const QString &path);
    bool writeHead(const QStringList &labels, const QString &time);
    bool writeSamples(const QList<Tool::Struct_ParametersData> &samples);

    const Tool::Struct_Parameters Project;
    const QList<bool> Flags;
    const int Decimals;
    bool Ranged = false;
    QDateTime Begin;
    QDateTime End;
    XlsxBook Book;
    XlsxBook::Format Text = nullptr;
    XlsxBook::Format Number = nullptr;
};
