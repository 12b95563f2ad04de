#pragma once
// The report's words untranslated, as the writers give them with no translation loaded.

#include "ReportContent.h"

namespace tovrel::test {

inline ReportTexts chineseReportTexts()
{
    ReportTexts t;
    t.DataTable = QStringLiteral("数据表");
    t.HorizontalName = QStringLiteral("横向表");
    t.VerticalName = QStringLiteral("竖向表");
    t.Opening = QStringLiteral("    开始");
    t.Closing = QStringLiteral("    结束");
    t.LowestMean = QStringLiteral("最小平均");
    t.HighestMean = QStringLiteral("最大平均");
    t.AndChannel = QStringLiteral("及通道");
    t.HighestMax = QStringLiteral("最大的最大值及通道");
    t.LowestMin = QStringLiteral("最小的最小值及通道");
    t.OverallMean = QStringLiteral("全均值");
    t.Channel = QStringLiteral("通道");
    t.Max = QStringLiteral("最大");
    t.Min = QStringLiteral("最小");
    t.Mean = QStringLiteral("平均");
    t.Time = QStringLiteral("时间");
    return t;
}

} // namespace tovrel::test
