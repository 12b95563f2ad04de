/*
 * Answers SCPI-style text requests for the simulated loggers. take() cuts the input into LF-ended
 * lines, ScpiRequest::parse splits each line into head, values and channel list, and answer()
 * works on the shared ScpiSimState under its mutex: silence first, then fixed replies, then the
 * family's handler table, then the sets of unanswered requests. The handler builders turn a
 * channel or state member into a query or setting closure. vq20Commands assembles them and wraps
 * its per-channel settings with writtenIn so that requests in another form are refused. models()
 * lists each model, newState and create build state and protocol from it, and recordFile writes
 * the logger's stored records.
 */
#include "ScpiSim.h"

#include "NumberText.h"
#include "Vocabulary.h"

#include <QDateTime>
#include <cmath>
#include <cstring>

// A "?" before any space makes a query, whose rest can only be a channel list. Example: "WIRE
// 2,3,(@1,2)" gives head "WIRE", argument "2,3,(@1,2)", values ["2","3"] and channels [1,2];
// "WIRE?(@1,2)" gives head "WIRE?" with no argument or values.
ScpiRequest ScpiRequest::parse(const QString &line)
{
    ScpiRequest request;
    QString channelText;
    const int mark = line.indexOf(QLatin1Char('?'));
    const int space = line.indexOf(QLatin1Char(' '));
    if (mark >= 0 && (space < 0 || mark < space)) {
        request.head = line.left(mark + 1);
        channelText = line.mid(mark + 1).trimmed();
    } else {
        request.head = space < 0 ? line : line.left(space);
        request.argument = space < 0 ? QString() : line.mid(space + 1);
        // Values end where "(@" begins, so the channel list never appears among them. The whole
        // argument, commas included, is kept unchanged for the text settings.
        const int list = request.argument.indexOf(QLatin1String("(@"));
        QString values = list < 0 ? request.argument : request.argument.left(list);
        channelText = list < 0 ? QString() : request.argument.mid(list);
        // The "," some families put before the channel list would otherwise leave an empty last
        // value.
        if (values.endsWith(QLatin1Char(',')))
            values.chop(1);
        if (!values.isEmpty())
            request.values = values.split(QLatin1Char(','));
    }
    // A list that is not well formed is dropped and leaves hasChannels false. A number that does
    // not parse becomes -1, so "(@)" or "(@x)" yields channels [-1], which validChannels refuses.
    if (channelText.startsWith(QLatin1String("(@")) && channelText.endsWith(QLatin1Char(')'))) {
        request.hasChannels = true;
        for (const QString &number : channelText.mid(2, channelText.size() - 3).split(QLatin1Char(','))) {
            bool ok = false;
            const int n = number.toInt(&ok);
            request.channels << (ok ? n : -1);
        }
    }
    return request;
}

ScpiSimState::ScpiSimState(QString identity, int channelCount)
    : identity(std::move(identity))
    , channels(channelCount)
{
    // Each channel starts with its own value, channel n at 20 + n/100; channel 3 reads 20.03.
    for (int i = 0; i < channels.size(); ++i)
        channels[i].value = 20.0 + (i + 1) / 100.0;
}

// Every channel setting, the settings map included, returns to its default. Only the scan value
// survives.
void ScpiSimState::resetChannels()
{
    for (ScpiSimChannel &channel : channels) {
        const double value = channel.value;
        channel = ScpiSimChannel();
        channel.value = value;
    }
}

ScpiSimProtocol::ScpiSimProtocol(std::shared_ptr<ScpiSimState> state, ScpiCommandTable commands)
    : m_state(std::move(state))
    , m_commands(std::move(commands))
{
}

// Only whole lines are answered. A tail without "\n" stays in `input` for the next call. Each
// exchange keeps the request exactly as received, terminator included. An empty reply becomes an
// empty answer rather than a bare CR LF.
QList<SimExchange> ScpiSimProtocol::take(QByteArray &input)
{
    QList<SimExchange> exchanges;
    int end;
    while ((end = input.indexOf('\n')) >= 0) {
        const QByteArray request = input.left(end + 1);
        input.remove(0, end + 1);
        QByteArray line = request;
        // The CR of a CR LF ending is removed before parsing, so both endings give the same head.
        line.replace("\r", "").replace("\n", "");
        const QString reply = answer(QString::fromLatin1(line));
        exchanges.append({request, reply.isEmpty() ? QByteArray() : reply.toUtf8() + "\r\n"});
    }
    return exchanges;
}

