/*
 * Translates the VQ30 logger's 16-bit channel function words to and from channel records,
 * describes the choices its dialogs offer, and drives scans, intervals, channel set-up, the cold
 * junction and coefficient blocks over plain Modbus. The function table serves both directions:
 * encodeWord looks a row up by its type and decodeWord by the code in bits 15-12, so a row there
 * is both offered and understood. SetScanInfo has to run before scans, because the channel count
 * it stores fixes the reply length readScanReply accepts. Reads of a single channel go through
 * getChannelConfig, which also fetches the shared cold-junction temperature for thermocouples.
 */
#include "CollectionVQ30.h"

#include "ModbusPacing.h"
#include "Vocabulary.h"

#include <QCoreApplication>

using namespace Coefficients;

namespace {
const QString Celsius = Vocabulary::Celsius;
const QString TwoWire = Vocabulary::TwoWire;
const QString FourWire = Vocabulary::FourWire;
const QStringList Wirings{TwoWire, Vocabulary::ThreeWire, FourWire};
// Parameter1's cold-junction choices: decodeWord sets FixedJunction from bit 6 of a thermocouple
// word, and getChannelConfig presets Internal for every other case.
const QString Internal = QStringLiteral("内部补偿");
const QString FixedJunction = QStringLiteral("固定冷端");
// A DC current range with no code of its own: it is coded as 100mA with bit 6 set.
const QString Current24V = QStringLiteral("100mA-24V");
const QString Its90 = Vocabulary::PlatinumIts90;
const QString RT = Vocabulary::ThermistorRt;
// Offered and coded from the same list, so a thermistor kind's sub-type code is its index here,
// e.g. 10kΩ is 2 and RT is 3.
const QStringList ThermistorKinds{"2.252kΩ", "5kΩ", "10kΩ", RT};
// A thermocouple type's sub-type code is its index in this list, e.g. K is 7.
const QStringList ThermocoupleTypes{"A", "B", "C", "D", "E", "G", "J",     "K",
                                    "M", "N", "P", "R", "S", "T", "Au-Pt", "Pt-Pd"};

// One measuring function of the function word: its code (bits 15-12), the texts its codes stand
// for (the range in bits 3-0, or the sub-type in bits 11-8), the list the dialogs offer, and how
// the other fields are used.
struct Vq30Function
{
    int code;
    QString type;
    QStringList offered; // GetFunctionList, default first
    QStringList codes;   // code → text; the range codes, or the sub-type codes
    bool subType;        // the codes are sub-types (bits 11-8); else ranges (bits 3-0)
    QStringList units;   // GetUnitList; with two, the unit flag (bit 7) picks the second
    QStringList wires;   // GetWireList; with more than one, the wiring is stored (bits 5-4)
    int fixedRange;      // range bits where the codes are sub-types or there are none
};

// Range codes with a gap to "Auto" at 15.
QStringList withAuto(QStringList codes)
{
    // Pads with empty texts up to index 14 so that Auto lands at code 15. For example, the four DC
    // voltage ranges take codes 0-3, and codes 4-14 decode to an empty text, which decodeWord
    // refuses.
    while (codes.size() < 15)
        codes << QString();
    return codes << QStringLiteral("Auto");
}

// Built once on first call; byType and byCode hand out pointers into it. Platinum offers ITS-90
// first as the default but codes it last (code 11), so codes are always looked up in codes and
// never in offered.
const QList<Vq30Function> &functions()
{
    static const QList<Vq30Function> table{
        {8,
         Vocabulary::Platinum,
         {Its90, "Ni100-618", "Ni120-672", "PT100-385", "PT100-3926", "PT100-3916", "Pt200-385", "Pt500-385",
          "Pt1000-385", "Cu10-427", "Cu50-428", "Cu100-428"},
         {"Ni100-618", "Ni120-672", "PT100-385", "PT100-3926", "PT100-3916", "Pt200-385", "Pt500-385",
          "Pt1000-385", "Cu10-427", "Cu50-428", "Cu100-428", Its90},
         true,
         {Celsius, Vocabulary::Ohm},
         Wirings,
         0},
        {9,
         Vocabulary::Thermistor,
         ThermistorKinds,
         ThermistorKinds,
         true,
         {Celsius, Vocabulary::Ohm},
         {TwoWire, FourWire},
         15},
        {10,
         Vocabulary::Thermocouple,
         ThermocoupleTypes,
         ThermocoupleTypes,
         true,
         {Celsius, QStringLiteral("V")},
         {TwoWire},
         0},
        {0,
         Vocabulary::DcVoltage,
         {"Auto", "100mV", "1V", "10V", "100V"},
         withAuto({"100V", "10V", "1V", "100mV"}),
         false,
         {QStringLiteral("V")},
         {TwoWire},
         -1},
        {2,
         Vocabulary::Resistance,
         {"Auto", "100Ω", "1kΩ", "10kΩ", "100kΩ", "1MΩ"},
         withAuto({"1MΩ", "100kΩ", "10kΩ", "1kΩ", "100Ω"}),
         false,
         {Vocabulary::Ohm},
         Wirings,
         -1},
        {3, Vocabulary::Frequency, {"Auto"}, {}, false, {QStringLiteral("Auto")}, {TwoWire}, 15},
        {1,
         Vocabulary::DcCurrent,
         {"Auto", "1μA", "10μA", "100μA", "1mA", "10mA", Current24V, "100mA", "1A"},
         withAuto({"1A", "100mA", "10mA", "1mA", "100μA", "10μA", "1μA"}),
         false,
         {QStringLiteral("A")},
         {TwoWire},
         -1},
    };
    return table;
}

// The first row with that type, or null for a type the table lacks.
const Vq30Function *byType(const QString &type)
{
    for (const Vq30Function &f : functions()) {
        if (f.type == type)
            return &f;
    }
    return nullptr;
}

const Vq30Function *byCode(int code)
{
    for (const Vq30Function &f : functions()) {
        if (f.code == code)
            return &f;
    }
    return nullptr;
}

bool isPlatinumStandard(const QString &range)
{
    // True for every offered platinum range except ITS-90, e.g. PT100-385. byType never returns
    // null here, since the table has a platinum row.
    return range != Its90 && byType(Vocabulary::Platinum)->offered.contains(range);
}

QString shortNumber(float value)
{
    // Six significant digits, e.g. 23.4567891 becomes 23.4568.
    return QString::number(double(value), 'g', 6);
}

// A word's fields from a channel record; false for a type, range or wiring outside the tables.
bool encodeWord(const Struct_Channel &channel, uint &word)
{
    const Vq30Function *f = byType(channel.Type);
    const int wiring = Wirings.indexOf(channel.Wire);
    // The wiring must be in the global list, whose index becomes the two-bit field, and also in
    // the function's own list; thermistors, for instance, refuse three-wire.
    if (!f || !f->offered.contains(channel.Range) || wiring < 0 || !f->wires.contains(channel.Wire))
        return false;
    const bool current24 = channel.Range == Current24V;
    // The 24V current range looks up 100mA's code (index 1 of the current codes); bit 6 tells the
    // two apart.
    const int coded = f->codes.indexOf(current24 ? QStringLiteral("100mA") : channel.Range);
    // A function without codes (frequency) passes with coded at -1 and takes its fixed range
    // below.
    if (coded < 0 && !f->codes.isEmpty())
        return false;
    // Sub-type functions put the code in bits 11-8 and their fixed range in bits 3-0; range
    // functions do the reverse, with a sub-type of 0.
    const int range = f->subType || f->codes.isEmpty() ? f->fixedRange : coded;
    const int sub = f->subType ? coded : 0;
    // Only sub-type functions have two units; any unit other than Celsius sets the flag, e.g. Ohm
    // or V.
    const bool unitFlag = f->subType && channel.Unit != Celsius;
    // Bit 6 means one of two things depending on the function: the 24V current range, or a
    // thermocouple's fixed cold junction.
    const bool bit6 = current24 || (f->code == 10 && channel.Parameter1 == FixedJunction);
    // Functions with only one wiring store 0, which decodes back to TwoWire.
    const int wiringBits = f->wires.size() > 1 ? wiring : 0;
    // Example: resistance at 1kΩ, four-wire, gives 4096·2 + 16·2 + 3 = 0x2023. Thermocouple K in V
    // with a fixed junction gives 40960 + 256·7 + 128 + 64 = 0xA7C0.
    word = uint(4096 * f->code + 256 * sub + 128 * unitFlag + 64 * bit6 + 16 * wiringBits + range);
    return true;
}

// A channel record from a word; false for codes outside the tables.
bool decodeWord(uint word, Struct_Channel &channel)
{
    // Bits 15-12 pick the row; a code that is not in the table, e.g. 4 or 11, fails.
    const Vq30Function *f = byCode(int(word >> 12));
    if (!f)
        return false;
    const int sub = int(word >> 8) & 15;
    const bool unitFlag = (word >> 7) & 1;
    const bool bit6 = (word >> 6) & 1;
    const int wiring = int(word >> 4) & 3;
    const int range = int(word & 15);
    // QStringList::value gives an empty text past the end, so both a padding gap and an index
    // beyond the list fall into the empty case below.
    const QString coded = f->codes.value(f->subType ? sub : range);
    if (f->codes.isEmpty()) {
        // Frequency has no codes, so any range bits read as Auto.
        channel.Range = QStringLiteral("Auto");
    } else if (coded.isEmpty()) {
        return false;
    } else {
        // Range code 1 of DC current is 100mA; with bit 6 set it reads as the 24V range, mirroring
        // encodeWord.
        channel.Range = f->code == 1 && range == 1 && bit6 ? Current24V : coded;
    }
    if (f->wires.size() > 1) {
        // Wiring bits of 3 have no name and fail, as does a wiring the function does not take.
        // Range has already been written by this point; getChannelConfig passes a copy, so its
        // caller's record is untouched.
        if (!f->wires.contains(Wirings.value(wiring)))
            return false;
        channel.Wire = Wirings.at(wiring);
    } else {
        channel.Wire = TwoWire;
    }
    channel.Type = f->type;
    // Frequency gets no unit. Other functions take the second unit only when there are two and the
    // flag is set, e.g. 0xA7C0 decodes to K in V.
    channel.Unit = f->codes.isEmpty() ? QString() : f->units.at(f->units.size() > 1 && unitFlag ? 1 : 0);
    // Only a set bit writes Parameter1; a clear bit leaves whatever the caller preset.
    if (f->code == 10 && bit6)
        channel.Parameter1 = FixedJunction;
    return true;
}

} // namespace

