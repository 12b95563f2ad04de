// A run killed in the middle of sampling (SIGKILL, no chance to clean up): the database is whole
// and holds every sample the logger was scanned for, but at most the one in flight.
#include "RunRig.h"
#include "TestMain.h"

#include <QProcess>
#include <QSqlQuery>

using namespace tovrel::test;

class OnlineRunKillTest : public QObject
{
    Q_OBJECT
private slots:
    void killed()
    {
        ScratchDatabase database;
        QVERIFY(database.isReady());
        std::unique_ptr<RigLogger> logger = scpiLogger(SimEndpoint::Link::Tcp, 0.1);
        QProcess child;
        child.setWorkingDirectory(QDir::currentPath());
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(TOVREL_RUN_CHILD),
                    {QString::number(logger->endpoint->port()), logger->record.Serial});
        QVERIFY(child.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(logger->scans() >= 20, 30000);
        QTest::qWait(1500);
        child.kill();
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QTest::qWait(200);
        const int scans = logger->scans();

        QSqlQuery check(QStringLiteral("PRAGMA integrity_check"));
        QVERIFY(check.next());
        QCOMPARE(check.value(0).toString(), QString("ok"));
        QList<Tool::Struct_ParametersData> p1;
        QList<Tool::Struct_ParametersData> p2;
        QVERIFY(Tool::getParametersData(p1, "P1"));
        QVERIFY(Tool::getParametersData(p2, "P2"));
        QCOMPARE(p1.size(), p2.size());
        QVERIFY2(p1.size() >= scans - 1 && p1.size() <= scans,
                 qPrintable(QString("%1 rows, %2 scans").arg(p1.size()).arg(scans)));
    }
};

TOVREL_TEST_MAIN(OnlineRunKillTest)
#include "tst_onlinerunkill.moc"
