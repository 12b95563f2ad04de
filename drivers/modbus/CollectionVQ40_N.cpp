/*
 * Drives a card-based instrument over Modbus. Each present card holds eight channels numbered
 * 100·(card+1)+n, so 305 is card 2, position 4. Open settles the framing and address, checks the
 * model, then reads the card-presence bitmap and each present card's kind, which later picks the
 * names its codes stand for. A card keeps its channels' functions and wirings as sixteen two-bit
 * codes in two registers, always read and rewritten whole, and coefficients in a 28-register slot
 * per channel, laid out by function. SetScanInfo builds a per-card plan that readScan uses to pick
 * values out of each card's block of sixteen doubles.
 */
#include "CollectionVQ40_N.h"

#include "Coefficients.h"
#include "ModbusPacing.h"
#include "Vocabulary.h"

#include <cmath>

using namespace Coefficients;

namespace {
const QString Celsius = Vocabulary::Celsius;

// A card kind as the instrument reports it (code in the kind register) and what it offers.
struct CardKind
{
    int code;
    QString name;
    QString type;
    QStringList units;
    QStringList functions; // offered, the first is the default
    QStringList codeNames; // function of each two-bit code
};

// NTC codes 2 and 3 both read as RT, and RTD codes 2 and 3 both as ITS-90; codeOf only ever writes
// the first of each pair.
const QList<CardKind> &cardKinds()
{
    static const QList<CardKind> kinds{
        {1,
         QStringLiteral("NTC"),
         Vocabulary::Thermistor,
         {Celsius, Vocabulary::Ohm},
         {Vocabulary::ThermistorRt, Vocabulary::ThermistorTr, Vocabulary::LinearOther},
         {Vocabulary::LinearOther, Vocabulary::ThermistorTr, Vocabulary::ThermistorRt,
          Vocabulary::ThermistorRt}},
        {2,
         QStringLiteral("RTD"),
         Vocabulary::Platinum,
         {Celsius, Vocabulary::Ohm},
         {Vocabulary::PlatinumIts90, Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd},
         {Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd, Vocabulary::PlatinumIts90,
          Vocabulary::PlatinumIts90}},
        {3,
         QStringLiteral("TC"),
         Vocabulary::Thermocouple,
         {Celsius, QStringLiteral("V")},
         {QStringLiteral("K"), QStringLiteral("R"), QStringLiteral("S"), QStringLiteral("T")},
         {QStringLiteral("K"), QStringLiteral("R"), QStringLiteral("S"), QStringLiteral("T")}},
    };
    return kinds;
}

// The first kind the predicate accepts, or null; the pointer points into the static table.
const CardKind *kindWhere(const std::function<bool(const CardKind &)> &match)
{
    for (const CardKind &kind : cardKinds()) {
        if (match(kind))
            return &kind;
    }
    return nullptr;
}

const QStringList &wiringNames()
{
    // The index is the wiring code: 0 two-wire, 1 three-wire, 2 four-wire, 3 Auto.
    static const QStringList names{Vocabulary::TwoWire, Vocabulary::ThreeWire, Vocabulary::FourWire,
                                   QStringLiteral("Auto")};
    return names;
}

// The code of a name in a code table; names not in it take the code of the table's last name.
int codeOf(const QStringList &names, const QString &name)
{
    const int code = names.indexOf(name);
    // For example, with the NTC names both RT and an unknown name give 2, the first RT. With the
    // wiring names an unknown name gives 3, Auto.
    return code >= 0 ? code : names.indexOf(names.last());
}

// The coefficient block of a channel by its function: registers and the doubles in it. Every
// block ends with the two floats -100.0 and 700.0.
struct CoefficientLayout
{
    QStringList functions; // empty: every other function
    int registers;
    QList<Field> doubles;
};

const CoefficientLayout &layoutOf(const QString &function)
{
    // Register counts follow from the doubles plus the two floats: ITS-90's six doubles take 48
    // bytes, plus 8, making 56 bytes or 28 registers. Four doubles make 20 registers and two make
    // 12.
    static const QList<CoefficientLayout> layouts{
        {{Vocabulary::PlatinumIts90}, 28, {R0, A, B, C, A4, B4}},
        {{Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd}, 20, {R0, A, B, C}},
        {{Vocabulary::ThermistorRt, Vocabulary::ThermistorTr}, 20, {A, B, C, D}},
        {{Vocabulary::LinearOther}, 12, {A, B}},
        {{}, 12, {OffsetM, OffsetB}},
    };
    for (const CoefficientLayout &layout : layouts) {
        // The entry with no functions matches anything, so it has to stay last; thermocouple
        // types, among others, end up there.
        if (layout.functions.isEmpty() || layout.functions.contains(function))
            return layout;
    }
    return layouts.last();
}

using namespace Vq40NRegister;

// A code or coefficient write: the instrument may need a moment between them.
CollectionModbus::Tries codeWriteTries()
{
    CollectionModbus::Tries tries;
    tries.count = 3;
    // Three tries, with the pacing's code-write pause between them.
    tries.pauseMs = ModbusPacing::instance().codeWritePauseMs;
    return tries;
}

int cardOf(quint32 number)
{
    // Number 305 gives card 2; numbers below 100 give -1.
    return int(number / 100) - 1;
}

int positionOf(quint32 number)
{
    // Number 305 gives position 4; 100 or 200 give -1, so callers test the range.
    return int(number % 100) - 1;
}

ModbusFrame::ReaderRules vq40Reader()
{
    ModbusFrame::ReaderRules rules;
    rules.kind = ModbusFrame::Reader::Checking;
    rules.polls = 500;
    rules.intervalMs = 2;
    rules.refuse81 = true;
    return rules;
}
} // namespace

