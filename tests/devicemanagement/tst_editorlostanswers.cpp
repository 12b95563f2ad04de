// The coefficient editor's 设置参数 of three rows of a VQ20-RTD-V2, with one answer lost, or one
// answer 3.5 s late, at each of its requests in turn: a try of the same question takes the lost
// answer's place, the editor says "设置成功！", and the logger ends holding exactly what it holds
// after the same 设置参数 without the fault, every row its typed value and every other field and
// channel what it held, to the bit. The opening of the link asks once, as every opening does: a
// lost answer there ends 设置参数 before anything is written, and the editor says so.
#include "ChannelConfigSet.h"
#include "CollectionVQ20_All_V2.h"
#include "LoggerRig.h"
#include "LostAnswer.h"
#include "QTableWidgetL.h"
#include "ScpiSeeds.h"
#include "Struct_System.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <QPushButton>

using namespace tovrel::test;

namespace {

const QString Model = QStringLiteral("VQ20-RTD-V2");
const QString SetDone = QStringLiteral("设置成功！");
constexpr int Rows = 3;

struct Outcome
{
    QString said;      // what the editor said at the end of 设置参数
    QByteArray before; // everything the logger held before
    QByteArray held;   // everything the logger holds afterwards
    int requests = 0;  // the requests 设置参数 made
    QString faultedAt; // the request that lost its answer
};

// Opens the editor on channels 1 to 3 of a seeded logger, types a coefficient into each row and
// presses 设置参数, the fault armed at request `at` of it.
Outcome setRows(LostAnswer fault, int at)
{
    auto state = ScpiSim::newState(Model);
    {
        // Numbers of more digits than the family writes, a negative zero, channels open and closed.
        QMutexLocker lock(&state->mutex);
        for (int i = 0; i < state->channels.size(); ++i) {
            ScpiSimChannel &c = state->channels[i];
            c.open = i < Rows || i % 2 == 1;
            c.gain = 1.000123 + 0.5 * i;
            c.offset = i == 0 ? -0.0 : -0.034 * i;
            c.rtdCoefficients = {100.567 + i, 3.9083e-3, -5.775e-7, -4.183e-12, 1.234567890123e-3 * i, -0.0};
        }
    }
    LoggerRig<CollectionVQ20_RTD_V2, ScpiSimProtocol> rig(ScpiSim::create(Model, state), Model, state->identity,
                                                          QString::fromUtf8(Vocabulary::Slow));
    Struct_System system;
    system.Switch_ChannelConfig = true;
    ChannelConfigSet dialog;
    const int opened = rig.prompt.shown.size();
    dialog.SetDevice(&system, &rig.driver, rig.device(),
                     rig.channels(Rows, Vocabulary::Platinum, QString::fromLatin1(Vocabulary::PlatinumCvd)));
    Outcome outcome;
    if (nextShown(rig.prompt, opened) != QStringLiteral("获取参数成功！"))
        return outcome;
    auto *table = dialog.findChild<QTableWidgetL *>(QStringLiteral("tableWidget"));
    for (int row = 0; row < Rows; ++row)
        table->item(row, 3)->setText(QStringLiteral("3.9%1E-3").arg(row + 1));
    const auto held = [&state] {
        QMutexLocker lock(&state->mutex);
        QByteArray bytes;
        for (const ScpiSimChannel &channel : qAsConst(state->channels))
            bytes += scpiChannelBits(channel) + '|';
        return bytes;
    };
    outcome.before = held();
    const int first = rig.requestCount();
    loseAnswerAt(*rig.peer.endpoint, at, fault);
    rig.prompt.answers << true;
    const int before = rig.prompt.shown.size();
    dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->click();
    // A question first, then the outcome.
    outcome.said = nextShown(rig.prompt, before + 1, 120000);
    outcome.held = held();
    const QList<SimLogEntry> log = rig.peer.endpoint->log();
    outcome.requests = log.size() - first;
    if (fault != LostAnswer::None)
        outcome.faultedAt = QString::fromLatin1(log.value(first + at).request.trimmed());
    return outcome;
}

} // namespace

Q_DECLARE_METATYPE(LostAnswer)

class EditorLostAnswersTest : public QObject
{
    Q_OBJECT
private slots:
    void setSweep_data()
    {
        QTest::addColumn<LostAnswer>("fault");
        QTest::newRow("lost") << LostAnswer::Lost;
        QTest::newRow("late") << LostAnswer::Late;
    }
    void setSweep()
    {
        QFETCH(LostAnswer, fault);
        const Outcome plain = setRows(LostAnswer::None, 0);
        QCOMPARE(plain.said, SetDone);
        QVERIFY(plain.requests > Rows);
        qInfo("设置参数 of %d rows: %d requests", Rows, plain.requests);
        QStringList failed;
        for (int at = 0; at < plain.requests; ++at) {
            const Outcome faulted = setRows(fault, at);
            const bool opening =
                faulted.faultedAt.startsWith(QLatin1String("SYST:KLOC")) || faulted.faultedAt == QLatin1String("*IDN?");
            if (opening && !faulted.said.isEmpty() && faulted.said != SetDone && faulted.held == faulted.before)
                continue;
            if (faulted.said != SetDone || faulted.held != plain.held)
                failed << QStringLiteral("request %1 (%2): said \"%3\"%4")
                              .arg(at)
                              .arg(faulted.faultedAt, faulted.said,
                                   faulted.held == plain.held ? QString()
                                                              : QStringLiteral(", the logger holds other bytes"));
        }
        for (const QString &line : qAsConst(failed))
            qWarning().noquote() << line;
        QVERIFY2(failed.isEmpty(),
                 qPrintable(QStringLiteral("%1 of %2 requests (each above)").arg(failed.size()).arg(plain.requests)));
    }

private:
    // The simulator needs no time to take a channel state or a gain.
    const ScopedPacing pauses = ScopedPacing::noScpiPauses();
};

TOVREL_TEST_MAIN(EditorLostAnswersTest)
#include "tst_editorlostanswers.moc"
