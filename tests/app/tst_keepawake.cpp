// Keeping the machine awake is best effort: without an inhibitor it says so in one log line and
// the program goes on.
#include "KeepAwake.h"
#include "LogHandler.h"
#include "TestMain.h"

#include <QFile>

class KeepAwakeTest : public QObject
{
    Q_OBJECT

private slots:
    void neverFatalOneLineWhenUnavailable()
    {
        const QtMessageHandler previous = qInstallMessageHandler(messageHandler);
        bool active = false;
        {
            KeepAwake keepAwake;
            active = keepAwake.isActive();
        }
        qInstallMessageHandler(previous);

        QFile log(logFileName(QDate::currentDate()));
        const QStringList lines = log.open(QIODevice::ReadOnly | QIODevice::Text)
                                      ? QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                      : QStringList();
        QCOMPARE(lines.size(), active ? 0 : 1);
        if (!active)
            QVERIFY(lines.first().contains(QStringLiteral("keep-awake unavailable")));
    }
};

TOVREL_TEST_MAIN(KeepAwakeTest)
#include "tst_keepawake.moc"
