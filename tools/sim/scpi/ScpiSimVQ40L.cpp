// The simulated VQ40-L card logger: up to 12 boards of 8 channels, channel (b, n) kept at
// position (b - 1) × 8 + n - 1 of the state's 96 channels. Board presence and kinds are the
// logger-wide settings "boards" and "boardTypes" (codes 0 RTD, 1 NTC, 2 TC), which tests change.
#include "ScpiSimChannelSettings.h"

namespace ScpiSim {

namespace {
constexpr int Boards = 12;
constexpr int PerBoard = 8;

QStringList boardStates(const ScpiSimState &state)
{
    return state.settings.value(QStringLiteral("boards"), QStringLiteral("1,1,0,1,0,0,0,0,0,0,0,0"))
        .split(QLatin1Char(','));
}

QString boardTypes(const ScpiSimState &state)
{
    return state.settings.value(QStringLiteral("boardTypes"), QStringLiteral("1,0,2,2,1,1,1,1,1,1,1,1"));
}

bool present(const ScpiSimState &state, int board)
{
    return boardStates(state).value(board - 1) == QLatin1String("1");
}

// "HEAD:BOARDb?(@n)" and "HEAD:BOARDb v,(@n)": the one channel n of board b; "(@1:8)": all eight.
ScpiSimSettings::Resolver onBoard(int board)
{
    return [board](ScpiSimState &state, const ScpiRequest &request) {
        QList<ScpiSimChannel *> channels;
        if (!present(state, board))
            return channels;
        const int first = (board - 1) * PerBoard;
        if (request.argument.endsWith(QLatin1String("(@1:8)"))) {
            for (int n = 0; n < PerBoard; ++n)
                channels << &state.channels[first + n];
        } else if (request.channels.size() == 1 && request.channels.first() >= 1 &&
                   request.channels.first() <= PerBoard) {
            channels << &state.channels[first + request.channels.first() - 1];
        }
        return channels;
    };
}

// Queries of an absent board say so.
ScpiHandler boardQuery(int board, const QString &key, const QString &fallback)
{
    const ScpiHandler inner = ScpiSimSettings::query(key, fallback, onBoard(board));
    return [board, inner](ScpiSimState &state, const ScpiRequest &request) {
        return present(state, board) ? inner(state, request) : QStringLiteral("NO BOARD");
    };
}

int highestRange(const ScpiSimState &state, int board)
{
    return boardTypes(state).split(QLatin1Char(',')).value(board - 1) == QLatin1String("2") ? 3 : 2;
}

void addBoard(ScpiCommandTable &table, int b)
{
    using namespace ScpiSimSettings;
    const QString suffix = QStringLiteral(":BOARD") + QString::number(b);
    const auto both = [&](const QString &head, const QString &key, const QString &fallback, ScpiHandler set) {
        table[head + suffix + QLatin1Char('?')] = boardQuery(b, key, fallback);
        table[head + suffix] = std::move(set);
    };
    both(QStringLiteral("ROUT:CHAN:STAT"), QStringLiteral("state"), QStringLiteral("0"),
         codeSetting(QStringLiteral("state"), 0, 1, onBoard(b)));
    both(QStringLiteral("TEMP:VOLT"), QStringLiteral("volt"), QStringLiteral("0"),
         codeSetting(QStringLiteral("volt"), 0, 1, onBoard(b)));
    both(QStringLiteral("WIRE"), QStringLiteral("wire"), QStringLiteral("4"),
         codeSetting(QStringLiteral("wire"), 2, 5, onBoard(b)));
    const ScpiHandler ranges = [b](ScpiSimState &state, const ScpiRequest &request) {
        return codeSetting(QStringLiteral("range"), 0, highestRange(state, b), onBoard(b))(state, request);
    };
    both(QStringLiteral("TEMP:TYPE"), QStringLiteral("range"), QStringLiteral("0"), ranges);
    both(QStringLiteral("TEMP:COEF"), QStringLiteral("coef"), noCoefficients(),
         coefficientSetting(QStringLiteral("coef"), onBoard(b)));
    // Gains and offsets print with six decimals.
    both(QStringLiteral("CALC:SCAL:GAIN"), QStringLiteral("gain"), QStringLiteral("1.000000"),
         numberSetting(QStringLiteral("gain"), onBoard(b), {'f', 6}));
    both(QStringLiteral("CALC:SCAL:OFFS"), QStringLiteral("offset"), QStringLiteral("0.000000"),
         numberSetting(QStringLiteral("offset"), onBoard(b), {'f', 6}));
    // Every board setting with a "," before the list; numbers in the forms the logger is written in.
    for (const char *head : {"ROUT:CHAN:STAT", "TEMP:VOLT", "WIRE", "TEMP:TYPE"})
        writtenIn(table, QLatin1String(head) + suffix, {});
    writtenIn(table, QStringLiteral("TEMP:COEF") + suffix, {true, 'e', 10});
    for (const char *head : {"CALC:SCAL:GAIN", "CALC:SCAL:OFFS"})
        writtenIn(table, QLatin1String(head) + suffix, {true, 'g', 6});
}
} // namespace

ScpiCommandTable vq40lCommands()
{
    ScpiCommandTable table = vq20Commands();
    table[QStringLiteral("ROUT:CHAN:STAT?")] = [](ScpiSimState &state, const ScpiRequest &) {
        return boardStates(state).join(QLatin1Char(','));
    };
    table[QStringLiteral("TYPE:BOARD?")] = [](ScpiSimState &state, const ScpiRequest &) {
        return boardTypes(state);
    };
    table[QStringLiteral("REAL:STAT")] = [](ScpiSimState &state, const ScpiRequest &request) {
        if (request.argument != QLatin1String("0") && request.argument != QLatin1String("1"))
            return error();
        state.settings[QStringLiteral("real")] = request.argument;
        return ok();
    };
    // The latest values of the channels that are on, board by board, while real-time mode is on.
    table[QStringLiteral("DATA?")] = [](ScpiSimState &state, const ScpiRequest &) {
        if (state.settings.value(QStringLiteral("real")) != QLatin1String("1"))
            return error();
        QStringList fields;
        for (const ScpiSimChannel &channel : state.channels) {
            if (channel.settings.value(QStringLiteral("state")) == QLatin1String("1"))
                fields << QString::number(channel.value, 'g', 12);
        }
        return fields.isEmpty() ? error() : fields.join(QLatin1Char(','));
    };
    for (int b = 1; b <= Boards; ++b)
        addBoard(table, b);
    return table;
}

} // namespace ScpiSim