CollectionVQ40_N::CollectionVQ40_N()
    : CollectionModbus(RequestForm::ByFraming, vq40Reader())
{
    // Until Open reads the instrument, every card counts as present and as NTC, so the channel
    // lists are full before a connection.
    for (int i = 0; i < CardCount; ++i) {
        CardPresent << true;
        CardTypes << QStringLiteral("NTC");
    }
}

QStringList CollectionVQ40_N::GetBaudRateList(QString &defaultBaudRate)
{
    defaultBaudRate = QStringLiteral("9600");
    return ModbusFrame::baudRates(9);
}

bool CollectionVQ40_N::checkModel(QString &model)
{
    if (!getModelText(model))
        return false;
    // At least four characters, M first and N fourth; a shorter text fails before at(3).
    return model.size() >= 4 && model.at(0) == QLatin1Char('M') && model.at(3) == QLatin1Char('N');
}

bool CollectionVQ40_N::Open(QString signalMode, QString signal1, QString signal2, QString &result)
{
    if (!openModbusLink(signalMode, signal1, signal2, result))
        return false;
    const ModbusFrame::Request probe = ModbusFrame::readRegisters(CommonRegister::Address, 1);
    // RTU framing is tried first, then the other framing, with the same address read.
    RtuFraming = true;
    if (!probeAddress(probe, true)) {
        RtuFraming = false;
        if (!probeAddress(probe, true))
            return failOpen(result, QStringLiteral("Address Error"));
    }
    QString model;
    if (!checkModel(model))
        return failOpen(result, QStringLiteral("ID Error"));
    RegisterReply presence;
    if (!exchange(ModbusFrame::readRegisters(CardState, 2), presence, retried()))
        return failOpen(result, QStringLiteral("Card State Error"));
    // Two registers (four bytes) give CardCount presence flags, read low byte first.
    CardPresent = ModbusFrame::bitmapFlags(presence.bytes(0, 4), CardCount, ModbusFrame::ByteOrder::LowFirst);
    if (!getCardTypes())
        return failOpen(result, QStringLiteral("Card State Error"));
    result = model;
    return true;
}

bool CollectionVQ40_N::getCardTypes()
{
    for (int i = 0; i < CardCount; ++i) {
        if (!CardPresent.at(i))
            continue;
        RegisterReply reply;
        if (!exchange(ModbusFrame::readRegisters(Kind + CardStride * uint(i), 1), reply))
            return false;
        // The kind code sits in the register's second byte; an unknown code fails Open. Absent
        // cards keep the name they had.
        const int code = reply.byte(1);
        const CardKind *kind = kindWhere([code](const CardKind &k) { return k.code == code; });
        if (!kind)
            return false;
        CardTypes[i] = kind->name;
    }
    return true;
}

