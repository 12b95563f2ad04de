// Coefficient INI files tied to their channels by number. A file as the calibration export writes
// it (with the channels' numbers), as the older writers write it (entries only, placed row by row),
// and one where an older writer rewrote the entries of a file that still holds the numbers of an
// earlier export, each imported into the coefficient editor of a logger whose rows are not the
// first channels of its list, and written with "设置参数": every channel holds what the file's form
// (and the user's choice) puts there, every other channel of the simulated logger keeps every bit,
// and every message the editor shows is true. Files the export wrote and a person then edited by
// hand (a value, a number, a line, Windows line ends): the editor asks how to place their entries
// before it fills anything, places them as chosen, and names the channels that took which entries.
// Random loggers, subsets, forms and hand edits besides, imported into the editor alone. And edits
// that once put entries where their numbers do not stand, on a logger of every family with every
// answer: what the question and the report say of each channel, coefficient by coefficient, is
// what the file ties to it and what the logger holds after the write.
#include "ChannelConfigSet.h"
#include "CoefficientChannels.h"
#include "CoefficientIni.h"
#include "CollectionRegistry.h"
#include "CollectionVQ40_N.h"
#include "DriverRig.h"
#include "LoggerRig.h"
#include "ModbusPacing.h"
#include "ModbusSimModels.h"
#include "OnWorker.h"
#include "PlacementSaid.h"
#include "PlainModbusSim.h"
#include "ScopedPacing.h"
#include "ScpiSim.h"
#include "ScratchDatabase.h"
#include "ScriptedPrompt.h"
#include "Struct_System.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <QFileInfo>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTableWidget>
#include <QTextCodec>
#include <QtTest>

#include <algorithm>
#include <optional>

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

// A coefficient file as QSettings reads it back: its channel numbers (a list of one empty entry
// is none, as the settings writer writes both alike), its coefficient lists in the order of the
// editor's columns 3 to 11, and its seal.
struct FileRead
{
    QStringList numbers;
    QList<QStringList> lists;
    QStringList names; // each list's key as the file spells it, as the editor names a missing one
    QString seal;
};

QStringList withoutLoneEmpty(QStringList list)
{
    if (list.size() == 1 && list.first().isEmpty())
        list.clear();
    return list;
}

FileRead readBack(const QString &path)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.setIniCodec(QTextCodec::codecForName("UTF-8"));
    ini.beginGroup(QStringLiteral("Standardizer"));
    FileRead file;
    file.numbers = withoutLoneEmpty(ini.value(QStringLiteral("Channels")).toStringList());
    for (const char *key : {"A_C0", "B_C1", "C_C2", "D_C3", "R0_C4", "A4_C5", "B4_C6", "Mx_B_M", "Mx_B_B"}) {
        file.lists << ini.value(QLatin1String(key)).toStringList();
        file.names << (ini.contains(QLatin1String(key)) ? QString::fromLatin1(key)
                                                        : QString::fromLatin1(key).toUpper());
    }
    file.seal = ini.value(QStringLiteral("ChannelsSeal")).toString();
    return file;
}