namespace {
// The logger's choices: the measuring functions' lists by type, DC current on channels 25 and 26
// only, a minimum interval for each channel scanned, the coefficients each function uses.
ModelDescription vq30Choices()
{
    ModelDescription d;
    d.rates = QStringList{Vocabulary::Fast, Vocabulary::Medium, Vocabulary::Slow};
    // Each rate is paired with its interval values; rates not listed, here Fast, take
    // otherInterval's 0.01.
    d.intervals.insert(Vocabulary::Medium, {0.1, true});
    d.intervals.insert(Vocabulary::Slow, {1.0, true});
    d.otherInterval = {0.01, true};
    d.linkKinds = QStringList{Vocabulary::Serial, Vocabulary::Network};
    d.baudRates = ModbusFrame::baudRates(7);
    d.defaultBaudRate = QStringLiteral("9600");
    // Channel numbers 1-26 as texts.
    for (int number = 1; number <= 26; ++number)
        d.channelNumbers << QString::number(number);
    d.typesByChannel = {{25, 26, {Vocabulary::DcCurrent}}};
    // DC current stays out of the general type list, so only channels 25 and 26 offer it, through
    // typesByChannel; its unit, wire and function lists are still registered for them.
    for (const Vq30Function &f : functions()) {
        if (f.type != Vocabulary::DcCurrent)
            d.types << f.type;
        d.unitsByType.insert(f.type, f.units);
        d.wiresByType.insert(f.type, f.wires);
        d.functionsByType.insert(f.type, f.offered);
    }
    d.units = QStringList{QStringLiteral("Auto")};
    d.wires = QStringList{TwoWire};
    d.functions = QStringList{QStringLiteral("Auto")};
    // Every offered platinum range except ITS-90. Each of these edits only R0, while ITS-90 edits
    // six coefficients and RT edits four.
    QStringList platinumStandards;
    for (const QString &range : byType(Vocabulary::Platinum)->offered) {
        if (isPlatinumStandard(range))
            platinumStandards << range;
    }
    d.editable = {{{Its90}, {A, B, C, R0, A4, B4}}, {platinumStandards, {R0}}, {{RT}, {A, B, C, D}}};
    d.alwaysEditable = {OffsetM, OffsetB, Parameter1, Parameter2};
    // The cold junction: compensated inside, or at a fixed temperature typed in freely.
    d.parameter1 = ModelDescription::Parameter::choice({Internal, FixedJunction});
    d.parameter2 = ModelDescription::Parameter::typedIn();
    return d;
}

CollectionModbus::SettingsRegisters vq30Settings(CollectionModbus::SettingsRegisters settings)
{
    // Only the VQ30's own registers and channel-map layout change; every other setting passes
    // through from the argument as it came.
    settings.netPort = Vq30Register::NetPort;
    settings.channelMap = Vq30Register::ChannelMap;
    settings.channelMapBits = 64;
    settings.channelNumbering = ModbusFrame::Numbering::FromOne;
    settings.channelMapOrder = ModbusFrame::ByteOrder::HighFirst;
    return settings;
}
} // namespace