int CollectionVQ40_N::GetChannelCount()
{
    // Eight channels for each present card.
    return 8 * int(CardPresent.count(true));
}

QStringList CollectionVQ40_N::GetChannelNumbers()
{
    QStringList numbers;
    for (int i = 0; i < CardCount; ++i) {
        // For example, with cards 0 and 2 present this gives 101-108, then 301-308.
        for (int n = 1; CardPresent.at(i) && n <= 8; ++n)
            numbers << QString::number(100 * (i + 1) + n);
    }
    return numbers;
}

int CollectionVQ40_N::presentCard(quint32 number) const
{
    const int card = cardOf(number);
    return card >= 0 && card < CardCount && CardPresent.at(card) ? card : -1;
}

bool CollectionVQ40_N::SetScanInfo(QString, double, QList<Struct_Channel> channels)
{
    // Rate and interval are ignored. An empty list, or a channel on an absent card or outside
    // positions 0-7, fails and keeps the old plan.
    if (channels.isEmpty())
        return false;
    QList<int> cards;
    for (const Struct_Channel &channel : channels) {
        const int card = presentCard(channel.Number);
        if (card < 0 || positionOf(channel.Number) < 0 || positionOf(channel.Number) > 7)
            return false;
        if (!cards.contains(card))
            cards << card;
    }
    // Cards are read in ascending order, so readScan's values come card by card, in list order
    // within each card, not in the list's overall order.
    std::sort(cards.begin(), cards.end());
    QList<CardScan> plan;
    for (int card : cards)
        plan << CardScan{card, {}};
    for (const Struct_Channel &channel : channels) {
        // Celsius values sit at positions 0-7 of the card's block and values in any other unit at
        // 8-15, e.g. 102 in Ohm reads index 9.
        const int position = positionOf(channel.Number) + (channel.Unit == Celsius ? 0 : 8);
        plan[cards.indexOf(cardOf(channel.Number))].Positions << position;
    }
    ScanPlan = plan;
    return true;
}

bool CollectionVQ40_N::getCardValues(int card, QList<double> &values)
{
    values.clear();
    Tries tries = retried();
    tries.pauseMs = ModbusPacing::instance().cardRetryPauseMs;
    RegisterReply reply;
    // Only a whole block counts: missing bytes must never turn into readings of 0.
    if (!exchange(ModbusFrame::readRegisters(Values + ValueStride * uint(card), 64), reply, tries))
        return false;
    // 64 registers are 128 bytes, which is sixteen doubles.
    for (int j = 0; j < 16; ++j)
        values << reply.f64(j);
    return true;
}

bool CollectionVQ40_N::readScan(QList<double> &values)
{
    values.clear();
    for (const CardScan &scan : ScanPlan) {
        QList<double> block;
        if (!getCardValues(scan.Card, block))
            return false;
        for (int position : scan.Positions) {
            // Positions run 0-15 by construction; the check keeps a short block from being read
            // past its end.
            if (position >= block.size())
                return false;
            values << block.at(position);
        }
    }
    return true;
}

QList<bool> CollectionVQ40_N::GetEditableColumns(QString function)
{
    // The editable columns are the doubles of the function's coefficient layout.
    return editable(layoutOf(function).doubles);
}

QStringList CollectionVQ40_N::GetTypeList(int channelNumber)
{
    const int card = cardOf(quint32(channelNumber));
    // Numbers under 100 or past the last card offer thermistor; an absent card still answers with
    // its stored kind.
    if (channelNumber < 100 || card >= CardCount)
        return {Vocabulary::Thermistor};
    const QString name = CardTypes.at(card);
    const CardKind *kind = kindWhere([&](const CardKind &k) { return k.name == name; });
    return kind ? QStringList{kind->type} : QStringList();
}

QStringList CollectionVQ40_N::GetUnitList(QString type)
{
    const CardKind *kind = kindWhere([&](const CardKind &k) { return k.type == type; });
    // Unknown types fall back to Celsius here, and to Auto for the function list.
    return kind ? kind->units : QStringList{Celsius};
}