// Writes the file in its form; `sealed` (when given) gets what the seal in it was made over: the
// export's numbers and entries, the earlier export's in a stale file, nothing without a seal.
bool writeForm(Form form, const QString &path, const QStringList &exported, const QStringList &earlier,
               const QStringList &refused = {}, FileRead *sealed = nullptr)
{
    QFile::remove(path);
    FileRead sealedOver;
    if (form != Form::EntriesOnly) {
        const bool numbered = form == Form::Numbered;
        if (!CoefficientIni::Write(path, records(numbered ? exported : earlier),
                                   numbered ? refused : QStringList()))
            return false;
        sealedOver = readBack(path);
    }
    if (form != Form::Numbered)
        writeEntriesOnly(path, records(exported));
    if (sealed)
        *sealed = sealedOver;
    return true;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file as an editor saves it, after the export: a settings reader keeps a file it has read and
// reads it again only where its size or its time (to the millisecond) changed, and an edit of one
// digit made within the export's millisecond would change neither. The bytes go out before the
// time is set: written at the close, they would give the file the close's time again.
bool rewrite(const QString &path, const QByteArray &text)
{
    const QDateTime exported = QFileInfo(path).lastModified();
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size() &&
           file.flush() &&
           file.setFileTime(qMax(QDateTime::currentDateTime(), exported.addSecs(1)),
                            QFileDevice::FileModificationTime);
}

// The key of an INI line ("[Standardizer]" for the group's own line) and its entries as a text
// editor shows them.
QString keyOf(const QByteArray &line)
{
    const int equals = line.indexOf('=');
    return QString::fromUtf8(equals < 0 ? line : line.left(equals));
}
QStringList entriesOf(const QByteArray &line)
{
    const int equals = line.indexOf('=');
    return equals < 0 ? QStringList() : QString::fromUtf8(line.mid(equals + 1)).split(QStringLiteral(", "));
}

// The INI text as a person leaves it after one change in a text editor on the line of `key`: its
// entry `entry` set to `to`, or removed when `to` is null; with `entry` -1 the whole line removed.
// No key: the text as it is.
QByteArray handEdited(const QByteArray &ini, const QString &key, int entry, const QString &to)
{
    QList<QByteArray> lines = ini.split('\n');
    for (int n = 0; !key.isEmpty() && n < lines.size(); ++n) {
        if (keyOf(lines.at(n)) != key)
            continue;
        if (entry < 0) {
            lines.removeAt(n);
            break;
        }
        QStringList entries = entriesOf(lines.at(n));
        if (to.isNull())
            entries.removeAt(entry);
        else
            entries[entry] = to;
        lines[n] = (key + QLatin1Char('=') + entries.join(QStringLiteral(", "))).toUtf8();
        break;
    }
    return lines.join('\n');
}

// Changes the file as a person might in a text editor: up to two of a line removed, an entry
// removed, an entry changed (a coefficient, a channel number, the seal), two entries swapped; and
// it may save it with Windows line ends or a byte-order mark. `done` gets what it did, for a
// failure's message. False when the file could not be written.
bool editByHand(const QString &path, QRandomGenerator &random, QString &done)
{
    QByteArray text = contents(path);
    QStringList edits;
    for (int changes = int(random.bounded(3)); changes > 0; --changes) {
        QList<QByteArray> lines = text.split('\n');
        lines.removeAll(QByteArray());
        const QString key = keyOf(lines.at(int(random.bounded(lines.size()))));
        QStringList own;
        for (const QByteArray &line : qAsConst(lines)) {
            if (keyOf(line) == key)
                own = entriesOf(line);
        }
        const int kind = own.isEmpty() ? 0 : int(random.bounded(4));
        const int j = own.isEmpty() ? -1 : int(random.bounded(own.size()));
        if (kind == 0) {
            text = handEdited(text, key, -1, QString());
            edits << QStringLiteral("line %1 removed").arg(key);
        } else if (kind == 1) {
            text = handEdited(text, key, j, QString());
            edits << QStringLiteral("entry %1 of %2 removed").arg(j).arg(key);
        } else if (kind == 2) {
            QString to = QString::number(random.generateDouble() * 2e-3 - 1e-3, 'E', 10);
            if (key == QLatin1String("Channels")) {
                const QStringList choices{own.at(int(random.bounded(own.size()))),
                                          QString::number(1 + random.bounded(420)), QStringLiteral("x")};
                to = choices.at(int(random.bounded(choices.size())));
            } else if (key == QLatin1String("ChannelsSeal")) {
                to = own.at(j);
                const int at = int(random.bounded(to.size() + 1)) - 1;
                to = at < 0 ? to + QLatin1Char('0')
                            : to.replace(at, 1, to.at(at) == QLatin1Char('0') ? "1" : "0");
            }
            text = handEdited(text, key, j, to);
            edits << QStringLiteral("entry %1 of %2 set to %3").arg(j).arg(key, to);
        } else {
            const int k = int(random.bounded(own.size()));
            text = handEdited(handEdited(text, key, j, own.at(k)), key, k, own.at(j));
            edits << QStringLiteral("entries %1 and %2 of %3 swapped").arg(j).arg(k).arg(key);
        }
    }
    if (random.bounded(3) == 0) {
        text.replace("\n", "\r\n");
        edits << QStringLiteral("CRLF");
    }
    if (random.bounded(6) == 0) {
        text.prepend("\xEF\xBB\xBF");
        edits << QStringLiteral("BOM");
    }
    done = edits.join(QStringLiteral(", "));
    return rewrite(path, text);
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

// By channel, the record a channel takes from a file.
using Took = QMap<int, int>;

// How the entries of a file go into the editor's rows.
enum class Way { ByNumber, InRowOrder };

// What the editor does with a file's entries one way: the lists the rows take their entries
// from, the entry of each row (-1: none), the rows that take a value with the entry each takes,
// and the report the import ends with.
struct Expected
{
    QList<QStringList> lists;
    QList<int> entryOf;
    QString placed;
    QString listsLine; // the lists this way places for fewer rows than the others, and why
    QString report;
};

// The file's entry i as its reader finds it: by the number beside it, or by its place.
QString entryName(const FileRead &file, int i)
{
    const QString number = file.numbers.value(i);
    return number.isEmpty() ? QStringLiteral("第%1项").arg(i + 1) : QStringLiteral("通道") + number;
}

int longest(const QList<QStringList> &lists)
{
    int count = 0;
    for (const QStringList &list : lists)
        count = qMax(count, list.size());
    return count;
}

// The channel a number names, as a logger numbers its channels ("001" is 1); -1 for none.
qint64 channelNamed(const QString &number)
{
    bool ok = false;
    const uint channel = number.trimmed().toUInt(&ok);
    return ok ? qint64(channel) : -1;
}

const QStringList ColumnNames{"B0/A", "B1/B", "B2/C", "B3/D", "R0", "A4", "B4", "MX+B(M)", "MX+B(B)"};

// The lists line of a way: the lists that go by number to no channel, or in row order reach fewer
// rows than the others; empty when none.
QString expectedLists(const FileRead &file, const QList<QStringList> &read, int rows, Way way)
{
    const int reach = qMin(rows, longest(read));
    QStringList unfit;
    for (int k = 0; k < read.size(); ++k) {
        const int size = read.at(k).size();
        if (way == Way::ByNumber ? size != file.numbers.size() : size < reach)
            unfit << QStringLiteral("%1（%2项）").arg(file.names.at(k)).arg(size);
    }
    if (unfit.isEmpty())
        return QString();
    return way == Way::ByNumber
               ? QStringLiteral(
                     "文件中以下系数的项数与通道编号的个数（%1）不同，按编号导入时不填入任何通道：%2")
                     .arg(file.numbers.size())
                     .arg(unfit.join(QStringLiteral("、")))
               : QStringLiteral(
                     "文件中以下系数的项数比其他系数少，按行的顺序导入时，超出其项数的行不填入这些系数：") +
                     unfit.join(QStringLiteral("、"));
}

Expected expectedPlacement(const FileRead &file, const QStringList &rows, Way way)
{
    Expected e;
    e.lists = file.lists;
    QStringList noRow, twice, noNumber, pastRows;
    if (way == Way::InRowOrder) {
        for (QStringList &list : e.lists)
            list = withoutLoneEmpty(list);
        e.listsLine = expectedLists(file, e.lists, rows.size(), way);
    } else {
        // By number a list places its entries only with one entry per number.
        e.listsLine = expectedLists(file, e.lists, rows.size(), way);
        for (QStringList &list : e.lists) {
            if (list.size() != file.numbers.size())
                list.clear();
        }
    }
    // An entry is named by the number beside it only where every list placed ties it to one.
    const bool tied = std::all_of(e.lists.cbegin(), e.lists.cend(), [&file](const QStringList &list) {
        return list.isEmpty() || list.size() == file.numbers.size();
    });
    FileRead naming = file;
    if (!tied)
        naming.numbers.clear();
    if (way == Way::InRowOrder) {
        for (int row = 0; row < rows.size(); ++row)
            e.entryOf << row;
        for (int i = rows.size(); i < longest(e.lists); ++i)
            pastRows << entryName(naming, i);
    } else {
        QMap<qint64, QList<int>> named; // by channel with a row, the entries whose numbers name it
        for (int i = 0; i < file.numbers.size(); ++i) {
            const qint64 channel = channelNamed(file.numbers.at(i));
            if (channel >= 0 && rows.contains(QString::number(channel)))
                named[channel] << i;
            else
                noRow << file.numbers.at(i);
        }
        for (const QString &row : rows) {
            const QList<int> entries = named.value(row.toLongLong());
            e.entryOf << (entries.size() == 1 ? entries.first() : -1);
        }
        for (const QString &number : file.numbers) {
            if (named.value(channelNamed(number)).size() > 1 && !twice.contains(number))
                twice << number;
        }
        for (int i = file.numbers.size(); i < longest(file.lists); ++i)
            noNumber << entryName(naming, i);
    }
    QStringList placed, kept, empty;
    for (int row = 0; row < rows.size(); ++row) {
        const int i = e.entryOf.at(row);
        bool value = false, blank = false;
        QStringList keeps; // the coefficients the row takes no value into
        for (int k = 0; k < e.lists.size(); ++k) {
            const QStringList &list = e.lists.at(k);
            if (i >= 0 && i < list.size())
                (list.at(i).isEmpty() ? blank : value) = true;
            if (i < 0 || list.value(i).isEmpty())
                keeps << ColumnNames.at(k);
        }
        if (value)
            placed << rows.at(row) + QStringLiteral("←") + entryName(naming, i) +
                          (keeps.isEmpty() ? QString()
                                           : QStringLiteral("（保持原值：") +
                                                 keeps.join(QStringLiteral("、")) + QStringLiteral("）"));
        if (blank)
            empty << rows.at(row);
        else if (!value)
            kept << rows.at(row);
    }
    const QString comma = QStringLiteral("、");
    e.placed = placed.join(comma);
    QStringList said{placed.isEmpty() ? QStringLiteral("文件中的系数没有填入本表的任何通道。")
                                      : QStringLiteral("以下通道填入了文件中的系数：") + e.placed};
    const QList<QPair<QString, QStringList>> lines{
        {QStringLiteral("以下通道没有填入系数，保持原值："), kept},
        {QStringLiteral("文件中以下通道的系数为空，这些系数保持原值："), empty},
        {QString(), e.listsLine.isEmpty() ? QStringList() : QStringList{e.listsLine}},
        {Unplaced, noRow},
        {QStringLiteral("文件中以下通道编号出现了不止一次，其系数未导入："), twice},
        {QStringLiteral("文件中以下各项没有通道编号，未导入："), noNumber},
        {QStringLiteral("文件中以下各项超出本表的行数，未导入："), pastRows}};
    for (const auto &line : lines) {
        if (!line.second.isEmpty())
            said << line.first + line.second.join(comma);
    }
    e.report = said.join(QLatin1Char('\n'));
    return e;
}

const QString SealUnfit = QStringLiteral(
    "文件在导出后被改动过（手工修改，或被其他程序改写了系数），通道编号的校验值与文件内容不符");
const QString CountUnfit = QStringLiteral("通道编号的个数与系数的项数不同");
const QString NamedTwice = QStringLiteral("有通道编号出现了不止一次");
const QString NoSeal = QStringLiteral("文件中的通道编号没有校验值");
const QString NoNumbers = QStringLiteral("文件中有通道编号的校验值，却没有通道编号");

// Why the editor cannot take the file's numbers as written with its entries, none when it can:
// the numbers, entries and seal as `sealed` holds them, one number per entry, no channel twice.
QStringList expectedDoubts(const FileRead &file, const FileRead &sealed)
{
    if (file.numbers.isEmpty())
        return file.seal.isEmpty() ? QStringList() : QStringList{NoNumbers};
    QStringList doubts;
    if (file.seal.isEmpty())
        doubts << NoSeal;
    else if (file.seal != sealed.seal || file.numbers != sealed.numbers || file.lists != sealed.lists)
        doubts << SealUnfit;
    if (std::any_of(file.lists.cbegin(), file.lists.cend(),
                    [&file](const QStringList &list) { return list.size() != file.numbers.size(); }))
        doubts << CountUnfit;
    QSet<qint64> channels;
    for (const QString &number : file.numbers) {
        const qint64 channel = channelNamed(number);
        if (channel >= 0 && channels.contains(channel)) {
            doubts << NamedTwice;
            break;
        }
        channels.insert(channel);
    }
    return doubts;
}

// The question before a file whose numbers cannot be trusted: why, then a line per way offered
// ("按编号导入：2←通道2、8←通道8"), then the refusal.
QString expectedQuestion(const QString &why, const QStringList &offered)
{
    return (QStringList{QStringLiteral("文件中的通道编号不能确定每项系数属于哪个通道：") + why +
                            QStringLiteral("。"),
                        QStringLiteral("请选择文件中的系数如何填入本表（选择之前本表不做任何改动）：")} +
            offered + QStringList{QStringLiteral("不导入：本表保持原样")})
        .join(QLatin1Char('\n'));
}

const QString ByNumberButton = QStringLiteral("按编号导入");
const QString InRowOrderButton = QStringLiteral("按行的顺序导入");
const QString RefuseButton = QStringLiteral("不导入");

// Answers as ScriptedPrompt does, and first runs `atChoices` when the editor asks how to place a
// file's entries: a test sees what was written by the time the user is asked.
struct WatchingPrompt : ScriptedPrompt
{
    std::function<void()> atChoices;
    int warningChoices(QWidget *parent, const QString &title, const QString &text, const QStringList &buttons,
                       int safe) override
    {
        if (atChoices)
            atChoices();
        return ScriptedPrompt::warningChoices(parent, title, text, buttons, safe);
    }
};

// The texts of the coefficient columns (3 to 11) of every row of the editor.
QList<QStringList> coefficientCells(const ChannelConfigSet &editor)
{
    const auto *table = editor.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    QList<QStringList> cells;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList texts;
        for (int column = 3; column <= 11; ++column)
            texts << table->item(row, column)->text();
        cells << texts;
    }
    return cells;
}

// The kinds of what the prompt showed from `from` on.
QStringList shownKinds(const ScriptedPrompt &prompt, int from)
{
    QStringList kinds;
    for (int i = from; i < prompt.shown.size(); ++i)
        kinds << prompt.shown.at(i).kind;
    return kinds;
}

// A VQ30 whose channels hold coefficients and a correction of their own (vq30()), and the
// coefficient editor on some of them as thermistor channels with R(T).
struct Vq30Editor
{
    explicit Vq30Editor(const QList<int> &numbers)
        : simulated(vq30())
        , sim(static_cast<Vq30Sim *>(simulated.protocol.get()))
        , talk(QStringLiteral("VQ30"), std::move(simulated.protocol))
    {
        const QString type = Vocabulary::Thermistor;
        for (int number : numbers)
            rows << channel(quint32(number), type, QStringLiteral("R(T)"),
                            talk.driver->GetWireList(type).first(), talk.driver->GetUnitList(type).first());
    }
    // Opens the editor and waits for its first read; what it said.
    QString open()
    {
        const Tool::Struct_Collection record =
            device(QStringLiteral("VQ30"), QStringLiteral("SIM"), ToolComm::networkKind(),
                   talk.peer.endpoint->address(), QString::number(talk.peer.endpoint->port()),
                   talk.driver->GetRateList().value(0));
        const int before = prompt.shown.size();
        editor.SetDevice(&system, talk.driver.get(), record, rows);
        return nextShown(prompt, before);
    }
    int requests() const { return talk.peer.endpoint->log().size(); }
    void click(const char *button) { editor.findChild<QPushButton *>(QLatin1String(button))->click(); }

    ScratchDatabase database;
    WatchingPrompt prompt;
    Simulated simulated;
    Vq30Sim *sim;
    Talk talk;
    Struct_System system;
    ChannelConfigSet editor;
    QList<Struct_Channel> rows;
};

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

// A VQ20-RTD-V2 with channels 1, 3 and 6 open, the others closed.
Simulated scpiRtd()
{
    return scpi(QStringLiteral("VQ20-RTD-V2"), [](ScpiSimState &state) { seedChannels(state, {0, 2, 5}); });
}

// The loggers the hand-edited files go to: a row per family, rows that are not the first channels.
QList<Logger> editedLoggers()
{
    return {{"VQ20-RTD-V2", scpiRtd, {"1", "3", "6"}, ""},
            {"VQ30", vq30, {"2", "3"}, "R(T)"},
            {"VQ40-N", vq40n, {}, ""},
            {"VQ40-L", vq40l, {"101", "102", "301", "302"}, ""},
            {"VQ90-RTD", vq90, {"1", "103"}, ""}};
}

// The INI text with the entries of line `key` as `change` leaves them.
QByteArray withEntries(const QByteArray &ini, const QString &key,
                       const std::function<void(QStringList &)> &change)
{
    QList<QByteArray> lines = ini.split('\n');
    for (QByteArray &line : lines) {
        if (keyOf(line) != key)
            continue;
        QStringList entries = entriesOf(line);
        change(entries);
        line = (key + QLatin1Char('=') + entries.join(QStringLiteral(", "))).toUtf8();
        break;
    }
    return lines.join('\n');
}

// Hand edits of an exported file, each of a kind that once put an entry where its number does
// not stand: the numbers edited, one removed, one added or doubled; a list cut, doubled, removed
// or grown.
enum class Edit {
    NumberEdited,
    NumberRemoved,
    NumberAdded,
    NumberDoubled,
    ACut,
    R0Doubled,
    R0Removed,
    AGrown
};

// The export's text after the edit; `spare` is the number an edited or added number becomes.
QByteArray edited(const QByteArray &ini, Edit edit, const QString &spare)
{
    const QString numbers = QLatin1String(CoefficientChannels::NumbersKey);
    const QString a = QStringLiteral("A_C0"), r0 = QStringLiteral("R0_C4");
    switch (edit) {
    case Edit::NumberEdited:
        return withEntries(ini, numbers, [&spare](QStringList &e) { e[0] = spare; });
    case Edit::NumberRemoved:
        return withEntries(ini, numbers, [](QStringList &e) { e.removeFirst(); });
    case Edit::NumberAdded:
        return withEntries(ini, numbers, [&spare](QStringList &e) { e.prepend(spare); });
    case Edit::NumberDoubled:
        return withEntries(ini, numbers, [](QStringList &e) { e.prepend(e.first()); });
    case Edit::ACut:
        return withEntries(ini, a, [](QStringList &e) { e.removeFirst(); });
    case Edit::R0Doubled:
        return withEntries(ini, r0, [](QStringList &e) { e.prepend(e.first()); });
    case Edit::R0Removed:
        return handEdited(ini, r0, -1, QString());
    case Edit::AGrown:
        return withEntries(ini, a, [](QStringList &e) { e << QStringLiteral("1.2345678900E-03"); });
    }
    return ini;
}

// The rest of the first line of `text` that begins with `head`; null when none does.
QString lineAfter(const QString &text, const QString &head)
{
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(head))
            return line.mid(head.size());
    }
    return QString();
}

