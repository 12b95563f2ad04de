// VerificationReportExcel at the real row limit of a sheet: a work-data sheet one row too long
// fails the export before any file is written; one that fills the sheet exactly goes on. A
// million samples in memory make this case slow.
#include "ReportFixture.h"
#include "TestMain.h"
#include "VerificationReportExcel.h"

#include <QDir>
#include <QTemporaryDir>

using namespace tovrel::test;

namespace {

QList<Tool::Struct_ParametersData> manySamples(const Tool::Struct_Parameters &project, int count)
{
    QList<Tool::Struct_ParametersData> samples;
    samples.reserve(count);
    Tool::Struct_ParametersData sample;
    sample.Name = project.Name;
    sample.Data = QStringList{QStringLiteral("1")};
    const QDateTime base = reportBase();
    for (int r = 0; r < count; ++r) {
        sample.Time = base.addMSecs(qint64(r) * 100);
        samples.append(sample);
    }
    return samples;
}

} // namespace

class TestReportRowLimit : public QObject
{
    Q_OBJECT
private slots:
    void rowLimit();
};

void TestReportRowLimit::rowLimit()
{
    // A work-data sheet holds title, header, opening line, the rows and the closing line.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.xls"));
    Tool::Struct_Parameters project = reportProject(QStringLiteral("large"), {QStringLiteral("℃")});
    const QList<Tool::Struct_ParametersData> samples = manySamples(project, XlsxBook::MaxRow - 3);
    const QDateTime first = samples.first().Time;
    const QDateTime last = samples.last().Time;
    const QList<bool> flags{true, false, false, false, false};
    {
        VerificationReportExcel writer(path);
        writer.SetData(2, flags, project, samples, {first}, {last}, {QStringLiteral("a")}, QString());
        QCOMPARE(writer.sheetRows().first().second, XlsxBook::MaxRow + 1);
        QVERIFY(!writer.frontPage());
    }
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    {
        // One row less fits exactly: the export goes on (and is abandoned here).
        VerificationReportExcel writer(path);
        writer.SetData(2, flags, project, samples, {first}, {last.addMSecs(-100)}, {QStringLiteral("a")}, QString());
        QCOMPARE(writer.sheetRows().first().second, XlsxBook::MaxRow);
        QVERIFY(writer.frontPage());
    }
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TOVREL_TEST_MAIN(TestReportRowLimit)
#include "tst_reportrowlimit.moc"