QStringList CollectionVQ40_N::GetWireList(QString)
{
    return wiringNames();
}

QStringList CollectionVQ40_N::GetFunctionList(QString type)
{
    const CardKind *kind = kindWhere([&](const CardKind &k) { return k.type == type; });
    return kind ? kind->functions : QStringList{QStringLiteral("Auto")};
}

bool CollectionVQ40_N::getCodes(uint reg, QList<int> &codes)
{
    RegisterReply reply;
    if (!exchange(ModbusFrame::readRegisters(reg, 2), reply, retried()))
        return false;
    // Four bytes are unpacked into sixteen two-bit codes; positions 0-7 are the card's channels.
    codes = ModbusFrame::unpackCodes(reply.bytes(0, 4), 16);
    return true;
}

bool CollectionVQ40_N::setCodes(uint reg, const QList<int> &codes)
{
    // Only a whole block of sixteen codes is written.
    if (codes.size() != 16)
        return false;
    const QByteArray block = ModbusFrame::packCodes(codes, QByteArray(4, '\0'));
    QString reply;
    return exchange(ModbusFrame::writeRegisters(reg, QString::fromLatin1(block.toHex())), reply,
                    codeWriteTries());
}

bool CollectionVQ40_N::getFunctionCodes(int card, QList<int> &codes)
{
    return getCodes(Function + CardStride * uint(card), codes);
}

const QStringList &CollectionVQ40_N::codeNames(int card) const
{
    // A card whose kind name is not in the table reads every code as RT.
    static const QStringList unknownKind{Vocabulary::ThermistorRt, Vocabulary::ThermistorRt,
                                         Vocabulary::ThermistorRt, Vocabulary::ThermistorRt};
    const QString name = CardTypes.at(card);
    const CardKind *kind = kindWhere([&](const CardKind &k) { return k.name == name; });
    return kind ? kind->codeNames : unknownKind;
}

bool CollectionVQ40_N::getFunctions(int card, QStringList &functions)
{
    QList<int> codes;
    if (card < 0 || card >= CardCount || !getFunctionCodes(card, codes))
        return false;
    const QStringList &names = codeNames(card);
    functions.clear();
    for (int code : codes)
        functions << names.at(code);
    return true;
}

bool CollectionVQ40_N::getWires(int card, QStringList &wirings)
{
    QList<int> codes;
    if (!getCodes(Wiring + CardStride * uint(card), codes))
        return false;
    wirings.clear();
    for (int code : codes)
        wirings << wiringNames().at(code);
    return true;
}

bool CollectionVQ40_N::encodeFunctions(int card, QStringList functions)
{
    // Needs an address, exactly sixteen functions and a card in range; when the card's kind is
    // unknown, every function encodes as 0.
    if (Address.isEmpty() || functions.size() != 16 || card < 0 || card >= CardCount)
        return false;
    const QString name = CardTypes.at(card);
    const CardKind *kind = kindWhere([&](const CardKind &k) { return k.name == name; });
    QList<int> codes;
    for (const QString &function : functions)
        codes << (kind ? codeOf(kind->codeNames, function) : 0);
    return setFunctionCodes(card, codes);
}

bool CollectionVQ40_N::setFunctionCodes(int card, QList<int> codes)
{
    return setCodes(Function + CardStride * uint(card), codes);
}

bool CollectionVQ40_N::setWireCodes(int card, QStringList wirings)
{
    QList<int> codes;
    for (const QString &wiring : wirings)
        codes << codeOf(wiringNames(), wiring);
    return setCodes(Wiring + CardStride * uint(card), codes);
}