// What the file ties to each row this way, list by list: by number the entry whose number alone
// names the row's channel, of a list with one entry per number; in row order entry i of row i.
// Empty where the row keeps its cell. And the entry's name as the texts may give it.
struct Tie
{
    QStringList entries; // by list
    QStringList names;   // the names the texts may give the entry: its number, its place
};
Tie tieOf(const FileRead &file, const QString &channel, int row, Way way)
{
    Tie tie;
    int index = row;
    if (way == Way::ByNumber) {
        QList<int> naming;
        for (int i = 0; i < file.numbers.size(); ++i) {
            if (channelNamed(file.numbers.at(i)) == channel.toLongLong())
                naming << i;
        }
        index = naming.size() == 1 ? naming.first() : -1;
    }
    bool tied = index >= 0 && index < file.numbers.size();
    for (const QStringList &read : file.lists) {
        const QStringList list = way == Way::ByNumber ? read : withoutLoneEmpty(read);
        const bool placed = way == Way::InRowOrder || list.size() == file.numbers.size();
        tie.entries << (placed ? list.value(index) : QString());
        if (!tie.entries.last().isEmpty() && list.size() != file.numbers.size())
            tied = false;
    }
    tie.names << QStringLiteral("第%1项").arg(index + 1);
    if (tied)
        tie.names << QStringLiteral("通道") + file.numbers.at(index);
    return tie;
}

