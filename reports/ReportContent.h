#pragma once
// ReportContent: what a verification report shows, whatever its file format. It keeps the
// writer's inputs, splits the kept channels into two unit groups, finds each segment's rows and
// computes the statistics and number texts. Both report writers hold one and lay its quantities
// out. Report rows are built from the samples when a writer asks for them, so an export holds no
// second copy of the samples however long the project.
//
// The words a report shows are translated in each writer's own context; a writer fills
// ReportTexts with its tr() and hands it to the functions that join words.

#include "Tool.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// How far a writer has come: the units it has written and the units of the whole report (rows of
// the xlsx writer, pages of the PDF writer). False stops the export: the writer's step fails and
// no file is left behind.
using ReportProgress = std::function<bool(qint64 done, qint64 total)>;

// One sample row of a report: its time text, its values in channel order and the same values
// split by unit group.
struct ReportRow
{
    QString Time; // "MM-dd hh:mm:ss.zzz"
    QList<double> Values;
    QList<double> Group1;
    QList<double> Group2;
};

struct ReportSegment
{
    QString Remark;
    QString StartText; // "yyyy-MM-dd hh:mm:ss"
    QString EndText;
    // The rows from the first at or after the start to the last at or before the end, both
    // included; -1 when no row lies in the segment.
    int FirstRow = -1;
    int LastRow = -1;
    int rowCount() const { return FirstRow < 0 ? 0 : LastRow - FirstRow + 1; }
};

struct ReportDevice
{
    QString Model;
    QString Serial;
    QString Kind; // the display text of the stored "串口", "网络" or "蓝牙"
    int Channels = 0;
};

// The vertical analysis of one unit group over one segment.
struct ReportVertical
{
    QStringList Labels; // one per channel of the group
    QList<QList<double>> Lines; // per channel: max, min, mean, max−mean, mean−min, max−min, σ
    QStringList Summary; // ten texts; all empty for a group without channels or rows
};

// The translated fixed words of a report. Texts about a unit group are whole phrases with "%1"
// where the quantity name goes, so each language places it where its grammar wants it.
struct ReportTexts
{
    QString Title, PrintTime, FrontSheet, ProjectName, ProjectTime, DeviceHeading;
    QStringList DeviceColumns; // five
    QString OverviewHeading, ChartHeading;
    QString DataTable, HorizontalName, VerticalName; // the last two with "%1"
    QString WorkDataTitle, WorkDataSheet;            // the sheet's with "%1" for the segment's number
    QString VerticalTitle, HorizontalTitle;          // with "%1"
    QString Opening, Closing, StartLabel, EndLabel;
    QString LowestMean, HighestMean; // with "%1"
    QString HighestMax, LowestMin, OverallMean;
    QString MaxLessMean, HighMeanLessMean, MeanLessMin, MeanLessLowMean;
    QString Channel, Max, MaxChannel, Min, MinChannel, Mean; // all but the first with "%1"
    QString MaxMinusMean, MeanMinusMin, MaxMinusMin, Deviation, Time;
    QString PagePrefix, PageMiddle, PageSuffix;
};

class ReportContent
{
public:
    static constexpr int TableCount = 5;
    enum Table { WorkData, Horizontal1, Vertical1, Horizontal2, Vertical2 };

    void SetData(int decimals, const QList<bool> &tableFlags, const Tool::Struct_Parameters &project,
                 const QList<Tool::Struct_ParametersData> &samples, const QList<QDateTime> &starts,
                 const QList<QDateTime> &ends, const QStringList &remarks, const QString &version);

    int decimals() const { return m_decimals; }
    const QString &version() const { return m_version; }
    const Tool::Struct_Parameters &project() const { return m_project; }
    bool tableChosen(int table) const { return table < m_flags.size() && m_flags.at(table); }
    int channelCount() const { return m_project.Channel.size(); }
    // The label, "(", the display unit and ")" of a kept channel.
    QString channelHead(int channel) const;
    QList<ReportDevice> devices() const;

    // Unit groups 0 and 1 (the Parts' groups 1 and 2).
    const QString &unit(int group) const { return m_units[group]; }
    const QString &quantityName(int group) const { return m_quantity[group]; }
    // For the tests; the writers reach the labels through vertical() and horizontalLine().
    const QStringList &groupLabels(int group) const { return m_labels[group]; }

    int rowCount() const { return m_samples.size(); }
    ReportRow row(int index) const;
    const QList<ReportSegment> &segments() const { return m_segments; }
    // Lines of a horizontal analysis run: the segment's rows, none for a group without channels.
    int horizontalLineCount(int group, int segment) const;
    // Channel lines of a vertical analysis run: the group's channels, none without rows.
    int verticalLineCount(int group, int segment) const;

    ReportVertical vertical(int group, int segment) const;
    // Time text, max, its channel, min, its channel, mean, max−mean, mean−min, max−min, σ.
    QStringList horizontalLine(int group, const ReportRow &row) const;

    // Fixed notation with the report's decimals; a number that rounds to zero has no minus sign.
    QString number(double value) const;
    QStringList numbers(const QList<double> &values) const;

    // A phrase of the texts with the group's quantity name in place of "%1".
    QString aboutGroup(const QString &phrase, int group) const { return phrase.arg(m_quantity[group]); }
    QStringList overview(const ReportTexts &texts) const;
    QStringList summaryLabels(int group, const ReportTexts &texts) const; // ten
    QStringList verticalHeads(int group, const ReportTexts &texts) const; // eight
    QStringList horizontalHeads(int group, const ReportTexts &texts) const; // ten
    QString openingText(int segment, const ReportTexts &texts) const;
    QString closingText(int segment, const ReportTexts &texts) const;

private:
    // The heads of the spreads and the deviation, which both analyses show after the mean.
    static QStringList spreadHeads(const ReportTexts &texts);
    void buildGroups();
    void findSegmentRows(const QList<QDateTime> &starts, const QList<QDateTime> &ends);

    int m_decimals = 2;
    QList<bool> m_flags;
    Tool::Struct_Parameters m_project;
    QList<Tool::Struct_ParametersData> m_samples;
    QString m_version;
    QString m_units[2];
    QString m_quantity[2];
    QStringList m_labels[2];
    QList<int> m_groupOf; // per kept channel: 0 or 1
    QList<ReportSegment> m_segments;
};