CollectionVQ30::CollectionVQ30()
    : CollectionPlainModbus(ModbusFrame::CrcOrder::LowFirst, plainRecords(2, true),
                            vq30Settings(plainSettings()))
{
    describeModel(keptDescription<vq30Choices>());
}

QString CollectionVQ30::getCRC(const QString &hexText)
{
    return ModbusFrame::getCRC(hexText, ModbusFrame::CrcOrder::LowFirst);
}

bool CollectionVQ30::Open(QString signalMode, QString signal1, QString signal2, QString &result)
{
    // The steps run in order: open the link, probe the address with one byte, stop scanning by
    // writing 0 to the scan mode, and only then read the ID. Each failure closes through failOpen
    // with its own message.
    if (!openModbusLink(signalMode, signal1, signal2, result))
        return false;
    if (!probeOneByte())
        return failOpen(result, QStringLiteral("Address Error"));
    // Without an address no request may go out: the stop write below would reach every logger.
    QString reply;
    if (Address.isEmpty() ||
        !exchange(ModbusFrame::writeRegister(Vq30Register::ScanMode, 0).answeredIn(8), reply, plainTries(3)))
        return failOpen(result, QStringLiteral("Set Scan Error"));
    if (!getID(result))
        return failOpen(result, QStringLiteral("ID Error"));
    return true;
}