// Handlers run with the state's mutex held, so no handler may lock it again.
QString ScpiSimProtocol::answer(const QString &line)
{
    const ScpiRequest request = ScpiRequest::parse(line);
    QMutexLocker lock(&m_state->mutex);
    // silentFrom is checked before silent, so the request that triggers silence already goes
    // unanswered. From then on no handler runs and no setting changes.
    if (!m_state->silentFrom.isEmpty() && request.head == m_state->silentFrom)
        m_state->silent = true;
    if (m_state->silent)
        return QString();
    // A fixed reply replaces the handler entirely, so the request then has no effect on the state.
    const auto fixed = m_state->fixedReplies.constFind(request.head);
    if (fixed != m_state->fixedReplies.constEnd())
        return *fixed;
    auto handler = m_commands.constFind(request.head);
    if (handler == m_commands.constEnd())
        handler = m_commands.constFind(QString()); // the family's catch-all, if it has one
    // The handler runs before the unanswered check. A request in `unanswered` or `unansweredLines`
    // still changes the state; only its reply is withheld.
    const QString reply = handler == m_commands.constEnd() ? ScpiSim::error() : (*handler)(*m_state, request);
    const bool unanswered =
        m_state->unanswered.contains(request.head) || m_state->unansweredLines.contains(line.trimmed());
    return unanswered ? QString() : reply;
}