bool CollectionVQ40_N::setCardEntries(const QList<Struct_Channel> &channels, bool wirings)
{
    for (int card = 0; card < CardCount; ++card) {
        if (!CardPresent.at(card))
            continue;
        const uint registerNumber = (wirings ? Wiring : Function) + CardStride * uint(card);
        QList<int> codes;
        if (!getCodes(registerNumber, codes))
            return false;
        // Codes go back as read wherever the set-up changes nothing: two codes may share a name
        // (codes 2 and 3 of thermistor and platinum cards), so a name read and encoded again
        // would turn one into the other. Positions 8-15 and channels not listed are never touched.
        const QStringList &names = wirings ? wiringNames() : codeNames(card);
        // A card that sets its wiring itself keeps it.
        if (wirings && names.value(codes.first()) == QStringLiteral("Auto"))
            continue;
        // The read codes are kept for comparison: nothing is written when no listed channel asked
        // for a change.
        const QList<int> read = codes;
        for (const Struct_Channel &channel : channels) {
            const int position = positionOf(channel.Number);
            if (cardOf(channel.Number) != card || position < 0 || position >= 8)
                continue;
            const QString &wanted = wirings ? channel.Wire : channel.Range;
            // For example, channel 103 on an NTC card asking for RT, whose position 2 reads code
            // 3, keeps code 3, since that code already names RT; asking for TR writes code 1.
            if (names.value(codes.at(position)) != wanted)
                codes[position] = codeOf(names, wanted);
        }
        if (codes != read && !setCodes(registerNumber, codes))
            return false;
    }
    return true;
}

bool CollectionVQ40_N::setFunctions(QList<Struct_Channel> channels)
{
    return setCardEntries(channels, false);
}

bool CollectionVQ40_N::setWires(QList<Struct_Channel> channels)
{
    return setCardEntries(channels, true);
}

bool CollectionVQ40_N::GetChannel(QList<Struct_Channel> &channels)
{
    QList<Struct_Channel> built;
    for (int card = 0; card < CardCount; ++card) {
        if (!CardPresent.at(card))
            continue;
        QStringList functions;
        QStringList wirings;
        if (!getFunctions(card, functions) || !getWires(card, wirings))
            return false;
        // Every present card yields all eight channels, each with the card's type and that type's
        // first unit.
        for (int n = 1; n <= 8; ++n) {
            Struct_Channel channel;
            channel.Number = quint32(100 * (card + 1) + n);
            channel.Type = GetTypeList(int(channel.Number)).value(0);
            channel.Range = functions.at(n - 1);
            channel.Wire = wirings.at(n - 1);
            channel.Unit = GetUnitList(channel.Type).first();
            built << channel;
        }
    }
    // The instrument stores no units: the caller's stored set-up brings them back.
    QList<Struct_Channel> kept;
    // Keeps only the channels the caller lists with a unit valid for their type, carrying the
    // caller's unit: a stored 101 in Ohm comes back as read but in Ohm. A listed channel whose
    // unit its type lacks is left out.
    for (const Struct_Channel &wanted : channels) {
        for (const Struct_Channel &channel : built) {
            if (channel.Number == wanted.Number && GetUnitList(channel.Type).contains(wanted.Unit)) {
                kept << channel;
                kept.last().Unit = wanted.Unit;
            }
        }
    }
    // If nothing matched, for instance with an empty list, every built channel comes back with its
    // default unit.
    channels = kept.isEmpty() ? built : kept;
    return true;
}

bool CollectionVQ40_N::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    const auto absent = [this](const Struct_Channel &channel) {
        const int card = cardOf(channel.Number);
        // A malformed number is refused with Number Error, and a well-formed one on an absent card
        // with Card Error.
        if (card < 0 || card >= CardCount || positionOf(channel.Number) < 0 || positionOf(channel.Number) > 7)
            return QStringLiteral("Number Error！");
        return CardPresent.at(card) ? QString() : QStringLiteral("Card Error！");
    };
    // The wiring step is listed before the function step; both go through setCardEntries, which
    // writes only codes that change.
    return checkChannels(channels, error, absent) &&
           runSteps(channels, error,
                    {wireStep([this](const QList<Struct_Channel> &c) { return setWires(c); }),
                     rangeStep([this](const QList<Struct_Channel> &c) { return setFunctions(c); })});
}

namespace {
uint coefficientRegister(quint32 number)
{
    // Each channel's slot is 28 registers, the size of the largest layout; e.g. 305 starts 112
    // registers into card 2's stride.
    return CoefficientBlocks + CardStride * uint(cardOf(number)) + 28 * uint(positionOf(number));
}
} // namespace