// Whether coefficient `k` (the lists' order) as the logger read it back is the one a cell sent: as
// the file's text gives it, to the precision of the family's write: a float, ten digits for the
// conversion coefficients, six (places or digits) for the correction M·x + B.
bool sameNumber(double got, const QString &sent, int k)
{
    const double want = sent.toDouble();
    const double tolerance = k < 7 ? 1e-6 * qAbs(want) + 1e-12 : 5e-6 * qAbs(want) + 5e-7;
    return qAbs(got - want) <= tolerance;
}

// The coefficient `k` (the lists' order) of a channel as read, as a number.
double fieldOf(const Struct_Channel &channel, int k)
{
    if (k < 7)
        return (channel.*ChannelFields[k]).toDouble();
    return k == 7 ? double(channel.Offset_M) : double(channel.Offset_B);
}

// How the user answers the question before a file whose numbers cannot be trusted: one of its
// buttons, Escape (the box answers with its safe button), or a box ended without a button.
enum class Answer { ByNumber, InRowOrder, Refuse, Escape, Closed };

// One import into the editor of a simulated logger of an export of the channels `exportOf` picks
// from the rows' channels, which `edit` then changes by hand (the file's path, the rows' channels);
// answered with `answer` if asked, then "设置参数". The question comes exactly where the numbers
// cannot be trusted, before anything is filled; the chosen way's line in it and the report name
// the same channels with the same entries and the same kept coefficients, and those are what the
// file ties to each channel; each cell holds what they say, and after the write so does the
// logger, in every coefficient the channel's function keeps. Refused, escaped or closed: nothing
// filled, nothing written. Empty when all holds, else what broke.
QString importEdited(const Logger &logger, const std::function<QStringList(const QStringList &)> &exportOf,
                     const std::function<bool(const QString &, const QStringList &)> &edit, Answer answer)
{
    ScratchDatabase database;
    WatchingPrompt prompt;
    Simulated simulated = logger.make();
    Talk talk(logger.model, std::move(simulated.protocol));
    QList<Struct_Channel> rows;
    if (!talk.session([&rows](Collection &driver) { return driver.GetChannel(rows); }))
        return QStringLiteral("the logger's channels did not read");
    for (Struct_Channel &row : rows) {
        if (!logger.function.isEmpty())
            row.Type = Vocabulary::Thermistor, row.Range = logger.function;
    }
    const QStringList numbers = numbersOf(rows);
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("edited.ini"));
    QFile::remove(path);
    if (!CoefficientIni::Write(path, records(exportOf(numbers))))
        return QStringLiteral("the file did not write");
    const FileRead sealed = readBack(path); // what the export's seal was made over
    if (!edit(path, numbers))
        return QStringLiteral("the file did not write");
    const FileRead file = readBack(path);

    Struct_System system;
    ChannelConfigSet editor;
    editor.SetDevice(&system, talk.driver.get(),
                     device(logger.model, QStringLiteral("SIM"), ToolComm::networkKind(),
                            talk.peer.endpoint->address(), QString::number(talk.peer.endpoint->port()),
                            talk.driver->GetRateList().value(0)),
                     rows);
    if (nextShown(prompt, 0) != QStringLiteral("获取参数成功！"))
        return QStringLiteral("the editor's read: ") + prompt.lastText();
    const auto readAll = [&talk](QList<Struct_Channel> &channels) {
        return talk.session([&channels](Collection &driver) {
            return std::all_of(channels.begin(), channels.end(),
                               [&driver](Struct_Channel &channel) { return driver.GetCoefficient(channel); });
        });
    };
    QList<Struct_Channel> held = rows; // what the logger holds before
    if (!readAll(held))
        return QStringLiteral("the logger did not read back");
    const QList<QStringList> read = coefficientCells(editor);
    const int requests = talk.peer.endpoint->log().size();

    // The ways the question offers: by number only for a file with numbers.
    QStringList offered{InRowOrderButton, RefuseButton};
    if (!file.numbers.isEmpty())
        offered.prepend(ByNumberButton);
    // A way the question does not offer is answered with the refusal.
    const QString clicked = answer == Answer::ByNumber     ? ByNumberButton
                            : answer == Answer::InRowOrder ? InRowOrderButton
                                                           : RefuseButton;
    const bool placing = clicked != RefuseButton && offered.contains(clicked);
    if (answer == Answer::Closed)
        prompt.choices << -1;
    else if (answer != Answer::Escape)
        prompt.choices << (placing ? offered.indexOf(clicked) : offered.size() - 1);
    QList<QStringList> atQuestion;
    prompt.atChoices = [&] { atQuestion = coefficientCells(editor); };
    const int before = prompt.shown.size();
    prompt.paths << path;
    editor.findChild<QPushButton *>(QStringLiteral("pushButton_Import"))->click();

    // Asked exactly where the numbers cannot be trusted: a file without them goes in row order, one
    // whose numbers fit their seal, their entries and their channels by number.
    const bool numbered = !file.numbers.isEmpty() || !file.seal.isEmpty();
    const bool asked = numbered && !expectedDoubts(file, sealed).isEmpty();
    std::optional<Way> way = numbered ? Way::ByNumber : Way::InRowOrder;
    if (asked && placing)
        way = clicked == ByNumberButton ? Way::ByNumber : Way::InRowOrder;
    else if (asked)
        way.reset();
    const QStringList kinds = shownKinds(prompt, before);
    QStringList expectedKinds{QStringLiteral("file")};
    if (asked)
        expectedKinds << QStringLiteral("choices");
    if (way)
        expectedKinds << QStringLiteral("information");
    if (kinds != expectedKinds)
        return QStringLiteral("shown: ") + kinds.join(QLatin1Char(' '));
    if (asked &&
        (prompt.choiceButtons != offered || prompt.choiceDefault != offered.size() - 1 || atQuestion != read))
        return QStringLiteral("asked wrongly, or filled before asking");
    if (!way) {
        // Refused, escaped or closed: the table and the logger stay as they were.
        if (coefficientCells(editor) != read)
            return QStringLiteral("refused, yet filled");
        editor.findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->click();
        if (prompt.lastText() != QStringLiteral("设置成功！") || talk.peer.endpoint->log().size() != requests)
            return QStringLiteral("refused, yet written");
        return QString();
    }

    // The chosen way's line and the report say the same of every channel.
    const QString report = prompt.lastText();
    const QMap<quint32, Said> said =
        saidOf(lineAfter(report, QStringLiteral("以下通道填入了文件中的系数：")));
    if (said.isEmpty() != report.startsWith(QStringLiteral("文件中的系数没有填入本表的任何通道。")))
        return QStringLiteral("the report: ") + report;
    if (asked) {
        const QString question = prompt.shown.at(before + 1).text;
        const QString line = lineAfter(question, clicked + QStringLiteral("："));
        if (saidOf(line) != said || (line == QStringLiteral("没有通道")) != said.isEmpty())
            return QStringLiteral("question and report differ:\n") + question + QStringLiteral("\n") + report;
    }

    // What they say is what the file ties to each channel, and what each cell holds.
    QList<QStringList> sent; // by row and list: what the cell sends; empty where it keeps
    const QList<QStringList> cells = coefficientCells(editor);
    for (int row = 0; row < rows.size(); ++row) {
        const Tie tie = tieOf(file, numbers.at(row), row, *way);
        QStringList kept;
        for (int k = 0; k < 9; ++k) {
            if (tie.entries.at(k).isEmpty())
                kept << ColumnNames.at(k);
            const QString want = tie.entries.at(k).isEmpty() ? read.at(row).at(k) : tie.entries.at(k);
            if (cells.at(row).at(k) != want)
                return QStringLiteral("channel %1, %2 holds %3, the file ties %4")
                    .arg(numbers.at(row), ColumnNames.at(k), cells.at(row).at(k), want);
        }
        sent << tie.entries;
        const bool takes = kept.size() < ColumnNames.size();
        const Said of = said.value(rows.at(row).Number);
        if (takes != said.contains(rows.at(row).Number) ||
            (takes && (of.kept != kept || !tie.names.contains(of.entry))))
            return QStringLiteral("channel %1 takes all but %2 of %3, said %4 of %5 in:\n%6")
                .arg(numbers.at(row), kept.join(QLatin1Char(' ')), tie.names.join(QLatin1Char('/')),
                     of.kept.join(QLatin1Char(' ')), of.entry, report);
    }

    // Written: the logger holds what was said, in every coefficient the channel's function keeps.
    prompt.answers << true;
    const int set = prompt.shown.size();
    editor.findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->click();
    if (nextShown(prompt, said.isEmpty() ? set : set + 1) != QStringLiteral("设置成功！"))
        return QStringLiteral("the write: ") + prompt.lastText();
    QList<Struct_Channel> back = rows;
    if (!readAll(back))
        return QStringLiteral("the logger did not read back after the write");
    for (int row = 0; row < rows.size(); ++row) {
        const QList<bool> keeps = talk.driver->GetEditableColumns(rows.at(row).Range);
        for (int k = 0; k < 9; ++k) {
            const QString entry = sent.at(row).at(k);
            const double got = fieldOf(back.at(row), k);
            const bool holds = !entry.isEmpty()
                                   ? sameNumber(got, entry, k)
                                   : (k < 7 ? back.at(row).*ChannelFields[k] == held.at(row).*ChannelFields[k]
                                            : got == fieldOf(held.at(row), k));
            if (keeps.value(k) && !holds)
                return QStringLiteral("channel %1, %2: the logger holds %3, said %4")
                    .arg(numbers.at(row), ColumnNames.at(k), QString::number(got, 'g', 12),
                         entry.isEmpty() ? QStringLiteral("kept") : entry);
        }
    }
    return QString();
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
        WatchingPrompt prompt;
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
        QVERIFY(writeForm(form, path, exported, earlier));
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

        // A stale file's numbers no longer fit their seal: the user is asked first, and takes the
        // entries row by row, as the other writer that wrote them meant.
        const bool stale = form == Form::Stale || form == Form::StaleAsMany;
        prompt.choices << 1;
        const QList<QStringList> read = coefficientCells(editor);
        QList<QStringList> atQuestion;
        prompt.atChoices = [&] { atQuestion = coefficientCells(editor); };
        before = prompt.shown.size();
        prompt.paths << path;
        editor.findChild<QPushButton *>(QStringLiteral("pushButton_Import"))->click();
        QCOMPARE(shownKinds(prompt, before), (stale ? QStringList{"file", "choices", "information"}
                                                    : QStringList{"file", "information"}));
        if (stale) {
            QCOMPARE(atQuestion, read);
            QCOMPARE(prompt.choiceButtons, (QStringList{ByNumberButton, InRowOrderButton, RefuseButton}));
        }
        const QString report = prompt.lastText();
        QCOMPARE(report, expectedPlacement(readBack(path), rowNumbers,
                                           form == Form::Numbered ? Way::ByNumber : Way::InRowOrder)
                             .report);
        QCOMPARE(report.contains(Unplaced + unplaced.join(QStringLiteral("、"))), !unplaced.isEmpty());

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

    // A file the export wrote, changed by hand in a text editor, imported into the editor of a
    // VQ30 whose rows are not the exported channels and written with "设置参数". Where the numbers
    // no longer fit their seal, the editor says why and what each way would fill before it fills
    // anything (the table as read, nothing sent to the logger by then), and the user places the
    // entries by number, in row order, or not at all (the default: the table and the logger stay
    // as they were). Every import ends by naming the channels that took which entries and those
    // that kept their values; each channel holds what it took, every other keeps every bit.
    void handEditedFiles_data()
    {
        QTest::addColumn<QList<int>>("rows");      // the editor's channels
        QTest::addColumn<QStringList>("exported"); // the records' numbers, in result-list order
        QTest::addColumn<QString>("key");          // the line edited by hand; empty: none
        QTest::addColumn<int>("entry");            // its entry edited; -1: the line removed
        QTest::addColumn<QString>("to");           // the entry's new text; null: removed
        QTest::addColumn<bool>("crlf");            // saved with Windows line ends
        QTest::addColumn<int>("choice");           // the button the user clicks; -1: the box ended
                                                   // without one; -2: Escape (its safe button)
        QTest::addColumn<QStringList>("asked");    // why, then the ways offered; empty: no question
        QTest::addColumn<Took>("took");            // by channel, the exported record it takes
        QTest::addColumn<QString>("report");       // empty: none, nothing imported

        const QList<int> oneToEight{1, 2, 3, 4, 5, 6, 7, 8};
        const QStringList twoAndEight{"2", "8"};
        const QString changed = QStringLiteral("1.5000000000E-03");
        const QString byNumber = ByNumberButton + QStringLiteral("：2←通道2、8←通道8");
        const QString inRowOrder = InRowOrderButton + QStringLiteral("：1←通道2、2←通道8");
        const auto placed = [](const QString &items) {
            return QStringLiteral("以下通道填入了文件中的系数：") + items;
        };
        const auto kept = [](const QString &channels) {
            return QStringLiteral("\n以下通道没有填入系数，保持原值：") + channels;
        };
        const QString byNumberReport =
            placed(QStringLiteral("2←通道2、8←通道8")) + kept(QStringLiteral("1、3、4、5、6、7"));
        const QString inRowOrderReport =
            placed(QStringLiteral("1←通道2、2←通道8")) + kept(QStringLiteral("3、4、5、6、7、8"));
        const Took onTheirNumbers{{2, 0}, {8, 1}};
        const Took onTheFirstRows{{1, 0}, {2, 1}};
        const QString unfitAndCount = SealUnfit + QStringLiteral("；") + CountUnfit;

        // Channel 8's A changed: the seal no longer fits.
        QTest::newRow("value changed, by number")
            << oneToEight << twoAndEight << "A_C0" << 1 << changed << false << 0
            << QStringList{SealUnfit, byNumber, inRowOrder} << onTheirNumbers << byNumberReport;
        QTest::newRow("value changed, in row order")
            << oneToEight << twoAndEight << "A_C0" << 1 << changed << false << 1
            << QStringList{SealUnfit, byNumber, inRowOrder} << onTheFirstRows << inRowOrderReport;
        QTest::newRow("value changed, refused")
            << oneToEight << twoAndEight << "A_C0" << 1 << changed << false << 2
            << QStringList{SealUnfit, byNumber, inRowOrder} << Took() << QString();
        QTest::newRow("value changed, box closed")
            << oneToEight << twoAndEight << "A_C0" << 1 << changed << false << -1
            << QStringList{SealUnfit, byNumber, inRowOrder} << Took() << QString();
        QTest::newRow("value changed, Escape")
            << oneToEight << twoAndEight << "A_C0" << 1 << changed << false << -2
            << QStringList{SealUnfit, byNumber, inRowOrder} << Took() << QString();
        QTest::newRow("value changed, saved with CRLF")
            << oneToEight << twoAndEight << "A_C0" << 1 << changed << true << 0
            << QStringList{SealUnfit, byNumber, inRowOrder} << onTheirNumbers << byNumberReport;
        // Line ends and a line the seal does not cover change nothing it covers.
        QTest::newRow("saved with CRLF") << oneToEight << twoAndEight << "" << -1 << QString() << true << -1
                                         << QStringList() << onTheirNumbers << byNumberReport;
        QTest::newRow("name line removed") << oneToEight << twoAndEight << "Name" << -1 << QString() << false
                                           << -1 << QStringList() << onTheirNumbers << byNumberReport;
        // A number changed: by number its entry goes where it now points.
        QTest::newRow("number changed")
            << oneToEight << twoAndEight << "Channels" << 1 << "5" << false << 0
            << QStringList{SealUnfit, ByNumberButton + QStringLiteral("：2←通道2、5←通道5"),
                           InRowOrderButton + QStringLiteral("：1←通道2、2←通道5")}
            << Took{{2, 0}, {5, 1}}
            << placed(QStringLiteral("2←通道2、5←通道5")) + kept(QStringLiteral("1、3、4、6、7、8"));
        QTest::newRow("number changed to a channel without a row")
            << oneToEight << twoAndEight << "Channels" << 1 << "30" << true << 0
            << QStringList{SealUnfit, ByNumberButton + QStringLiteral("：2←通道2"),
                           InRowOrderButton + QStringLiteral("：1←通道2、2←通道30")}
            << Took{{2, 0}}
            << placed(QStringLiteral("2←通道2")) + kept(QStringLiteral("1、3、4、5、6、7、8")) +
                   QStringLiteral("\n") + Unplaced + QStringLiteral("30");
        // A channel named twice takes neither entry by number.
        const QStringList twice{SealUnfit + QStringLiteral("；") + NamedTwice,
                                ByNumberButton + QStringLiteral("：没有通道"),
                                InRowOrderButton + QStringLiteral("：1←通道2、2←通道2")};
        QTest::newRow("number changed to the other's, by number")
            << oneToEight << twoAndEight << "Channels" << 1 << "2" << false << 0 << twice << Took()
            << QStringLiteral("文件中的系数没有填入本表的任何通道。") +
                   kept(QStringLiteral("1、2、3、4、5、6、7、8")) +
                   QStringLiteral("\n文件中以下通道编号出现了不止一次，其系数未导入：2");
        QTest::newRow("number changed to the other's, in row order")
            << oneToEight << twoAndEight << "Channels" << 1 << "2" << false << 1 << twice << onTheFirstRows
            << placed(QStringLiteral("1←通道2、2←通道2")) + kept(QStringLiteral("3、4、5、6、7、8"));
        // Lines removed.
        QTest::newRow("seal line removed")
            << oneToEight << twoAndEight << "ChannelsSeal" << -1 << QString() << false << 0
            << QStringList{NoSeal, byNumber, inRowOrder} << onTheirNumbers << byNumberReport;
        QTest::newRow("numbers line removed")
            << oneToEight << twoAndEight << "Channels" << -1 << QString() << false << 0
            << QStringList{NoNumbers, InRowOrderButton + QStringLiteral("：1←第1项、2←第2项")}
            << onTheFirstRows
            << placed(QStringLiteral("1←第1项、2←第2项")) + kept(QStringLiteral("3、4、5、6、7、8"));
        QTest::newRow("numbers line removed, refused")
            << oneToEight << twoAndEight << "Channels" << -1 << QString() << true << 1
            << QStringList{NoNumbers, InRowOrderButton + QStringLiteral("：1←第1项、2←第2项")} << Took()
            << QString();
        // A list cut or removed no longer says which entry is whose: by number it goes to no
        // channel, and the question and the report name it and what each channel keeps.
        const auto unfitByNumber = [](const QString &lists) {
            return QStringLiteral(
                       "文件中以下系数的项数与通道编号的个数（2）不同，按编号导入时不填入任何通道：") +
                   lists;
        };
        const auto shortInRowOrder = [](const QString &lists) {
            return QStringLiteral(
                       "文件中以下系数的项数比其他系数少，按行的顺序导入时，超出其项数的行不填入这些系数：") +
                   lists;
        };
        const QString bothButB = QStringLiteral("2←通道2（保持原值：B1/B）、8←通道8（保持原值：B1/B）");
        QTest::newRow("coefficient line removed")
            << oneToEight << twoAndEight << "B_C1" << -1 << QString() << false << 0
            << QStringList{unfitAndCount, ByNumberButton + QStringLiteral("：") + bothButB,
                           unfitByNumber(QStringLiteral("B_C1（0项）")),
                           InRowOrderButton +
                               QStringLiteral("：1←通道2（保持原值：B1/B）、2←通道8（保持原值：B1/B）"),
                           shortInRowOrder(QStringLiteral("B_C1（0项）"))}
            << onTheirNumbers
            << placed(bothButB) + kept(QStringLiteral("1、3、4、5、6、7")) + QStringLiteral("\n") +
                   unfitByNumber(QStringLiteral("B_C1（0项）"));
        const QString bothButR0 = QStringLiteral("2←通道2（保持原值：R0）、8←通道8（保持原值：R0）");
        QTest::newRow("R0 line removed")
            << oneToEight << twoAndEight << "R0_C4" << -1 << QString() << false << 0
            << QStringList{unfitAndCount, ByNumberButton + QStringLiteral("：") + bothButR0,
                           unfitByNumber(QStringLiteral("R0_C4（0项）")),
                           InRowOrderButton +
                               QStringLiteral("：1←通道2（保持原值：R0）、2←通道8（保持原值：R0）"),
                           shortInRowOrder(QStringLiteral("R0_C4（0项）"))}
            << onTheirNumbers
            << placed(bothButR0) + kept(QStringLiteral("1、3、4、5、6、7")) + QStringLiteral("\n") +
                   unfitByNumber(QStringLiteral("R0_C4（0项）"));
        const QString bothButA = QStringLiteral("2←通道2（保持原值：B0/A）、8←通道8（保持原值：B0/A）");
        const QStringList aCut{unfitAndCount, ByNumberButton + QStringLiteral("：") + bothButA,
                               unfitByNumber(QStringLiteral("A_C0（1项）")),
                               InRowOrderButton + QStringLiteral("：1←第1项、2←第2项（保持原值：B0/A）"),
                               shortInRowOrder(QStringLiteral("A_C0（1项）"))};
        QTest::newRow("entry removed, by number")
            << oneToEight << twoAndEight << "A_C0" << 1 << QString() << false << 0 << aCut << onTheirNumbers
            << placed(bothButA) + kept(QStringLiteral("1、3、4、5、6、7")) + QStringLiteral("\n") +
                   unfitByNumber(QStringLiteral("A_C0（1项）"));
        QTest::newRow("entry removed, in row order")
            << oneToEight << twoAndEight << "A_C0" << 1 << QString() << false << 1 << aCut << onTheFirstRows
            << placed(QStringLiteral("1←第1项、2←第2项（保持原值：B0/A）")) +
                   kept(QStringLiteral("3、4、5、6、7、8")) + QStringLiteral("\n") +
                   shortInRowOrder(QStringLiteral("A_C0（1项）"));
        // The numbers edited to "8": no list holds one entry per number, so none goes by number.
        QStringList everyList;
        for (const char *list :
             {"A_C0", "B_C1", "C_C2", "D_C3", "R0_C4", "A4_C5", "B4_C6", "Mx_B_M", "Mx_B_B"})
            everyList << QLatin1String(list) + QStringLiteral("（2项）");
        const QString noneByNumber =
            QStringLiteral("文件中以下系数的项数与通道编号的个数（1）不同，按编号导入时不填入任何通道：") +
            everyList.join(QStringLiteral("、"));
        QTest::newRow("numbers edited to one")
            << oneToEight << twoAndEight << "Channels" << 0 << QString() << false << 0
            << QStringList{unfitAndCount, ByNumberButton + QStringLiteral("：没有通道"), noneByNumber,
                           InRowOrderButton + QStringLiteral("：1←第1项、2←第2项")}
            << Took()
            << QStringLiteral("文件中的系数没有填入本表的任何通道。") +
                   kept(QStringLiteral("1、2、3、4、5、6、7、8")) + QStringLiteral("\n") + noneByNumber +
                   QStringLiteral("\n文件中以下各项没有通道编号，未导入：第2项");
        // Other rows and channels: by number the channel without a row is named; in row order
        // each row takes the entry at its place, whichever channel the file says it is.
        const QStringList others{SealUnfit, ByNumberButton + QStringLiteral("：3←通道3、5←通道5"),
                                 InRowOrderButton + QStringLiteral("：3←通道5、4←通道3、5←通道9")};
        QTest::newRow("rows 3 to 5, by number")
            << QList<int>{3, 4, 5} << QStringList{"5", "3", "9"} << "A_C0" << 0 << changed << false << 0
            << others << Took{{3, 1}, {5, 0}}
            << placed(QStringLiteral("3←通道3、5←通道5")) + kept(QStringLiteral("4")) + QStringLiteral("\n") +
                   Unplaced + QStringLiteral("9");
        QTest::newRow("rows 3 to 5, in row order")
            << QList<int>{3, 4, 5} << QStringList{"5", "3", "9"} << "A_C0" << 0 << changed << false << 1
            << others << Took{{3, 0}, {4, 1}, {5, 2}} << placed(QStringLiteral("3←通道5、4←通道3、5←通道9"));
        QTest::newRow("more entries than rows, in row order")
            << QList<int>{1, 2} << QStringList{"1", "2", "3", "4"} << "A_C0" << 3 << changed << true << 1
            << QStringList{SealUnfit, ByNumberButton + QStringLiteral("：1←通道1、2←通道2"),
                           InRowOrderButton + QStringLiteral("：1←通道1、2←通道2")}
            << Took{{1, 0}, {2, 1}}
            << placed(QStringLiteral("1←通道1、2←通道2")) +
                   QStringLiteral("\n文件中以下各项超出本表的行数，未导入：通道3、通道4");
    }
    void handEditedFiles()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, exported);
        QFETCH(QString, key);
        QFETCH(int, entry);
        QFETCH(QString, to);
        QFETCH(bool, crlf);
        QFETCH(int, choice);
        QFETCH(QStringList, asked);
        QFETCH(Took, took);
        QFETCH(QString, report);
        Vq30Editor logger(rows);
        QCOMPARE(logger.open(), QStringLiteral("获取参数成功！"));
        QList<QList<float>> own, ownGain; // what channels 1 to 26 hold
        for (int channel = 1; channel <= 26; ++channel) {
            own << logger.sim->block(channel, 8);
            ownGain << logger.sim->block(channel, 4);
        }

        const QString path = QDir::current().absoluteFilePath(QStringLiteral("edited.ini"));
        QVERIFY(writeForm(Form::Numbered, path, exported, {}));
        QByteArray text = handEdited(contents(path), key, entry, to);
        if (crlf)
            text.replace("\n", "\r\n");
        QVERIFY(rewrite(path, text));
        const FileRead file = readBack(path);

        const QList<QStringList> read = coefficientCells(logger.editor);
        const QByteArray held = logger.simulated.held();
        const int requests = logger.requests();
        QList<QStringList> atQuestion;
        int requestsAtQuestion = -1;
        logger.prompt.atChoices = [&] {
            atQuestion = coefficientCells(logger.editor);
            requestsAtQuestion = logger.requests();
        };
        if (choice != -2)
            logger.prompt.choices << choice;
        const int before = logger.prompt.shown.size();
        logger.prompt.paths << path;
        logger.click("pushButton_Import");

        QStringList kinds{QStringLiteral("file")};
        if (!asked.isEmpty()) {
            kinds << QStringLiteral("choices");
            const ScriptedPrompt::Shown &question = logger.prompt.shown.value(before + 1);
            QCOMPARE(question.title, QStringLiteral("警告"));
            QCOMPARE(question.text, expectedQuestion(asked.first(), asked.mid(1)));
            QStringList buttons{InRowOrderButton, RefuseButton};
            if (asked.value(1).startsWith(ByNumberButton))
                buttons.prepend(ByNumberButton);
            QCOMPARE(logger.prompt.choiceButtons, buttons);
            QCOMPARE(logger.prompt.choiceDefault, buttons.size() - 1);
            QCOMPARE(atQuestion, read);
            QCOMPARE(requestsAtQuestion, requests);
        }
        if (!report.isEmpty())
            kinds << QStringLiteral("information");
        QCOMPARE(shownKinds(logger.prompt, before), kinds);

        if (report.isEmpty()) {
            // Nothing filled: "设置参数" finds no row to write, and the logger hears nothing.
            QCOMPARE(coefficientCells(logger.editor), read);
            logger.click("pushButton_Set");
            QCOMPARE(logger.prompt.lastText(), QStringLiteral("设置成功！"));
            QCOMPARE(logger.requests(), requests);
            QVERIFY(logger.simulated.held() == held);
            return;
        }
        QCOMPARE(logger.prompt.lastText(), report);
        logger.prompt.answers << true;
        const int set = logger.prompt.shown.size();
        logger.click("pushButton_Set");
        QCOMPARE(nextShown(logger.prompt, took.isEmpty() ? set : set + 1), QStringLiteral("设置成功！"));
        // By number a list goes to no channel unless it holds one entry per number.
        const bool byNumber = asked.isEmpty() || (choice == 0 && asked.value(1).startsWith(ByNumberButton));
        const auto placedEntry = [&file, byNumber](int k, int i) {
            const QStringList &list = file.lists.at(k);
            return byNumber && list.size() != file.numbers.size() ? QString() : list.value(i);
        };
        for (int channel = 1; channel <= 26; ++channel) {
            QList<float> expected = own.at(channel - 1), expectedGain = ownGain.at(channel - 1);
            if (took.contains(channel)) {
                const int i = took.value(channel);
                for (int k = 0; k < 4; ++k) {
                    const QString value = placedEntry(k, i);
                    if (!value.isEmpty())
                        expected[k] = value.toFloat();
                }
                for (int k = 0; k < 2; ++k) {
                    const QString value = placedEntry(7 + k, i);
                    if (!value.isEmpty())
                        expectedGain[k] = value.toFloat();
                }
            }
            QVERIFY2(logger.sim->block(channel, 8) == expected, qPrintable(QString::number(channel)));
            QVERIFY2(logger.sim->block(channel, 4) == expectedGain, qPrintable(QString::number(channel)));
        }
    }

    // Random loggers (rows numbered from 1, scattered, or by cards of a hundred), random channels
    // exported in a random order (rows and channels without one, some spelled with leading zeros,
    // some refused), every form, most files then edited by hand at random (lines and entries
    // removed, coefficients, numbers and the seal changed, numbers swapped, Windows line ends, a
    // byte-order mark), imported into the editor with a random answer to its question: a file
    // whose numbers no longer fit is placed only as the user chose, after the question and with
    // nothing filled before it; each row holds what that placement puts there, and the report
    // names exactly the channels that took which entries, those that kept their values, and every
    // entry that went nowhere.
    void randomFilesPlaceByTheirForm()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        ScratchDatabase database;
        WatchingPrompt prompt;
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("random.ini"));
        for (int round = 0; round < 300; ++round) {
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
            FileRead sealed;
            QVERIFY(writeForm(form, path, exported, earlier, refused, &sealed));
            QString edits; // one round in four takes the file as its form wrote it
            if (round % 4)
                QVERIFY(editByHand(path, random, edits));
            const QString where = QStringLiteral("seed %1, round %2 (%3)").arg(seed).arg(round).arg(edits);

            // What the editor should make of the file, and the user's answer.
            const FileRead file = readBack(path);
            const QStringList doubts = expectedDoubts(file, sealed);
            const bool numbered = !file.numbers.isEmpty() || !file.seal.isEmpty();
            const bool asked = numbered && !doubts.isEmpty();
            QList<Way> offered;
            if (asked && !file.numbers.isEmpty())
                offered << Way::ByNumber;
            if (asked)
                offered << Way::InRowOrder;
            const int choice = int(random.bounded(offered.size() + 2)) - 1; // -1: closed; last: refused
            std::optional<Way> way;
            if (!asked)
                way = numbered ? Way::ByNumber : Way::InRowOrder;
            else if (choice >= 0 && choice < offered.size())
                way = offered.at(choice);
            prompt.choices.clear();
            prompt.choices << choice;

            Struct_System system;
            ChannelConfigSet editor;
            editor.SetDevice(&system, nullptr, Tool::Struct_Collection(), rows);
            const QList<QStringList> initial = coefficientCells(editor);
            QList<QStringList> atQuestion;
            prompt.atChoices = [&] { atQuestion = coefficientCells(editor); };
            const int before = prompt.shown.size();
            prompt.paths << path;
            editor.findChild<QPushButton *>(QStringLiteral("pushButton_Import"))->click();

            QStringList kinds{QStringLiteral("file")};
            if (asked) {
                kinds << QStringLiteral("choices");
                QStringList lines;
                QStringList buttons;
                for (Way offer : qAsConst(offered)) {
                    const Expected placement = expectedPlacement(file, rowNumbers, offer);
                    buttons << (offer == Way::ByNumber ? ByNumberButton : InRowOrderButton);
                    lines << buttons.last() + QStringLiteral("：") +
                                 (placement.placed.isEmpty() ? QStringLiteral("没有通道") : placement.placed);
                    if (!placement.listsLine.isEmpty())
                        lines << placement.listsLine;
                }
                buttons << RefuseButton;
                const ScriptedPrompt::Shown &question = prompt.shown.value(before + 1);
                QVERIFY2(question.text == expectedQuestion(doubts.join(QStringLiteral("；")), lines),
                         qPrintable(where + QStringLiteral(": ") + question.text));
                QVERIFY2(prompt.choiceButtons == buttons && prompt.choiceDefault == buttons.size() - 1,
                         qPrintable(where));
                QVERIFY2(atQuestion == initial, qPrintable(where + QStringLiteral(": filled before asked")));
            }
            if (way)
                kinds << QStringLiteral("information");
            QVERIFY2(
                shownKinds(prompt, before) == kinds,
                qPrintable(where + QStringLiteral(": ") + shownKinds(prompt, before).join(QLatin1Char(' '))));
            if (!way) {
                QVERIFY2(coefficientCells(editor) == initial,
                         qPrintable(where + QStringLiteral(": refused")));
                continue;
            }

            const Expected e = expectedPlacement(file, rowNumbers, *way);
            const QList<QStringList> cells = coefficientCells(editor);
            for (int row = 0; row < rows.size(); ++row) {
                for (int k = 0; k < 9; ++k) {
                    const QString entry = e.lists.at(k).value(e.entryOf.at(row));
                    const QString expected = entry.isEmpty() ? initial.at(row).at(k) : entry;
                    QVERIFY2(cells.at(row).at(k) == expected,
                             qPrintable(where + QStringLiteral(", channel %1, column %2: %3")
                                                    .arg(rowNumbers.at(row))
                                                    .arg(3 + k)
                                                    .arg(cells.at(row).at(k))));
                }
            }
            const QString shown = prompt.lastText();
            QVERIFY2(shown == e.report, qPrintable(where + QStringLiteral(": ") + shown));

            // A file as its form wrote it, placed as its form means: each row holds its own
            // record's coefficients, and the report names the empty entries and the channels
            // without a row.
            if (!edits.isEmpty() || *way != (form == Form::Numbered ? Way::ByNumber : Way::InRowOrder))
                continue;
            QStringList unplaced;
            const QList<int> placed = placedRecords(form, rowNumbers, exported, unplaced);
            QStringList kept;
            for (int row = 0; row < rows.size(); ++row) {
                const int p = placed.at(row);
                const bool empty = p >= 0 && refused.contains(exported.at(p));
                if (empty)
                    kept << rowNumbers.at(row);
                const QString expected = p < 0 || empty ? QStringLiteral("0") : record(exported.at(p)).A;
                QVERIFY2(cells.at(row).at(0) == expected,
                         qPrintable(where + QStringLiteral(", channel %1: %2")
                                                .arg(rowNumbers.at(row), cells.at(row).at(0))));
            }
            if (!kept.isEmpty())
                QVERIFY2(shown.contains(QStringLiteral("\n文件中以下通道的系数为空，这些系数保持原值：") +
                                        kept.join(QStringLiteral("、"))),
                         qPrintable(where + QStringLiteral(": ") + shown));
            QVERIFY2(shown.contains(Unplaced + unplaced.join(QStringLiteral("、"))) == !unplaced.isEmpty(),
                     qPrintable(where + QStringLiteral(": ") + shown));
        }
    }

    // Files the export wrote and a person then edited in each way that once put an entry where
    // its number does not stand (a number edited, removed, added or doubled; a list cut, doubled,
    // removed or grown), imported into the editor of a logger of each family and answered with
    // each button and with Escape: no channel takes an entry its number does not stand beside,
    // and what the question and the report say of each channel is what its cells and, after
    // "设置参数", the logger hold, coefficient by coefficient (importEdited).
    void editedFilesOnTheLoggers_data()
    {
        QTest::addColumn<Logger>("logger");
        QTest::addColumn<int>("edit");
        QTest::addColumn<int>("answer");
        const QList<QPair<Edit, QString>> edits{{Edit::NumberEdited, "number edited"},
                                                {Edit::NumberRemoved, "number removed"},
                                                {Edit::NumberAdded, "number added"},
                                                {Edit::NumberDoubled, "number doubled"},
                                                {Edit::ACut, "A cut"},
                                                {Edit::R0Doubled, "R0 doubled"},
                                                {Edit::R0Removed, "R0 removed"},
                                                {Edit::AGrown, "A grown"}};
        const QList<QPair<Answer, QString>> answers{{Answer::ByNumber, ByNumberButton},
                                                    {Answer::InRowOrder, InRowOrderButton},
                                                    {Answer::Refuse, RefuseButton},
                                                    {Answer::Escape, "Escape"}};
        for (const Logger &logger : editedLoggers()) {
            for (const auto &edit : edits) {
                for (const auto &answer : answers)
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1, %2, %3").arg(logger.model, edit.second, answer.second)))
                        << logger << int(edit.first) << int(answer.first);
            }
        }
    }
    void editedFilesOnTheLoggers()
    {
        QFETCH(Logger, logger);
        QFETCH(int, edit);
        QFETCH(int, answer);
        const QString broke = importEdited(
            logger,
            [](const QStringList &numbers) {
                return QStringList{numbers.first(), numbers.last()};
            },
            [edit](const QString &path, const QStringList &numbers) {
                // A channel of the table the export does not hold, or one without a row.
                const QString spare = numbers.size() > 2 ? numbers.at(1) : QStringLiteral("99");
                return rewrite(path, edited(contents(path), Edit(edit), spare));
            },
            Answer(answer));
        QVERIFY2(broke.isEmpty(), qPrintable(broke));
    }

    // Random exports (channels of the table and one without a row, in a random order) edited at
    // random (the edits above, or lines and entries changed, removed and swapped, Windows line
    // ends, a byte-order mark) onto a random family's logger, answered at random: the same as above.
    void randomEditsOnTheLoggers()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        const QList<Logger> loggers = editedLoggers();
        for (int round = 0; round < 12; ++round) {
            const Logger &logger = loggers.at(int(random.bounded(loggers.size())));
            const Answer answer = Answer(random.bounded(5));
            QString done;
            const QString broke = importEdited(
                logger,
                [&random](const QStringList &numbers) {
                    QStringList exported;
                    for (const QString &number : numbers) {
                        if (random.bounded(3) != 0)
                            exported.insert(int(random.bounded(exported.size() + 1)), number);
                    }
                    if (exported.isEmpty() || random.bounded(4) == 0)
                        exported << QStringLiteral("99");
                    return exported;
                },
                [&random, &done](const QString &path, const QStringList &numbers) {
                    if (random.bounded(2) == 0)
                        return editByHand(path, random, done);
                    const Edit edit = Edit(random.bounded(8));
                    done = QStringLiteral("edit %1").arg(int(edit));
                    return rewrite(
                        path, edited(contents(path), edit, numbers.at(int(random.bounded(numbers.size())))));
                },
                answer);
            QVERIFY2(broke.isEmpty(), qPrintable(QStringLiteral("seed %1, round %2, %3 (%4), answer %5: %6")
                                                     .arg(seed)
                                                     .arg(round)
                                                     .arg(logger.model, done)
                                                     .arg(int(answer))
                                                     .arg(broke)));
        }
    }
};

TOVREL_TEST_MAIN(CoefficientChannelsTest)
#include "tst_coefficientchannels.moc"