bool CollectionVQ30::getID(QString &text)
{
    // The text must start with DAQ and have B at index 5. The size test keeps at(5) in range, so a
    // text of five characters or fewer fails.
    return getModelText(text) && text.startsWith(QLatin1String("DAQ")) && text.size() > 5 &&
           text.at(5) == QLatin1Char('B');
}

bool CollectionVQ30::CheckParameter2(QList<Struct_Channel> channels, QString &message)
{
    // Each Parameter2 must parse after trimming. Values are compared as numbers, so " 25" and
    // "25.0" agree while 25 and 26 do not; an empty list fails too.
    QList<double> values;
    for (const Struct_Channel &channel : channels) {
        bool ok = false;
        values << channel.Parameter2.trimmed().toDouble(&ok);
        if (!ok) {
            message = tr("请检查Parameter2参数是否合规！");
            return false;
        }
    }
    // The logger keeps one cold-junction temperature for all its channels.
    if (values.isEmpty() || values.count(values.first()) != values.size()) {
        message = tr("Parameter2参数需要相同！");
        return false;
    }
    return true;
}

bool CollectionVQ30::SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels)
{
    // The rate and interval go out first. The scan list and count change only when both writes
    // succeed, and the count fixes the reply length readScanReply accepts.
    if (!setRate(rate) || !setInterval(interval))
        return false;
    ScanChannels = channels;
    ScanCount = channels.size();
    return true;
}