bool CollectionVQ40_N::GetCoefficient(Struct_Channel &channel)
{
    const int position = positionOf(channel.Number);
    if (presentCard(channel.Number) < 0 || position < 0 || position > 7)
        return false;
    // The layout follows the caller's Range, so that Range must match the channel's function for
    // the read to line up.
    const CoefficientLayout &layout = layoutOf(channel.Range);
    RegisterReply reply;
    if (!exchange(ModbusFrame::readRegisters(coefficientRegister(channel.Number), uint(layout.registers)),
                  reply))
        return false;
    // Gain 1, offset 0 and zeroed coefficients come first, for every field outside the layout; the
    // default layout then overwrites gain and offset with its two doubles.
    channel.Offset_M = 1.0f;
    channel.Offset_B = 0.0f;
    for (Field field : {A, B, C, D, R0, A4, B4})
        set(channel, field, 0.0);
    // The block's two trailing floats are not read back.
    for (int j = 0; j < layout.doubles.size(); ++j)
        set(channel, layout.doubles.at(j), reply.f64(j));
    channel.Parameter1 = QStringLiteral("NULL");
    channel.Parameter2 = QStringLiteral("NULL");
    return true;
}

bool CollectionVQ40_N::SetCoefficient(Struct_Channel channel)
{
    const int position = positionOf(channel.Number);
    if (presentCard(channel.Number) < 0 || position < 0 || position > 7)
        return false;
    const CoefficientLayout &layout = layoutOf(channel.Range);
    QString data;
    for (Field field : layout.doubles)
        data += DoubleToHex(get(channel, field));
    // Every block ends with -100.0 and 700.0 as floats, so ITS-90 writes 6·8 + 8 = 56 bytes.
    data += FloatToHex(-100.0f) + FloatToHex(700.0f);
    return writeCoefficients(coefficientRegister(channel.Number), data);
}

bool CollectionVQ40_N::writeCoefficients(uint reg, const QString &data)
{
    QString reply;
    const bool written = exchange(ModbusFrame::writeRegisters(reg, data), reply, codeWriteTries());
    // The pause follows every write, failed or not.
    PacingPause(ModbusPacing::instance().codeWritePauseMs);
    return written;
}

bool CollectionVQ40_N::finiteImage(const CoefficientImage &image) const
{
    for (const auto &answer : image.answers) {
        const RegisterReply block(answer.second);
        // A block is its doubles followed by 8 bytes of floats: a 56-byte answer holds six
        // doubles, then floats at bytes 48 and 52. A single NaN or infinity rejects the whole
        // image.
        const int doubles = (block.size() - 8) / 8;
        for (int j = 0; j < doubles; ++j) {
            if (!std::isfinite(block.f64(j)))
                return false;
        }
        for (int at = 8 * doubles; at + 4 <= block.size(); at += 4) {
            if (!std::isfinite(block.f32At(at)))
                return false;
        }
    }
    return true;
}

QList<Collection::AnswerSlot> CollectionVQ40_N::answerSlots(const QString &request,
                                                            const Struct_Channel &channel) const
{
    uint reg = 0;
    uint count = 0;
    const CoefficientLayout &layout = layoutOf(channel.Range);
    // Slots are given only for a read of exactly this channel's block at its layout's size;
    // otherwise there are none.
    if (presentCard(channel.Number) < 0 || !registerRead(request, reg, count) ||
        reg != coefficientRegister(channel.Number) || count != uint(layout.registers))
        return {};
    QList<AnswerSlot> places;
    for (int j = 0; j < layout.doubles.size(); ++j)
        places << AnswerSlot{layout.doubles.at(j), 8 * j, AnswerSlot::Double};
    return places;
}

bool CollectionVQ40_N::giveBack(const QString &request, const QByteArray &answer)
{
    uint reg = 0;
    uint count = 0;
    // An answer must hold exactly two bytes per register read; anything else is marked as not
    // sent.
    if (!registerRead(request, reg, count) || answer.size() != int(2 * count)) {
        setFailure(FailureKind::NotSent);
        return false;
    }
    // The recorded bytes go back to the register they came from, followed by the pacing pause.
    return writeCoefficients(reg, QString::fromLatin1(answer.toHex()));
}
