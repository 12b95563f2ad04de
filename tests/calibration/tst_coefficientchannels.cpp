// Coefficient INI files tied to their channels by number. A file as the calibration export writes
// it (with the channels' numbers), as the older writers write it (entries only, placed row by row),
// and one where an older writer rewrote the entries of a file that still holds the numbers of an
// earlier export, each imported into the coefficient editor of a logger whose rows are not the
// first channels of its list, and written with "设置参数": every channel holds what the file's form
// puts there, every other channel of the simulated logger keeps every bit, and every message the
// editor shows is true. Random loggers, subsets and forms besides, imported into the editor alone.
#include "ChannelConfigSet.h"
#include "CoefficientIni.h"
#include "CollectionRegistry.h"
#include "CollectionVQ40_N.h"
#include "DriverRig.h"
#include "LoggerRig.h"
#include "ModbusPacing.h"
#include "ModbusSimModels.h"
#include "OnWorker.h"
#include "PlainModbusSim.h"
#include "ScopedPacing.h"
#include "ScpiSim.h"
#include "ScratchDatabase.h"
#include "ScriptedPrompt.h"
#include "Struct_System.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTableWidget>
#include <QTextCodec>
#include <QtTest>

using namespace tovrel::test;

namespace {

const QString Key = QStringLiteral("2026-12-13 08:00:00");
const QString Unplaced = QStringLiteral("文件中以下通道在本表中没有对应的通道，其系数未导入：");

enum class Form {
    Numbered,    // as the calibration export writes it
    EntriesOnly, // as the older writers write it
    Stale,       // an older writer's entries over a file with the numbers of an earlier, larger export
    StaleAsMany, // the same over the numbers of an earlier export of as many channels
};

// A logger of the table: its simulator (made the same way every time, so that a twin can be made)
// and everything it keeps as bytes.
struct Simulated
{
    std::unique_ptr<SimProtocol> protocol;
    std::function<QByteArray()> held;
};
using Maker = std::function<Simulated()>;

QByteArray bitsOf(double value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

QByteArray flatRegisters(const ModbusSimProtocol &sim)
{
    return sim.bytes(0, 0x10000);
}

// A VQ30 with channels 2 and 3 enabled; every channel with coefficients and a correction of its own.
Simulated vq30()
{
    std::unique_ptr<Vq30Sim> sim = ModbusSim::vq30();
    for (int channel = 1; channel <= 26; ++channel) {
        sim->setBlock(channel, {9.25e-4f * channel, 2.375e-4f, -1.5e-7f * channel, 6.1e-8f});
        sim->setBlock(channel, {1.0f + channel / 1024.0f, -0.03125f * channel});
    }
    sim->setChannelMask(0b110);
    Vq30Sim *kept = sim.get();
    return {std::move(sim), [kept] {
                QByteArray bytes = flatRegisters(*kept);
                for (int channel = 1; channel <= 26; ++channel) {
                    for (int registers : {8, 4}) {
                        for (float value : kept->block(channel, registers))
                            bytes += QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
                    }
                }
                return bytes;
            }};
}

// Every channel of a SCPI logger: set-up, numbers to the bit, further settings.
Simulated scpi(const QString &model, const std::function<void(ScpiSimState &)> &seed)
{
    auto state = ScpiSim::newState(model);
    seed(*state);
    return {
        ScpiSim::create(model, state), [state] {
            QMutexLocker lock(&state->mutex);
            QByteArray bytes;
            for (const ScpiSimChannel &c : qAsConst(state->channels)) {
                bytes += QByteArray::number(c.open) + QByteArray::number(c.wire) +
                         QByteArray::number(c.ntcType) + QByteArray::number(c.rtdType) + ':';
                for (double value : QVector<double>{c.gain, c.offset} + c.ntcCoefficients + c.rtdCoefficients)
                    bytes += bitsOf(value);
                for (auto it = c.settings.cbegin(); it != c.settings.cend(); ++it)
                    bytes += it.key().toUtf8() + '=' + it.value().toUtf8() + ';';
            }
            return bytes;
        }};
}

// Numbers a float does not keep and negative zeros, different on every channel.
void seedChannels(ScpiSimState &state, const QList<int> &open)
{
    for (int i = 0; i < state.channels.size(); ++i) {
        ScpiSimChannel &channel = state.channels[i];
        channel.open = open.contains(i);
        channel.gain = 1.0 + (i + 1) * 1.234567890123e-5;
        channel.offset = i % 2 ? -0.0 : 12345.678901 + i;
        channel.ntcCoefficients = {1.1e-3 + i * 1e-9, 2.3e-4 - i * 1e-10, -0.0, 9.87654321012e-8 * (i + 1)};
        channel.rtdCoefficients = {3.9083e-3 + i * 1e-11, -5.775e-7, -4.183e-12, 100.0 + i / 7.0, 0.0, 0.0};
    }
}

// A VQ20-NTC-V2 with channels 1, 4 and 5 open, the others closed.
Simulated scpiClosed()
{
    return scpi(QStringLiteral("VQ20-NTC-V2"), [](ScpiSimState &state) { seedChannels(state, {0, 3, 4}); });
}

// A VQ40-L with thermistor boards in slots 1 and 3, slot 2 empty; channels 101, 102, 301 and 302
// open.
Simulated vq40l()
{
    return scpi(QStringLiteral("VQ40-L"), [](ScpiSimState &state) {
        state.settings.insert(QStringLiteral("boards"), QStringLiteral("1,0,1,0,0,0,0,0,0,0,0,0"));
        state.settings.insert(QStringLiteral("boardTypes"), QStringLiteral("1,1,1,1,1,1,1,1,1,1,1,1"));
        seedChannels(state, {0, 1, 16, 17});
        for (int index : {0, 1, 16, 17})
            state.channels[index].settings.insert(QStringLiteral("state"), QStringLiteral("1"));
    });
}

Simulated modbus(std::unique_ptr<ModbusSimProtocol> sim)
{
    ModbusSimProtocol *kept = sim.get();
    return {std::move(sim), [kept] { return flatRegisters(*kept); }};
}

// A VQ40-N with thermistor cards in slots 1 and 3, slot 2 empty, as this program leaves one: each
// channel's block ends with the two floats the family writes there (after two, four or six
// doubles, by the channel's function), which a write of some of its coefficients keeps as held.
Simulated vq40n()
{
    auto sim = ModbusSim::vq40n();
    ModbusSim::setVq40Cards(*sim, {{0, 1}, {2, 1}});
    const QByteArray ends =
        QByteArray::fromHex((Collection::FloatToHex(-100.0f) + Collection::FloatToHex(700.0f)).toLatin1());
    for (int card : {0, 2}) {
        for (int position = 0; position < 8; ++position) {
            const int block =
                Vq40NRegister::CoefficientBlocks + Vq40NRegister::CardStride * card + 28 * position;
            for (int doubles : {2, 4, 6})
                sim->setBytes(quint16(block + 4 * doubles), ends);
        }
    }
    return modbus(std::move(sim));
}

// A VQ90-RTD with channels 001 and 103 on; every coefficient block holds numbers of its own.
Simulated vq90()
{
    auto sim = ModbusSim::vq90(true);
    sim->setBytes(0x0003, QByteArray::fromHex("09000000"));
    for (quint16 reg = 0x00C1; reg < 0x00D9 + 20 * 24; reg += 4)
        sim->setDouble(reg, 1.0 + reg / 4096.0);
    return modbus(std::move(sim));
}

struct Logger
{
    QString model;
    Maker make;
    QStringList rows; // the channels the logger reports open: the editor's rows
    QString function; // the thermistor function the rows are set up with; empty: as reported
};

// A calibration record of channel `number` (as a record names it) with coefficients of its own.
Tool::Struct_CalibrationData record(const QString &number)
{
    const double n = number.toInt();
    const auto text = [n](double base) { return QString::number(base * (1.0 + n / 977.0), 'E', 10); };
    Tool::Struct_CalibrationData r;
    r.Name = Key;
    r.Number = number;
    r.A = text(1.25e-3), r.B = text(2.5e-4), r.C = text(-3.0e-7), r.D = text(4.0e-8);
    r.R0 = text(100.0), r.A4 = text(5.0e-5), r.B4 = text(-6.0e-6);
    return r;
}

QList<Tool::Struct_CalibrationData> records(const QStringList &numbers)
{
    QList<Tool::Struct_CalibrationData> list;
    for (const QString &number : numbers)
        list << record(number);
    return list;
}

// The ten keys as the older writers set them, one entry per record; other keys stay.
void writeEntriesOnly(const QString &path, const QList<Tool::Struct_CalibrationData> &list)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.setIniCodec(QTextCodec::codecForName("UTF-8"));
    QList<QStringList> lists;
    for (int k = 0; k < 10; ++k)
        lists << QStringList();
    for (const Tool::Struct_CalibrationData &r : list) {
        const QStringList entries{r.A, r.B, r.C, r.D, r.R0, r.A4, r.B4, "1", "0", r.Name};
        for (int k = 0; k < 10; ++k)
            lists[k] << entries.at(k);
    }
    const char *const keys[] = {"A_C0",  "B_C1",  "C_C2",   "D_C3",   "R0_C4",
                                "A4_C5", "B4_C6", "Mx_B_M", "Mx_B_B", "Name"};
    for (int k = 0; k < 10; ++k)
        ini.setValue(QStringLiteral("Standardizer/") + QLatin1String(keys[k]), lists.at(k));
}

void writeForm(Form form, const QString &path, const QStringList &exported, const QStringList &earlier,
               const QStringList &refused = {})
{
    QFile::remove(path);
    if (form == Form::Numbered) {
        QVERIFY(CoefficientIni::Write(path, records(exported), refused));
    } else {
        if (form != Form::EntriesOnly)
            QVERIFY(CoefficientIni::Write(path, records(earlier)));
        writeEntriesOnly(path, records(exported));
    }
}

// The record each row gets from the file: by number, or entry i into row i.
QList<int> placedRecords(Form form, const QStringList &rows, const QStringList &exported,
                         QStringList &unplaced)
{
    QList<int> placed;
    for (int row = 0; row < rows.size(); ++row) {
        int index = -1;
        if (form != Form::Numbered)
            index = row < exported.size() ? row : -1;
        for (int i = 0; form == Form::Numbered && i < exported.size(); ++i) {
            if (exported.at(i).toUInt() == rows.at(row).toUInt())
                index = i;
        }
        placed << index;
    }
    for (const QString &number : exported) {
        const bool hasRow = std::any_of(rows.cbegin(), rows.cend(), [&number](const QString &row) {
            return row.toUInt() == number.toUInt();
        });
        if (form == Form::Numbered && !hasRow)
            unplaced << number;
    }
    return placed;
}

QString Struct_Channel::*const ChannelFields[] = {
    &Struct_Channel::A,  &Struct_Channel::B,  &Struct_Channel::C, &Struct_Channel::D,
    &Struct_Channel::R0, &Struct_Channel::A4, &Struct_Channel::B4};

void applyRecord(Struct_Channel &channel, const Tool::Struct_CalibrationData &r)
{
    channel.A = r.A, channel.B = r.B, channel.C = r.C, channel.D = r.D;
    channel.R0 = r.R0, channel.A4 = r.A4, channel.B4 = r.B4;
    channel.Offset_M = 1.0f;
    channel.Offset_B = 0.0f;
}

// A driver of the model on a served simulator, called on a worker thread.
struct Talk
{
    Talk(const QString &model, std::unique_ptr<SimProtocol> made)
        : peer(std::move(made), SimEndpoint::Link::Tcp)
        , driver(CollectionRegistry::instance().create(model))
    {
    }
    template<class F> bool session(F work)
    {
        return onWorker([this, work] {
            QString result;
            const bool opened = peer.open(*driver, result);
            const bool done = opened && work(*driver);
            driver->Close();
            return done;
        });
    }
    Served<SimProtocol> peer;
    std::unique_ptr<Collection> driver;
};

QStringList numbersOf(const QList<Struct_Channel> &channels)
{
    QStringList numbers;
    for (const Struct_Channel &channel : channels)
        numbers << QString::number(channel.Number);
    return numbers;
}

void addLoggers(const char *form, Form kind, const QList<QPair<Logger, QList<QStringList>>> &loggers)
{
    for (const auto &logger : loggers) {
        for (const QStringList &exported : logger.second) {
            // The earlier export: every channel of the table's subsets, and two more.
            QStringList earlier = exported;
            for (const QStringList &other : logger.second) {
                for (const QString &number : other) {
                    if (!earlier.contains(number))
                        earlier << number;
                }
            }
            earlier << QStringLiteral("7") << QStringLiteral("8");
            // As many channels, other ones or in another order.
            if (kind == Form::StaleAsMany) {
                earlier = exported.size() > 1
                              ? QStringList{exported.last()} + exported.mid(0, exported.size() - 1)
                              : QStringList{QStringLiteral("7")};
            }
            QTest::newRow(qPrintable(
                QStringLiteral("%1, %2, exported %3")
                    .arg(QLatin1String(form), logger.first.model, exported.join(QLatin1Char(' ')))))
                << kind << logger.first << exported << earlier;
        }
    }
}

} // namespace
Q_DECLARE_METATYPE(Logger)
Q_DECLARE_METATYPE(Form)

class CoefficientChannelsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The pauses are for real instruments.
        changePacing([](Pacing &p) {
            p.channelStatePauseMs = p.gainPauseMs = p.scpiRetryPauseMs = p.retryPauseMs = p.settlePauseMs = 0;
        });
        changePacing([](ModbusPacing &p) { p.cardRetryPauseMs = p.codeWritePauseMs = 0; });
    }

    void importedOntoItsChannels_data()
    {
        QTest::addColumn<Form>("form");
        QTest::addColumn<Logger>("logger");
        QTest::addColumn<QStringList>("exported"); // the records' numbers, in result-list order
        QTest::addColumn<QStringList>("earlier");  // of the export whose numbers a stale file holds
        const QList<QPair<Logger, QList<QStringList>>> loggers{
            {{"VQ30", vq30, {"2", "3"}, "R(T)"}, {{"2", "3"}, {"3"}, {"2", "3", "5"}}},
            {{"VQ20-NTC-V2", scpiClosed, {"1", "4", "5"}}, {{"4", "5"}, {"1", "5"}, {"5", "6"}}},
            {{"VQ40-N", vq40n, {}}, {{"301", "302"}, {"101", "302"}, {"201", "301"}}},
            {{"VQ40-L", vq40l, {"101", "102", "301", "302"}},
             {{"301", "302"}, {"102", "301"}, {"201", "302"}}},
            {{"VQ90-RTD", vq90, {"1", "103"}}, {{"1", "103"}, {"103"}, {"1", "102", "103"}}},
        };
        addLoggers("numbered", Form::Numbered, loggers);
        addLoggers("entries only", Form::EntriesOnly, loggers);
        addLoggers("stale numbers", Form::Stale, loggers);
        addLoggers("stale numbers of as many", Form::StaleAsMany, loggers);
    }
    void importedOntoItsChannels()
    {
        QFETCH(Form, form);
        QFETCH(Logger, logger);
        QFETCH(QStringList, exported);
        QFETCH(QStringList, earlier);
        ScratchDatabase database;
        ScriptedPrompt prompt;
        Simulated simulated = logger.make();
        const std::function<QByteArray()> held = simulated.held;
        Talk editorTalk(logger.model, std::move(simulated.protocol));
        QList<Struct_Channel> rows;
        QVERIFY(editorTalk.session([&rows](Collection &driver) { return driver.GetChannel(rows); }));
        if (!logger.rows.isEmpty())
            QCOMPARE(numbersOf(rows), logger.rows);
        else // the VQ40-N reports the channels of its cards: the first card's, then the third's
            QVERIFY(numbersOf(rows).contains(QStringLiteral("301")));
        const QStringList rowNumbers = numbersOf(rows);
        for (Struct_Channel &row : rows) {
            if (!logger.function.isEmpty())
                row.Type = Vocabulary::Thermistor, row.Range = logger.function;
        }

        const QString path = QDir::current().absoluteFilePath(QStringLiteral("channels.ini"));
        writeForm(form, path, exported, earlier);
        QStringList unplaced;
        const QList<int> placed = placedRecords(form, rowNumbers, exported, unplaced);

        Struct_System system;
        ChannelConfigSet editor;
        const Tool::Struct_Collection loggerRecord = device(
            logger.model, QStringLiteral("SIM"), ToolComm::networkKind(), editorTalk.peer.endpoint->address(),
            QString::number(editorTalk.peer.endpoint->port()), editorTalk.driver->GetRateList().value(0));
        int before = prompt.shown.size();
        editor.SetDevice(&system, editorTalk.driver.get(), loggerRecord, rows);
        QCOMPARE(nextShown(prompt, before), QStringLiteral("获取参数成功！"));

        before = prompt.shown.size();
        prompt.paths << path;
        editor.findChild<QPushButton *>(QStringLiteral("pushButton_Import"))->click();
        QStringList said; // what the import told, past its file dialog
        for (int i = before; i < prompt.shown.size(); ++i) {
            if (prompt.shown.at(i).kind != QLatin1String("file"))
                said << prompt.shown.at(i).text;
        }
        QCOMPARE(said, unplaced.isEmpty() ? QStringList()
                                          : QStringList{Unplaced + unplaced.join(QStringLiteral("、"))});

        before = prompt.shown.size();
        prompt.answers << true;
        editor.findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->click();
        QCOMPARE(nextShown(prompt, placed.count(-1) == placed.size() ? before : before + 1),
                 QStringLiteral("设置成功！"));

        // The twin logger, given each placed record through the family's own write.
        Simulated twin = logger.make();
        const std::function<QByteArray()> twinHeld = twin.held;
        Talk twinTalk(logger.model, std::move(twin.protocol));
        QVERIFY(twinTalk.session([&](Collection &driver) {
            for (int row = 0; row < rows.size(); ++row) {
                Struct_Channel channel = rows.at(row);
                if (placed.at(row) < 0)
                    continue;
                if (!driver.GetCoefficient(channel))
                    return false;
                applyRecord(channel, record(exported.at(placed.at(row))));
                if (!driver.SetCoefficient(channel))
                    return false;
            }
            return true;
        }));
        QVERIFY(held() == twinHeld());

        // Read back: each placed channel holds its own record's coefficients, those its function uses.
        QList<Struct_Channel> back = rows;
        QVERIFY(editorTalk.session([&back](Collection &driver) {
            for (Struct_Channel &channel : back) {
                if (!driver.GetCoefficient(channel))
                    return false;
            }
            return true;
        }));
        for (int row = 0; row < rows.size(); ++row) {
            if (placed.at(row) < 0)
                continue;
            Struct_Channel expected = rows.at(row);
            applyRecord(expected, record(exported.at(placed.at(row))));
            const QList<bool> used = editorTalk.driver->GetEditableColumns(rows.at(row).Range);
            QVERIFY(used.mid(0, 7).contains(true));
            for (int k = 0; k < 7; ++k) {
                const double want = (expected.*ChannelFields[k]).toDouble();
                const double got = (back.at(row).*ChannelFields[k]).toDouble();
                QVERIFY2(!used.value(k) || qAbs(got - want) <= 1e-6 * qAbs(want),
                         qPrintable(QStringLiteral("channel %1, coefficient %2: %3")
                                        .arg(rowNumbers.at(row))
                                        .arg(k)
                                        .arg(got)));
            }
        }
    }

    // Random loggers (rows numbered from 1, scattered, or by cards of a hundred), random channels
    // exported in a random order (rows and channels without one, some spelled with leading zeros,
    // some refused), every form, imported into the editor: each row holds what the form puts
    // there, and the editor names exactly the rows of empty entries and the channels without a row.
    void randomFilesPlaceByTheirForm()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        ScratchDatabase database;
        ScriptedPrompt prompt;
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("random.ini"));
        for (int round = 0; round < 200; ++round) {
            const QString where = QStringLiteral("seed %1, round %2").arg(seed).arg(round);
            QList<Struct_Channel> rows;
            QStringList rowNumbers;
            for (quint32 number = 1 + random.bounded(3) * 100; rows.size() < 1 + int(random.bounded(40));
                 number += 1 + random.bounded(round % 3 ? 3 : 1)) {
                Struct_Channel channel;
                channel.Number = number;
                rows << channel;
                rowNumbers << QString::number(number);
            }
            QStringList exported;
            QStringList refused;
            for (quint32 number = 1; number <= rows.last().Number + 3; ++number) {
                if (random.bounded(3) != 0)
                    continue;
                const QString spelled =
                    QStringLiteral("%1").arg(number, int(random.bounded(4)), 10, QLatin1Char('0'));
                exported.insert(int(random.bounded(exported.size() + 1)), spelled);
                if (random.bounded(5) == 0)
                    refused << spelled;
            }
            if (exported.isEmpty())
                exported << rowNumbers.first();
            const Form form = Form(random.bounded(4));
            QStringList earlier = exported;
            if (form == Form::Stale)
                earlier << QStringLiteral("999");
            if (form == Form::StaleAsMany)
                std::shuffle(earlier.begin(), earlier.end(), random);
            if (form == Form::StaleAsMany && earlier == exported)
                earlier.first() = QStringLiteral("999");
            if (form != Form::Numbered)
                refused.clear(); // the older writers write what the records hold
            writeForm(form, path, exported, earlier, refused);

            Struct_System system;
            ChannelConfigSet editor;
            editor.SetDevice(&system, nullptr, Tool::Struct_Collection(), rows);
            const int before = prompt.shown.size();
            prompt.paths << path;
            editor.findChild<QPushButton *>(QStringLiteral("pushButton_Import"))->click();

            QStringList unplaced;
            const QList<int> placed = placedRecords(form, rowNumbers, exported, unplaced);
            QStringList kept;
            auto *table = editor.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
            for (int row = 0; row < rows.size(); ++row) {
                const int p = placed.at(row);
                const bool empty = p >= 0 && refused.contains(exported.at(p));
                if (empty)
                    kept << rowNumbers.at(row);
                const QString expected = p < 0 || empty ? QStringLiteral("0") : record(exported.at(p)).A;
                QVERIFY2(table->item(row, 3)->text() == expected,
                         qPrintable(where + QStringLiteral(", channel %1: %2")
                                                .arg(rowNumbers.at(row), table->item(row, 3)->text())));
            }
            QStringList said;
            if (!kept.isEmpty())
                said << QStringLiteral("文件中以下通道的系数为空，这些系数保持原值：") +
                            kept.join(QStringLiteral("、"));
            if (!unplaced.isEmpty())
                said << Unplaced + unplaced.join(QStringLiteral("、"));
            const QString shown = prompt.shown.size() > before + 1 ? prompt.lastText() : QString();
            QVERIFY2(shown == said.join(QLatin1Char('\n')), qPrintable(where + QStringLiteral(": ") + shown));
        }
    }
};

TOVREL_TEST_MAIN(CoefficientChannelsTest)
#include "tst_coefficientchannels.moc"