bool CollectionVQ30::setInterval(double seconds)
{
    // Hours go out in one byte: an interval of 256 h or more cannot be set.
    if (!(seconds >= 0.0) || seconds >= 256.0 * 3600.0)
        return false;
    const qint64 whole = qint64(seconds);
    // The fraction is truncated to hundredths, not rounded.
    const int hundredths = int((seconds - double(whole)) * 100.0);
    QString data;
    // Four bytes in order: hours, minutes, seconds, hundredths. For example, 3725.5 s gives 1, 2,
    // 5 and 50, sent as 01020532 into two registers.
    for (qint64 value : {whole / 3600, (whole / 60) % 60, whole % 60, qint64(hundredths)})
        data += ModbusFrame::hex(uint(value), 2);
    QString reply;
    return exchange(ModbusFrame::writeRegisters(Vq30Register::Interval, data), reply, plainTries(3));
}

bool CollectionVQ30::StartScan()
{
    if (Address.isEmpty())
        return false;
    // Sent without waiting for an answer: the logger's reply carries the readings, which
    // readScanReply collects.
    return WriteData(Address + ModbusFrame::writeRegister(Vq30Register::ScanTrigger, 1).pdu);
}

bool CollectionVQ30::readScanReply(QList<double> &values, bool &otherLength)
{
    otherLength = false;
    // Waits for up to scanReplies frames. A failed read only uses up one attempt, while a frame of
    // any wrong length ends the wait at once.
    for (int call = 0; call < ModbusPacing::instance().scanReplies; ++call) {
        QByteArray reply;
        if (!readFrame(reply))
            continue;
        // Address, function, byte count, a float a channel, the CRC.
        if (reply.size() != 4 * ScanCount + 5) {
            // With three channels, only a 17-byte reply (4·3 + 5) passes.
            otherLength = true;
            return false;
        }
        const RegisterReply data = replyData(reply);
        // Values are appended, not replaced, so callers clear the list first.
        for (int k = 0; k < ScanCount; ++k)
            values << double(data.f32(k));
        return true;
    }
    return false;
}

bool CollectionVQ30::ReadOneScan(QList<double> &values)
{
    values.clear();
    bool otherLength = false;
    // Reads the reply to a scan triggered elsewhere; here a reply of another length is simply a
    // failure, with no second trigger.
    return readScanReply(values, otherLength);
}

bool CollectionVQ30::readScan(QList<double> &values)
{
    if (Address.isEmpty())
        return false;
    values.clear();
    // At most two triggers, and the second only after a reply of another length; a timeout ends at
    // once. The list is still empty after a wrong-length reply, since readScanReply returns before
    // appending.
    for (int pass = 0; pass < 2; ++pass) {
        if (!StartScan())
            return false;
        bool otherLength = false;
        if (readScanReply(values, otherLength))
            return true;
        if (!otherLength)
            return false;
    }
    return false;
}

bool CollectionVQ30::getChannelConfig(int index, Struct_Channel &channel)
{
    RegisterReply reply;
    if (!exchange(ModbusFrame::readRegisters(Vq30Register::ChannelWords + uint(index), 1), reply,
                  plainTries(3)))
        return false;
    // Works on a copy so the caller's record changes only on full success. Parameter1 is preset to
    // Internal because decodeWord writes it only for a fixed junction.
    Struct_Channel read = channel;
    // The index counts from 0 and the channel number from 1, so index 2 reads word 0x1022 for
    // channel 3.
    read.Number = quint32(index + 1);
    read.Parameter1 = Internal;
    if (!decodeWord(reply.u16(0), read))
        return false;
    // Only thermocouples fetch the shared cold-junction temperature, which goes into Parameter2.
    if (read.Type == Vocabulary::Thermocouple) {
        float junction = 0.0f;
        if (!getColdJunction(junction))
            return false;
        read.Parameter2 = shortNumber(junction);
    }
    channel = read;
    return true;
}

