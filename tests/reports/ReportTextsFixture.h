/*
 * Builds a ReportTexts that holds the writers' built-in labels. Report tests can then compare
 * overview lines and sheet cells with fixed texts, and no translation has to be loaded.
 */
#pragma once
// The report's words untranslated, as the writers give them with no translation loaded.

#include "ReportContent.h"

namespace tovrel::test {

inline ReportTexts chineseReportTexts()
{
    ReportTexts t;
    t.DataTable = QStringLiteral("数据表");
    t.HorizontalName = QStringLiteral("%1横向表");
    t.VerticalName = QStringLiteral("%1竖向表");
    // The four leading spaces keep a gap after the segment's remark, as in the work sheet's start
    // cell 段1    开始.
    t.Opening = QStringLiteral("    开始");
    t.Closing = QStringLiteral("    结束");
    t.LowestMean = QStringLiteral("最小平均%1及通道");
    t.HighestMean = QStringLiteral("最大平均%1及通道");
    t.HighestMax = QStringLiteral("最大的最大值及通道");
    t.LowestMin = QStringLiteral("最小的最小值及通道");
    t.OverallMean = QStringLiteral("全均值");
    t.Channel = QStringLiteral("通道");
    t.Max = QStringLiteral("最大%1");
    t.MaxChannel = QStringLiteral("最大%1通道");
    t.Min = QStringLiteral("最小%1");
    t.MinChannel = QStringLiteral("最小%1通道");
    t.Mean = QStringLiteral("平均%1");
    t.Time = QStringLiteral("时间");
    return t;
}

} // namespace tovrel::test
