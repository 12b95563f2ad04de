// The run window's thread while another program holds the database across the run's planned
// start: one simulated SCPI logger at 250 ms, a child process holding the file with a write lock
// (or shutting readers out) from before the start until the logger has answered the scans of 15 s
// or 60 s. Each row prints the longest time the window's event loop went without running a 10 ms
// timer during the hold, the rows stored once the hold let go, and whether the stall stayed
// within 0.5 s; the exit code is 1 when a row went over it.
#include "HoldingProcess.h"
#include "RunWindow.h"
#include "ScriptedPrompt.h"
#include "StallWatch.h"
#include "TestMain.h"

#include <cstdio>

using namespace tovrel::test;

namespace {

constexpr qint64 StallBoundMs = 500;
constexpr int WaitMs = 240000;

struct Row
{
    const char *title;
    const char *begin;
    int heldScans;
};

// The longest stall during the hold, or -1 when the run did not get that far.
qint64 heldStart(const Row &row, int &stored)
{
    ScriptedPrompt prompt;
    prompt.answers << true;
    RunRig rig;
    RigLogger &logger = rig.addSole(scpiLogger(SimEndpoint::Link::Tcp, 0.25));
    Struct_System system = runSettings(rig, 2000, 0);
    RunWindow window;
    HoldingProcess hold(QStringLiteral(TOVREL_HOLD_CHILD), QLatin1String(row.begin));
    if (!hold.isHeld())
        return -1;
    StallWatch stalls;
    window.dialog.SetData(&system);
    if (!QTest::qWaitFor([&] { return logger.scans() >= row.heldScans; }, WaitMs))
        return -1;
    const qint64 longest = stalls.longestMs();
    hold.release();
    const int atRelease = logger.scans();
    QTest::qWaitFor([&] { return rig.rows(QStringLiteral("P1")).size() > atRelease; }, WaitMs);
    window.button()->click();
    QTest::qWaitFor([&] { return window.button()->text() == QStringLiteral("结束"); }, WaitMs);
    stored = rig.rows(QStringLiteral("P1")).size();
    return longest;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QList<Row> rows{{"write lock across the start, 15 s", "begin immediate", 60},
                          {"write lock across the start, 60 s", "begin immediate", 240},
                          {"readers shut out across the start, 15 s", "begin exclusive", 60}};
    std::printf("%-44s %14s %8s %s\n", "case", "longest stall", "stored", "result");
    bool within = true;
    for (const Row &row : rows) {
        int stored = 0;
        const qint64 stall = heldStart(row, stored);
        const bool ok = stall >= 0 && stall <= StallBoundMs;
        within = within && ok;
        std::printf("%-44s %11lld ms %8d %s\n", row.title, stall, stored,
                    ok ? "within 0.5 s" : stall < 0 ? "run did not sample" : "OVER 0.5 s");
        std::fflush(stdout);
    }
    return within ? 0 : 1;
}