bool CollectionVQ30::setChannelConfig(const Struct_Channel &channel)
{
    uint word = 0;
    // The Number test comes first because writeChannelWord subtracts 1 from this unsigned number,
    // so channel 0 is never sent.
    return channel.Number >= 1 && encodeWord(channel, word) && writeChannelWord(channel.Number, word);
}

bool CollectionVQ30::writeChannelWord(quint32 number, uint word)
{
    QString reply;
    return exchange(ModbusFrame::writeRegister(Vq30Register::ChannelWords + number - 1, word).answeredIn(10),
                    reply, plainTries(3));
}

bool CollectionVQ30::getColdJunction(float &temperature)
{
    RegisterReply reply;
    // Only one try, where the other reads get three.
    if (!exchange(ModbusFrame::readRegisters(Vq30Register::ColdJunction, 1).answeredIn(14), reply,
                  plainTries(1)))
        return false;
    temperature = reply.f32(0);
    return true;
}

bool CollectionVQ30::setColdJunction(float temperature)
{
    return writeColdJunction(FloatToHex(temperature));
}

bool CollectionVQ30::writeColdJunction(const QString &data)
{
    // Only the logger's answer to this write counts: an exception reply has a valid CRC too.
    QString reply;
    return exchange(ModbusFrame::writeRegisters(Vq30Register::ColdJunction, data), reply,
                    plainTries(4), [this](const QByteArray &r) {
                        // An exception reply carries the function code with its high bit set, so
                        // it never equals WriteMultipleRegisters here and the write is tried
                        // again.
                        return r.size() > 1 && quint8(r.at(1)) == ModbusFrame::WriteMultipleRegisters &&
                               payloadBytes(r) >= 6;
                    });
}

bool CollectionVQ30::giveBack(const QString &request, const QByteArray &answer)
{
    uint reg = 0;
    uint count = 0;
    // Only register reads are replayed here; anything else goes to the shared handling.
    if (!registerRead(request, reg, count))
        return CollectionPlainModbus::giveBack(request, answer);
    // A recorded four-byte cold-junction answer is written back as the temperature's registers.
    if (reg == Vq30Register::ColdJunction && answer.size() == 4)
        return writeColdJunction(QString::fromLatin1(answer.toHex()));
    const uint channels = uint(GetChannelCount());
    // A one-register read of a channel word within the channel count goes back through function
    // 06; e.g. a recorded read of 0x1022 restores channel 3.
    if (reg >= Vq30Register::ChannelWords && reg < Vq30Register::ChannelWords + channels && count == 1 &&
        answer.size() == 2)
        return writeChannelWord(reg - Vq30Register::ChannelWords + 1, RegisterReply(answer).u16(0));
    return CollectionPlainModbus::giveBack(request, answer);
}

bool CollectionVQ30::setupOfChannels(const QString &request, const QByteArray &answer,
                                     QMap<quint32, QByteArray> &setup)
{
    uint reg = 0;
    uint count = 0;
    // Accepts only a one-register read of a channel word inside the channel count.
    if (!registerRead(request, reg, count) || reg < Vq30Register::ChannelWords ||
        reg >= Vq30Register::ChannelWords + uint(GetChannelCount()) || count != 1)
        return false;
    setup.clear();
    // An answer of another size still returns true, but with an empty map.
    if (answer.size() == 2)
        setup.insert(reg - Vq30Register::ChannelWords + 1, answer);
    return true;
}

bool CollectionVQ30::GetChannel(QList<Struct_Channel> &channels)
{
    QList<bool> flags;
    // The channel map's flags pick which words to read; disabled channels are left out of the
    // result.
    if (!getChannelState(flags))
        return false;
    QList<Struct_Channel> read;
    for (int index = 0; index < GetChannelCount(); ++index) {
        if (!flags.at(index))
            continue;
        Struct_Channel channel;
        // Any failed read returns false and leaves channels as they were.
        if (!getChannelConfig(index, channel))
            return false;
        read << channel;
    }
    channels = read;
    return true;
}