namespace ScpiSim {

QString ok()
{
    return QStringLiteral("SET OK");
}

QString error()
{
    return QStringLiteral("ERROR");
}

namespace {
// The raw bits of the double are the key of `printed`, so only a value equal bit for bit counts as
// printed; 0.0 and -0.0 are different keys.
quint64 bitsOf(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
} // namespace

// A setting must carry a channel list. The presence of a "," just before "(@" must match
// commaBeforeList: with the default form, "WIRE 2,(@1)" passes and "WIRE 2(@1)" is refused.
bool inForm(const SettingForm &form, const ScpiRequest &request, const QSet<quint64> &printed)
{
    const int list = request.argument.indexOf(QLatin1String("(@"));
    if (list < 0 || request.argument.left(list).endsWith(QLatin1Char(',')) != form.commaBeforeList)
        return false;
    if (form.format == 0)
        return true;
    // A value outside the form is still taken when NumberText::isExact accepts it with the form's
    // format and precision and its double is one a read of this head printed. A coefficient read
    // back with 12 digits can thus be written again, although the form asks for 10.
    for (const QString &value : request.values) {
        const bool given = NumberText::isExact(value, form.format, form.precision) &&
                           printed.contains(bitsOf(value.toDouble()));
        if (!NumberText::isForm(value, form.format, form.precision) && !given)
            return false;
    }
    return true;
}

// The wrapper captures the handler that is in the table now, so writtenIn must come after the
// head's handlers are set. A handler put under the head later replaces the wrapper and drops the
// form check. When there is no handler, a request in form still gets ERROR.
void writtenIn(ScpiCommandTable &table, const QString &head, const SettingForm &form)
{
    const ScpiHandler handler = table.value(head);
    table[head] = [head, form, handler](ScpiSimState &state, const ScpiRequest &request) {
        return inForm(form, request, state.printed.value(head)) && handler ? handler(state, request)
                                                                           : error();
    };
    const QString query = head + QLatin1Char('?');
    const ScpiHandler read = table.value(query);
    // Remembering printed numbers only matters when the form restricts digits and the table has a
    // read for the head.
    if (form.format == 0 || !read)
        return;
    // Every comma-separated field of the reply that parses as a number is added to the head's
    // printed set. The set only grows.
    table[query] = [head, read](ScpiSimState &state, const ScpiRequest &request) {
        const QString reply = read(state, request);
        for (const QString &field : reply.split(QLatin1Char(','))) {
            bool ok = false;
            const double value = field.trimmed().toDouble(&ok);
            if (ok)
                state.printed[head].insert(bitsOf(value));
        }
        return reply;
    };
}

// Channel lists are refused when absent, empty or holding any number outside 1 to channelCount.
// Repeated numbers are allowed.
bool validChannels(const ScpiSimState &state, const ScpiRequest &request)
{
    if (!request.hasChannels || request.channels.isEmpty())
        return false;
    for (int number : request.channels) {
        if (number < 1 || number > state.channelCount())
            return false;
    }
    return true;
}

namespace {
// Takes a 1-based number without checking it; callers run validChannels first.
ScpiSimChannel &channel(ScpiSimState &state, int number)
{
    return state.channels[number - 1];
}

// As the logger prints its numbers: a negative zero keeps its sign, which Qt's own form drops.
QString number(double value, char format = 'g', int precision = 12)
{
    const QString text = QString::number(value, format, precision);
    return value == 0.0 && std::signbit(value) && !text.startsWith(QLatin1Char('-')) ? QLatin1Char('-') + text
                                                                                     : text;
}

// A query answered with one field per listed channel.
ScpiHandler perChannelQuery(std::function<QString(const ScpiSimChannel &)> field)
{
    return [field](ScpiSimState &state, const ScpiRequest &request) {
        if (!validChannels(state, request))
            return error();
        QStringList fields;
        for (int n : request.channels)
            fields << field(channel(state, n));
        return fields.join(QLatin1Char(','));
    };
}

// A setting with one integer code per listed channel, each within [low, high].
ScpiHandler perChannelCode(int ScpiSimChannel::*member, int low, int high)
{
    // Every value is checked before any is stored, so one bad code leaves all channels unchanged.
    // "WIRE 2,5,(@1,2)" is refused because 5 is above 4, and channel 1 keeps its wire.
    return [member, low, high](ScpiSimState &state, const ScpiRequest &request) {
        if (!validChannels(state, request) || request.values.size() != request.channels.size())
            return error();
        QList<int> codes;
        for (const QString &value : request.values) {
            bool ok = false;
            const int code = value.toInt(&ok);
            if (!ok || code < low || code > high)
                return error();
            codes << code;
        }
        // Values pair with channels by position: the i-th value goes to the i-th listed channel.
        for (int i = 0; i < codes.size(); ++i)
            channel(state, request.channels.at(i)).*member = codes.at(i);
        return ScpiSim::ok();
    };
}

ScpiHandler codeQuery(int ScpiSimChannel::*member)
{
    return perChannelQuery([member](const ScpiSimChannel &c) { return QString::number(c.*member); });
}

// A logger-wide text setting accepted when `accept` says so.
ScpiHandler textSetting(QString ScpiSimState::*member, std::function<bool(const QString &)> accept)
{
    // The whole argument is tested and stored as one text. The channel list is not stripped from
    // it, and the values are not split.
    return [member, accept](ScpiSimState &state, const ScpiRequest &request) {
        if (!accept(request.argument))
            return error();
        state.*member = request.argument;
        return ScpiSim::ok();
    };
}

ScpiHandler textQuery(QString ScpiSimState::*member)
{
    return [member](ScpiSimState &state, const ScpiRequest &) { return state.*member; };
}

bool oneOf(const QString &text, const QStringList &choices)
{
    return choices.contains(text);
}

// Coefficient queries and settings of one channel: `count` numbers.
ScpiHandler coefficientQuery(QVector<double> ScpiSimChannel::*member)
{
    // Exactly one channel is allowed. All of its coefficients are printed in 'e' form with 12
    // digits, so the vector's size sets the field count: 4 for NTC, 6 for RTD.
    return [member](ScpiSimState &state, const ScpiRequest &request) {
        if (!validChannels(state, request) || request.channels.size() != 1)
            return error();
        QStringList fields;
        for (double value : channel(state, request.channels.first()).*member)
            fields << number(value, 'e', 12);
        return fields.join(QLatin1Char(','));
    };
}

// Each text is converted even when an earlier one failed, so `numbers` can hold junk on failure;
// callers discard it whenever false is returned.
bool numbersOf(const QStringList &texts, QVector<double> &numbers)
{
    for (const QString &text : texts) {
        bool ok = false;
        numbers << text.toDouble(&ok);
        if (!ok)
            return false;
    }
    return true;
}

ScpiHandler coefficientSetting(QVector<double> ScpiSimChannel::*member, int count)
{
    // The value count must equal `count` exactly, and the channel keeps the new vector only when
    // every value is a number.
    return [member, count](ScpiSimState &state, const ScpiRequest &request) {
        QVector<double> numbers;
        if (!validChannels(state, request) || request.channels.size() != 1 ||
            request.values.size() != count || !numbersOf(request.values, numbers))
            return error();
        channel(state, request.channels.first()).*member = numbers;
        return ScpiSim::ok();
    };
}

ScpiHandler scaleQuery(double ScpiSimChannel::*member)
{
    return [member](ScpiSimState &state, const ScpiRequest &request) {
        if (!validChannels(state, request) || request.channels.size() != 1)
            return error();
        // Gain and offset read back in 'f' form with six decimals; a gain of 1 reads "1.000000".
        return number(channel(state, request.channels.first()).*member, 'f', 6);
    };
}

// The filtering codes "0" through "15".
QStringList filterSettings()
{
    QStringList list;
    for (int i = 0; i < 16; ++i)
        list << QString::number(i);
    return list;
}

// "192.168.1.10;255.255.255.0;5025"
bool netSettings(ScpiSimState &state, const QString &text)
{
    // Exactly three ";"-separated parts are required. Their contents are stored unchecked, so ";;"
    // sets all three to empty texts.
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() != 3)
        return false;
    state.ip = parts.at(0);
    state.mask = parts.at(1);
    state.port = parts.at(2);
    return true;
}
} // namespace

// Exactly one channel and one numeric value; any number is accepted, with no range limit.
ScpiHandler scaleSetting(double ScpiSimChannel::*member)
{
    return [member](ScpiSimState &state, const ScpiRequest &request) {
        QVector<double> numbers;
        if (!validChannels(state, request) || request.channels.size() != 1 || request.values.size() != 1 ||
            !numbersOf(request.values, numbers))
            return error();
        channel(state, request.channels.first()).*member = numbers.first();
        return ScpiSim::ok();
    };
}

ScpiCommandTable vq20Commands()
{
    const QStringList thermocouples{"B", "E", "J", "K", "N", "R", "S", "T"};
    const QStringList bauds{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
    ScpiCommandTable table;
    table[QStringLiteral("*IDN?")] = textQuery(&ScpiSimState::identity);
    table[QStringLiteral("EDITION:SOFT?")] = textQuery(&ScpiSimState::version);
    table[QStringLiteral("SYST:COMM:BAND?")] = textQuery(&ScpiSimState::baud);
    // The baud rate must be one of the listed texts exactly, so "9600.0" or " 9600" is refused.
    table[QStringLiteral("SYST:COMM:BAND")] =
        textSetting(&ScpiSimState::baud, [bauds](const QString &v) { return oneOf(v, bauds); });
    table[QStringLiteral("SYST:FILTERING?")] = textQuery(&ScpiSimState::filtering);
    table[QStringLiteral("SYST:FILTERING")] =
        textSetting(&ScpiSimState::filtering, [](const QString &v) { return oneOf(v, filterSettings()); });
    table[QStringLiteral("SYST:NET:IP?")] = [](ScpiSimState &state, const ScpiRequest &) {
        return state.ip + QLatin1Char(';') + state.mask + QLatin1Char(';') + state.port;
    };
    table[QStringLiteral("SYST:NET:IP")] = [](ScpiSimState &state, const ScpiRequest &request) {
        return netSettings(state, request.argument) ? ok() : error();
    };
    table[QStringLiteral("SYST:KLOC")] = [](ScpiSimState &state, const ScpiRequest &request) {
        if (!oneOf(request.argument, {"0", "1"}))
            return error();
        state.locked = request.argument == QLatin1String("1");
        return ok();
    };
    // The argument keeps its commas because textSetting takes the whole argument. The date must
    // parse with six comma-separated fields.
    table[QStringLiteral("SYST:DATE")] = textSetting(&ScpiSimState::date, [](const QString &v) {
        return QDateTime::fromString(v, QStringLiteral("yyyy,MM,dd,hh,mm,ss")).isValid();
    });
    table[QStringLiteral("RATE")] = textSetting(&ScpiSimState::rate, [](const QString &v) {
        return oneOf(v, {"FAST", "MED", "SLOW"});
    });
    // Settings are reset but the logger-wide state and the channels' scan values stay.
    table[QStringLiteral("*RST")] = [](ScpiSimState &state, const ScpiRequest &) {
        state.resetChannels();
        return ok();
    };
    table[QStringLiteral("ROUT:CHAN:STAT?")] =
        perChannelQuery([](const ScpiSimChannel &c) { return QString::number(c.open ? 1 : 0); });
    // The values are not checked, so any value other than "1", "0" and "2" included, closes the
    // channel.
    table[QStringLiteral("ROUT:CHAN:STAT")] = [](ScpiSimState &state, const ScpiRequest &request) {
        if (!validChannels(state, request) || request.values.size() != request.channels.size())
            return error();
        for (int i = 0; i < request.values.size(); ++i)
            channel(state, request.channels.at(i)).open = request.values.at(i) == QLatin1String("1");
        return ok();
    };
    table[QStringLiteral("WIRE?")] = codeQuery(&ScpiSimChannel::wire);
    table[QStringLiteral("WIRE")] = perChannelCode(&ScpiSimChannel::wire, 2, 4);
    table[QStringLiteral("TEMP:NTC:TYPE?")] = codeQuery(&ScpiSimChannel::ntcType);
    table[QStringLiteral("TEMP:NTC:TYPE")] = perChannelCode(&ScpiSimChannel::ntcType, 0, 5);
    table[QStringLiteral("TEMP:RTD:TYPE?")] = codeQuery(&ScpiSimChannel::rtdType);
    table[QStringLiteral("TEMP:RTD:TYPE")] = perChannelCode(&ScpiSimChannel::rtdType, 0, 4);
    table[QStringLiteral("TEMP:NTC:RES?")] = codeQuery(&ScpiSimChannel::ntcUnit);
    table[QStringLiteral("TEMP:NTC:RES")] = perChannelCode(&ScpiSimChannel::ntcUnit, 0, 1);
    table[QStringLiteral("TEMP:RTD:RES?")] = codeQuery(&ScpiSimChannel::rtdUnit);
    table[QStringLiteral("TEMP:RTD:RES")] = perChannelCode(&ScpiSimChannel::rtdUnit, 0, 1);
    table[QStringLiteral("TEMP:TC:VOLT?")] = codeQuery(&ScpiSimChannel::tcUnit);
    table[QStringLiteral("TEMP:TC:VOLT")] = perChannelCode(&ScpiSimChannel::tcUnit, 0, 1);
    table[QStringLiteral("TEMP:TC:TYPE?")] = textQuery(&ScpiSimState::tcType);
    table[QStringLiteral("TEMP:TC:TYPE")] = textSetting(
        &ScpiSimState::tcType, [thermocouples](const QString &v) { return oneOf(v, thermocouples); });
    table[QStringLiteral("TEMP:NTC:COEF?")] = coefficientQuery(&ScpiSimChannel::ntcCoefficients);
    table[QStringLiteral("TEMP:NTC:COEF")] = coefficientSetting(&ScpiSimChannel::ntcCoefficients, 4);
    table[QStringLiteral("TEMP:RTD:COEF?")] = coefficientQuery(&ScpiSimChannel::rtdCoefficients);
    table[QStringLiteral("TEMP:RTD:COEF")] = coefficientSetting(&ScpiSimChannel::rtdCoefficients, 6);
    table[QStringLiteral("CALC:SCAL:GAIN?")] = scaleQuery(&ScpiSimChannel::gain);
    table[QStringLiteral("CALC:SCAL:GAIN")] = scaleSetting(&ScpiSimChannel::gain);
    table[QStringLiteral("CALC:SCAL:OFFS?")] = scaleQuery(&ScpiSimChannel::offset);
    table[QStringLiteral("CALC:SCAL:OFFS")] = scaleSetting(&ScpiSimChannel::offset);
    // Reports the scan values of the open channels, in channel order, in 'g' form with 12 digits.
    // The reply is ERROR when no channel is open.
    table[QStringLiteral("DATA:OFFS?")] = [](ScpiSimState &state, const ScpiRequest &) {
        QStringList fields;
        for (const ScpiSimChannel &c : state.channels) {
            if (c.open)
                fields << number(c.value);
        }
        return fields.isEmpty() ? error() : fields.join(QLatin1Char(','));
    };
    // What the family writes per channel, in the forms it writes them.
    for (const char *head : {"ROUT:CHAN:STAT", "WIRE", "TEMP:NTC:TYPE", "TEMP:RTD:TYPE", "TEMP:NTC:RES",
                             "TEMP:RTD:RES", "TEMP:TC:VOLT"})
        writtenIn(table, QLatin1String(head), {});
    // The coefficient settings need a "," before the list and 'e' numbers with 10 digits. Their
    // read prints 12 digits, which are taken back only through `printed`.
    for (const char *head : {"TEMP:NTC:COEF", "TEMP:RTD:COEF"})
        writtenIn(table, QLatin1String(head), {true, 'e', 10});
    // Gain and offset need a "," before the list and 'f' numbers with six decimals, the same form
    // their read prints.
    for (const char *head : {"CALC:SCAL:GAIN", "CALC:SCAL:OFFS"})
        writtenIn(table, QLatin1String(head), {true, 'f', 6});
    return table;
}

const QList<Model> &models()
{
    // A function-local static, built once, so the Model pointers that find returns stay valid. The
    // commands member is a builder, so each protocol gets its own table.
    static const QList<Model> table{
        {QStringLiteral("VQ20-HT-8P"), QStringLiteral("HT2412080016"), 16, vq20Commands},
        {QStringLiteral("VQ20-HT"), QStringLiteral("HT2412190019"), 19, vq20Commands},
        {QStringLiteral("VQ20-NTC-V2"), QStringLiteral("NT2411300008"), 8, vq20Commands},
        {QStringLiteral("VQ20-RTD-V2"), QStringLiteral("RT2411300108"), 8, vq20Commands},
        {QStringLiteral("VQ20-VS"), QStringLiteral("VS2410150069"), 69, vq20Commands},
        {QStringLiteral("VQ20-TC-V2"), QStringLiteral("TC2410150169"), 69, vq20Commands},
        {QStringLiteral("VQ70"), QStringLiteral("VQ702412040004"), 4, vq70Commands},
        {QStringLiteral("VQ80"), QStringLiteral("VQ802412050021"), 21, vq80Commands},
        {QStringLiteral("VQ40-L"), QStringLiteral("VQ40L2412060096"), 96, vq40lCommands},
    };
    return table;
}

QStringList names()
{
    QStringList list;
    for (const Model &model : models())
        list << model.name;
    return list;
}

namespace {
const Model *find(const QString &name)
{
    for (const Model &model : models()) {
        if (model.name == name)
            return &model;
    }
    return nullptr;
}
} // namespace

// The model's identity and channel count seed the state; all other fields keep their defaults.
std::shared_ptr<ScpiSimState> newState(const QString &name)
{
    const Model *model = find(name);
    return model ? std::make_shared<ScpiSimState>(model->identity, model->channels) : nullptr;
}

// Each call builds a new command table, but several protocols may share one state; every answer
// locks that state's mutex.
std::unique_ptr<ScpiSimProtocol> create(const QString &name, std::shared_ptr<ScpiSimState> state)
{
    const Model *model = find(name);
    if (!model)
        return nullptr;
    if (!state)
        state = newState(name);
    return std::make_unique<ScpiSimProtocol>(std::move(state), model->commands());
}

QByteArray recordFile(const QString &name, const QList<QPair<int, QString>> &channels,
                      const QList<RecordRow> &rows)
{
    // Both names beginning "VQ20-HT" get second-resolution times and the summary rows. Only the VS
    // and TC-V2 models get the check column.
    const bool humidity = name.startsWith(QLatin1String("VQ20-HT"));
    const bool pairs = name == QLatin1String("VQ20-HT-8P");
    const bool checked = name == QLatin1String("VQ20-VS") || name == QLatin1String("VQ20-TC-V2");
    QStringList header{QStringLiteral("Record"), QStringLiteral("Time")};
    for (const auto &channel : channels) {
        // On the paired model, two channel numbers share one header number: channels 1 and 2 print
        // as Ch1, and channels 3 and 4 as Ch2.
        const int number = pairs ? (channel.first + 1) / 2 : channel.first;
        const QString unit = channel.second == Vocabulary::Celsius ? QStringLiteral("C") : channel.second;
        header << QStringLiteral("Ch%1(%2)").arg(number).arg(unit);
    }
    if (checked)
        header << QStringLiteral("Sign");
    QByteArray file = header.join(QLatin1Char(',')).toUtf8() + "\r\n";
    const QString format =
        humidity ? QStringLiteral("yyyy-MM-dd hh:mm:ss") : QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
    // Records are numbered from 1 in the order of `rows`. The values are written exactly as given,
    // and their count is not checked against the header.
    int record = 0;
    for (const RecordRow &row : rows) {
        QByteArray line = (QStringList{QString::number(++record), row.time.toString(format)} + row.values)
                              .join(QLatin1Char(','))
                              .toUtf8();
        // The check is the exclusive-or of every byte of the line up to and including its last
        // ",", printed as two lowercase hex digits. A check of 10 prints "0a".
        if (checked) {
            line += ',';
            quint8 check = 0;
            for (char c : line)
                check ^= quint8(c);
            line += QByteArray::number(check, 16).rightJustified(2, '0');
        }
        file += line + "\r\n";
    }
    // Max, Min and Avg all repeat the first row's values, with an empty time field. When there are
    // no rows, no summary is written.
    if (humidity && !rows.isEmpty()) {
        for (const char *summary : {"Max", "Min", "Avg"})
            file += QByteArray(summary) + ",," + rows.first().values.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return file;
}

} // namespace ScpiSim