bool CollectionVQ30::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    // Numbers outside 1-26 are refused, with the number in the message.
    const auto outOfRange = [](const Struct_Channel &channel) {
        return channel.Number < 1 || channel.Number > 26
                   ? QString::number(channel.Number) + QStringLiteral(":Type Error！")
                   : QString();
    };
    // The wiring rules are a user's: what the logger reported goes back as it was.
    return checkChannels(channels, error, outOfRange) && (restoring() || wiringFits(channels, error)) &&
           runSteps(channels, error,
                    {rangeStep([this](const QList<Struct_Channel> &c) {
                         // Words are written in list order; the first channel that fails to encode
                         // or write stops the step.
                         for (const Struct_Channel &channel : c) {
                             if (!setChannelConfig(channel))
                                 return false;
                         }
                         return true;
                     }),
                     stateStep()});
}

bool CollectionVQ30::wiringFits(const QList<Struct_Channel> &channels, QString &error)
{
    QList<quint32> numbers;
    QStringList units;
    for (const Struct_Channel &channel : channels) {
        numbers << channel.Number;
        if (!units.contains(channel.Unit))
            units << channel.Unit;
    }
    for (const Struct_Channel &channel : channels) {
        // A channel wired with more than two wires takes the channel twelve higher for its sense pair.
        if (channel.Wire != TwoWire && numbers.contains(channel.Number + 12)) {
            // For example, channel 3 in four-wire with channel 15 also listed fails with 15 in the
            // message. Three-wire counts too, since only two-wire is exempt.
            error = QString::number(channel.Number + 12) + tr("已被占用！");
            return false;
        }
    }
    // Units are counted as distinct texts, so channels in Celsius, Ohm and V together fail; an
    // empty unit counts as one of them.
    if (units.size() > 2) {
        error = tr("通道单位不许超过2个！");
        return false;
    }
    return true;
}

bool CollectionVQ30::GetCoefficient(Struct_Channel &channel)
{
    // Every coefficient starts at 0, so any field the channel's function does not read back shows
    // 0.
    for (QString *text :
         {&channel.A, &channel.B, &channel.C, &channel.D, &channel.R0, &channel.A4, &channel.B4})
        *text = QStringLiteral("0");
    // The channel's word is read only for its cold-junction choice; the blocks below follow the
    // Range the caller passed, not the one read.
    Struct_Channel scratch;
    const int index = int(channel.Number) - 1;
    if (!getChannelConfig(index, scratch))
        return false;
    if (channel.Range == RT && !getNTCCoefficient(index, channel))
        return false;
    if (isPlatinumStandard(channel.Range) && !getRTDCoefficient(index, channel))
        return false;
    if (channel.Range == Its90 && !getITS90Coefficient(index, channel))
        return false;
    // Gain/offset and the cold-junction temperature are read for every function.
    float junction = 0.0f;
    if (!getGainOffset(index, channel) || !getColdJunction(junction))
        return false;
    channel.Parameter1 = scratch.Parameter1;
    channel.Parameter2 = shortNumber(junction);
    return true;
}

bool CollectionVQ30::SetCoefficient(Struct_Channel channel)
{
    // The channel word and the shared cold junction are written only when Parameter1 holds one of
    // the two cold-junction choices.
    if (channel.Parameter1 == Internal || channel.Parameter1 == FixedJunction) {
        if (!setChannelConfig(channel) || !setColdJunction(float(value(channel.Parameter2))))
            return false;
    }
    // Next comes the coefficient block matching the range, if any; the gain/offset block is always
    // written, and last.
    if (channel.Range == RT && !writeBlock(channel.Number, ThermistorBlock, channel))
        return false;
    if (isPlatinumStandard(channel.Range) && !writeBlock(channel.Number, PlatinumBlock, channel))
        return false;
    if (channel.Range == Its90 && !writeBlock(channel.Number, Its90Block, channel))
        return false;
    return writeBlock(channel.Number, GainOffsetBlock, channel);
}
