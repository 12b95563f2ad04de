// Every query and setting command of the SCPI command layer: the exact request text, the parsing
// of the reply, both directions of the code tables and the number formats, against the simulated
// logger.
#include "ScpiLoggers.h"
#include "TestMain.h"
#include "Vocabulary.h"

using namespace tovrel::test;

namespace {
using Call = std::function<bool(ScpiTypeCommands &, QString &)>;
using Prepare = std::function<void(ScpiSimState &)>;

QString joined(const QStringList &list)
{
    // Joining with '|' lets a whole list be compared as one string.
    return list.join(QLatin1Char('|'));
}

template<class T> QString joined(const QList<T> &list)
{
    QStringList texts;
    // QString::number uses its default six significant digits, so 3.9083e-3 prints as "0.0039083".
    // A bool promotes to int and prints "0" or "1".
    for (const T &value : list)
        texts << QString::number(value);
    return joined(texts);
}

// A query filling a list, its result rendered as text.
template<class List, class Owner> Call listCall(bool (Owner::*query)(List &))
{
    // The list type is deduced from the member's parameter. The list is rendered even when the
    // query fails, so a failing row can still check a partial result.
    return [query](ScpiTypeCommands &d, QString &o) {
        List list;
        const bool ok = (d.*query)(list);
        o = joined(list);
        return ok;
    };
}

QList<Struct_Channel> withRanges(const QStringList &ranges)
{
    // Channels are numbered from 1, and each carries only the given range text; withUnits and
    // withWires do the same for units and wiring.
    QList<Struct_Channel> channels;
    for (int i = 0; i < ranges.size(); ++i)
        channels << channel(quint32(i + 1), QString(), ranges.at(i), QString(), QString());
    return channels;
}

QList<Struct_Channel> withUnits(const QStringList &units)
{
    QList<Struct_Channel> channels;
    for (int i = 0; i < units.size(); ++i)
        channels << channel(quint32(i + 1), QString(), QString(), QString(), units.at(i));
    return channels;
}

QList<Struct_Channel> withWires(const QStringList &wires)
{
    QList<Struct_Channel> channels;
    for (int i = 0; i < wires.size(); ++i)
        channels << channel(quint32(i + 1), QString(), QString(), wires.at(i), QString());
    return channels;
}

QList<Struct_Channel> thermocouples(quint32 first, quint32 last, const QString &type)
{
    QList<Struct_Channel> channels;
    // Channel 69 always gets the range "Auto", whatever type the other channels get.
    for (quint32 n = first; n <= last; ++n)
        channels << channel(n, Vocabulary::Thermocouple, n == 69 ? QStringLiteral("Auto") : type, QString(),
                            Vocabulary::Celsius);
    return channels;
}

Prepare fixed(const QString &head, const QString &reply)
{
    // Stores a canned reply under a command head such as "SYST:NET:IP?".
    return [head, reply](ScpiSimState &state) { state.fixedReplies[head] = reply; };
}

QByteArray allChannels(int count)
{
    QByteArrayList numbers;
    for (int i = 1; i <= count; ++i)
        numbers << QByteArray::number(i);
    // For example, allChannels(3) gives "(@1,2,3)".
    return "(@" + numbers.join(',') + ")";
}

QStringList repeated(const QString &text, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << text;
    return list;
}

QList<Struct_Channel> scanOf(int count)
{
    QList<Struct_Channel> channels;
    // Bare channels 1..count; SetScanInfo uses these to learn how many values a scan holds.
    for (int i = 1; i <= count; ++i)
        channels << channel(quint32(i), QString(), QString(), QString(), QString());
    return channels;
}
} // namespace

// Registering the std::function aliases lets them be used as QTest data columns.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Prepare)

class ScpiCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void command_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<Prepare>("prepare");
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArrayList>("requests");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("out");
        const Prepare none = [](ScpiSimState &) {};
        // all8 and all69 are the channel lists sent to the eight-channel thermistor logger and the
        // 69-channel VS logger.
        const QByteArray all8 = allChannels(8);
        const QByteArray all69 = allChannels(69);

        QTest::newRow("getIDN") << NTC << none
                                << Call([](ScpiTypeCommands &d, QString &o) { return d.getIDN(o); })
                                << QByteArrayList{"*IDN?\r\n"} << true << "NT2411300008";
        QTest::newRow("getVersion") << NTC << none
                                    << Call([](ScpiTypeCommands &d, QString &o) { return d.getVersion(o); })
                                    << QByteArrayList{"EDITION:SOFT?\r\n"} << true << "V2.03.17";
        QTest::newRow("getBaud") << NTC << none
                                 << Call([](ScpiTypeCommands &d, QString &o) { return d.getBaud(o); })
                                 << QByteArrayList{"SYST:COMM:BAND?\r\n"} << true << "19200";
        const Call netIP = [](ScpiTypeCommands &d, QString &o) {
            // The fields start as "-" so a failed parse shows it left them untouched; a reply of
            // two or four fields leaves all three as "-".
            QString ip = "-", mask = "-", port = "-";
            const bool ok = d.getNetIP(ip, mask, port);
            o = joined({ip, mask, port});
            return ok;
        };
        QTest::newRow("getNetIP") << NTC << none << netIP << QByteArrayList{"SYST:NET:IP?\r\n"} << true
                                  << "192.168.1.10|255.255.255.0|5025";
        QTest::newRow("getNetIP two fields") << NTC << fixed("SYST:NET:IP?", "10.0.0.2;255.0.0.0") << netIP
                                             << QByteArrayList{"SYST:NET:IP?\r\n"} << false << "-|-|-";
        QTest::newRow("getNetIP four fields")
            << NTC << fixed("SYST:NET:IP?", "10.0.0.2;255.0.0.0;502;1") << netIP
            << QByteArrayList{"SYST:NET:IP?\r\n"} << false << "-|-|-";
        QTest::newRow("getFiltering")
            << NTC << Prepare([](ScpiSimState &s) { s.filtering = "7"; })
            << Call([](ScpiTypeCommands &d, QString &o) { return d.getFiltering(o); })
            << QByteArrayList{"SYST:FILTERING?\r\n"} << true << "7";

        const Call states = [](ScpiTypeCommands &d, QString &o) {
            QList<bool> list;
            const bool ok = d.getChannelState(list);
            o = joined(list);
            return ok;
        };
        // Opening channels at indices 1 and 4 makes positions 2 and 5 of the reply read 1.
        QTest::newRow("getChannelState")
            << NTC << Prepare([](ScpiSimState &s) { s.channels[1].open = s.channels[4].open = true; })
            << states << QByteArrayList{"ROUT:CHAN:STAT?" + all8 + "\r\n"} << true << "0|1|0|0|1|0|0|0";
        // A reply of two states for eight channels fails.
        QTest::newRow("getChannelState short")
            << NTC << fixed("ROUT:CHAN:STAT?", "1,0") << states
            << QByteArrayList{"ROUT:CHAN:STAT?" + all8 + "\r\n"} << false << "";

        const Call scan = [](ScpiTypeCommands &d, QString &o) {
            // The list starts with 99, so the three expected values show the read replaces the
            // list instead of appending to it.
            QList<double> values{99.0};
            const bool ok = d.SetScanInfo(QString(), 1.0, scanOf(3)) && d.getScanData(values);
            o = joined(values);
            return ok;
        };
        // " 1e3" with a leading space still parses, as 1000.
        QTest::newRow("getScanData") << VS << fixed("DATA:OFFS?", "21.5,-3.25, 1e3") << scan
                                     << QByteArrayList{"DATA:OFFS?\r\n"} << true << "21.5|-3.25|1000";
        // The count must equal the three scanned channels; one too few or one too many fails.
        QTest::newRow("getScanData one short") << VS << fixed("DATA:OFFS?", "21.5,-3.25") << scan
                                               << QByteArrayList{"DATA:OFFS?\r\n"} << false << "";
        QTest::newRow("getScanData one more") << VS << fixed("DATA:OFFS?", "1,2,3,4") << scan
                                              << QByteArrayList{"DATA:OFFS?\r\n"} << false << "";
        // "ERROR" as the first field fails the whole read.
        QTest::newRow("getScanData refused") << VS << fixed("DATA:OFFS?", "ERROR,2,3") << scan
                                             << QByteArrayList{"DATA:OFFS?\r\n"} << false << "";
        // A field that is not a number, or a garbled one such as "13.01.", becomes -1000 while the
        // read still succeeds.
        QTest::newRow("getScanData field no number")
            << VS << fixed("DATA:OFFS?", "1.5,OVER,2") << scan << QByteArrayList{"DATA:OFFS?\r\n"} << true
            << "1.5|-1000|2";
        QTest::newRow("getScanData garbled number")
            << VS << fixed("DATA:OFFS?", "13.01.,0,-0.5") << scan << QByteArrayList{"DATA:OFFS?\r\n"} << true
            << "-1000|0|-0.5";

        const Call gainOffset = [](ScpiTypeCommands &d, QString &o) {
            // Both start at 7 so a failure shows they were left unwritten.
            float gain = 7, offset = 7;
            const bool ok = d.getGainOffset(3, gain, offset);
            o = joined(QList<double>{gain, offset});
            return ok;
        };
        QTest::newRow("getGainOffset")
            << NTC << Prepare([](ScpiSimState &s) { s.channels[2].gain = 1.25, s.channels[2].offset = -0.5; })
            << gainOffset << QByteArrayList{"CALC:SCAL:GAIN?(@3)\r\n", "CALC:SCAL:OFFS?(@3)\r\n"} << true
            << "1.25|-0.5";
        // A refused gain sends no offset query.
        QTest::newRow("getGainOffset gain refused")
            << NTC << fixed("CALC:SCAL:GAIN?", "ERROR") << gainOffset
            << QByteArrayList{"CALC:SCAL:GAIN?(@3)\r\n"} << false << "7|7";
        // The offset is queried after the gain is accepted, yet the gain still reads 7, so neither
        // value is written unless both replies parse.
        QTest::newRow("getGainOffset offset refused")
            << NTC << fixed("CALC:SCAL:OFFS?", "ERROR") << gainOffset
            << QByteArrayList{"CALC:SCAL:GAIN?(@3)\r\n", "CALC:SCAL:OFFS?(@3)\r\n"} << false << "7|7";

        const Call ntcCoefficient = [](ScpiTypeCommands &d, QString &o) {
            double a = 0, b = 0, c = 0, dd = 0;
            const bool ok = d.getNTCCoefficient(2, a, b, c, dd);
            o = joined(QList<double>{a, b, c, dd});
            return ok;
        };
        QTest::newRow("getNTCCoefficient")
            << NTC << fixed("TEMP:NTC:COEF?", "1.1E-03,2.2e-04,3.3e-07,-4.4e-09") << ntcCoefficient
            << QByteArrayList{"TEMP:NTC:COEF?(@2)\r\n"} << true << "0.0011|0.00022|3.3e-07|-4.4e-09";
        // Three of four fields fail and leave all four coefficients at 0.
        QTest::newRow("getNTCCoefficient three fields")
            << NTC << fixed("TEMP:NTC:COEF?", "1,2,3") << ntcCoefficient
            << QByteArrayList{"TEMP:NTC:COEF?(@2)\r\n"} << false << "0|0|0|0";
        QTest::newRow("getRTDCoefficient")
            << NTC << fixed("TEMP:RTD:COEF?", "100,3.9083e-3,-5.775e-7,-4.183e-12,1,2")
            << Call([](ScpiTypeCommands &d, QString &o) {
                   double r0, a, b, c, a4, b4;
                   const bool ok = d.getRTDCoefficient(4, r0, a, b, c, a4, b4);
                   o = joined(QList<double>{r0, a, b, c, a4, b4});
                   return ok;
               })
            << QByteArrayList{"TEMP:RTD:COEF?(@4)\r\n"} << true << "100|0.0039083|-5.775e-07|-4.183e-12|1|2";

        // A query of all eight channels of the thermistor logger, answered `reply`.
        const auto eightChannelQuery = [&](const char *name, const QString &head, const QString &reply,
                                           Call call, bool ok, const QString &out) {
            // The request is the head followed by all eight channels, for example
            // "TEMP:NTC:TYPE?(@1,2,3,4,5,6,7,8)\r\n".
            QTest::newRow(name) << NTC << fixed(head, reply) << call
                                << QByteArrayList{head.toLatin1() + all8 + "\r\n"} << ok << out;
        };
        const Call ntcType = listCall(&ScpiTypeCommands::getNTCType);
        const Call rtdType = listCall(&ScpiTypeCommands::getRTDType);
        // Codes 0 to 5 map to the names in order.
        eightChannelQuery("getNTCType", "TEMP:NTC:TYPE?", "0,1,2,3,4,5,0,5", ntcType, true,
                          "R(T)|2.252kΩ|5kΩ|10kΩ|Other|T(R)|R(T)|T(R)");
        // Unknown code 6 fails the call after the first entry was filled, so only "R(T)" remains;
        // an unknown first code leaves the list empty.
        eightChannelQuery("getNTCType code 6", "TEMP:NTC:TYPE?", "0,6,0,0,0,0,0,0", ntcType, false, "R(T)");
        eightChannelQuery("getRTDType", "TEMP:RTD:TYPE?", "0,1,2,3,4,0,1,2", rtdType, true,
                          "PT|CVD|ITS90|PT385|PT392|PT|CVD|ITS90");
        eightChannelQuery("getRTDType code 5", "TEMP:RTD:TYPE?", "5,0,0,0,0,0,0,0", rtdType, false, "");
        // Code 0 comes out as 1 and any other code as 0, so the 2 at position seven gives 0
        // without failing. The RTD unit row shows the same inversion.
        eightChannelQuery("getNTCUnit", "TEMP:NTC:RES?", "0,1,0,1,0,0,2,0",
                          listCall(&ScpiTypeCommands::getNTCUnit), true, "1|0|1|0|1|1|0|1");
        eightChannelQuery("getRTDUnit", "TEMP:RTD:RES?", "1,1,0,0,1,1,0,0",
                          listCall(&ScpiTypeCommands::getRTDUnit), true, "0|0|1|1|0|0|1|1");
        // Codes 2, 3 and 4 give the matching wire names, while 5 and "x" both fall back to the
        // four-wire name.
        eightChannelQuery("getWire", "WIRE?", "2,3,4,5,2,3,4,x", listCall(&ScpiTypeCommands::getWire), true,
                          "二线制|三线制|四线制|四线制|二线制|三线制|四线制|四线制");
        QTest::newRow("getTCUnit") << VS << none << listCall(&ScpiTypeCommands::getTCUnit)
                                   << QByteArrayList{"TEMP:TC:VOLT?" + all69 + "\r\n"} << true
                                   << repeated("1", 69).join('|');
        // The type is read with one request without a channel list; channels 1 to 68 get it and
        // channel 69 reads "Auto".
        QTest::newRow("getTCType") << VS << Prepare([](ScpiSimState &s) { s.tcType = "J"; })
                                   << listCall(&ScpiTypeCommands::getTCType)
                                   << QByteArrayList{"TEMP:TC:TYPE?\r\n"} << true
                                   << (repeated("J", 68) << "Auto").join('|');

        // Setting commands.
        const auto setter = [](std::function<bool(ScpiTypeCommands &)> set) {
            // Wraps a setting command whose output text stays empty.
            return Call([set](ScpiTypeCommands &d, QString &) { return set(d); });
        };
        QTest::newRow("resetChannels")
            << NTC << none << setter([](ScpiTypeCommands &d) { return d.resetChannels(); })
            << QByteArrayList{"*RST\r\n"} << true << "";
        QTest::newRow("setLock on") << NTC << none
                                    << setter([](ScpiTypeCommands &d) { return d.setLock(true); })
                                    << QByteArrayList{"SYST:KLOC 1\r\n"} << true << "";
        QTest::newRow("setLock off") << NTC << none
                                     << setter([](ScpiTypeCommands &d) { return d.setLock(false); })
                                     << QByteArrayList{"SYST:KLOC 0\r\n"} << true << "";
        QTest::newRow("setFiltering")
            << NTC << none << setter([](ScpiTypeCommands &d) { return d.setFiltering("15"); })
            << QByteArrayList{"SYST:FILTERING 15\r\n"} << true << "";
        QTest::newRow("setRate fast")
            << NTC << none << setter([](ScpiTypeCommands &d) { return d.setRate(Vocabulary::Fast); })
            << QByteArrayList{"RATE FAST\r\n"} << true << "";
        QTest::newRow("setRate medium")
            << NTC << none << setter([](ScpiTypeCommands &d) { return d.setRate(Vocabulary::Medium); })
            << QByteArrayList{"RATE MED\r\n"} << true << "";
        QTest::newRow("setRate slow")
            << NTC << none << setter([](ScpiTypeCommands &d) { return d.setRate(Vocabulary::Slow); })
            << QByteArrayList{"RATE SLOW\r\n"} << true << "";
        // A rate with no code still sends "RATE " with an empty argument, and the call fails.
        QTest::newRow("setRate other")
            << NTC << none << setter([](ScpiTypeCommands &d) { return d.setRate(Vocabulary::Standard); })
            << QByteArrayList{"RATE \r\n"} << false << "";
        // The date is sent as comma-separated fields, each padded to two digits.
        QTest::newRow("SetTime") << NTC << none << setter([](ScpiTypeCommands &d) {
            return d.SetTime(QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5)));
        }) << QByteArrayList{"SYST:DATE 2027,01,02,03,04,05\r\n"}
                                 << true << "";
        QTest::newRow("setChannelState") << NTC << none << setter([](ScpiTypeCommands &d) {
            // Channels 1 and 3 are sent with one "1" each, followed by their channel list.
            return d.setChannelState(scanOf(3).mid(0, 1) + scanOf(3).mid(2));
        }) << QByteArrayList{"ROUT:CHAN:STAT 1,1,(@1,3)\r\n"}
                                         << true << "";
        QTest::newRow("setGainOffset")
            << NTC << none << setter([](ScpiTypeCommands &d) { return d.setGainOffset(2, 1.5f, -0.25f); })
            << QByteArrayList{"CALC:SCAL:GAIN 1.500000,(@2)\r\n", "CALC:SCAL:OFFS -0.250000,(@2)\r\n"} << true
            << "";
        QTest::newRow("setGainOffset gain refused")
            << NTC << fixed("CALC:SCAL:GAIN", "ERROR")
            << setter([](ScpiTypeCommands &d) { return d.setGainOffset(2, 1.5f, -0.25f); })
            << QByteArrayList{"CALC:SCAL:GAIN 1.500000,(@2)\r\n"} << false << "";
        QTest::newRow("setNTCCoefficient")
            << NTC << none << setter([](ScpiTypeCommands &d) {
                   return d.setNTCCoefficient(1, 1.1e-3, 2.2e-4, 3.3e-7, -4.4e-9);
               })
            << QByteArrayList{"TEMP:NTC:COEF 1.1000000000e-03,2.2000000000e-04,3.3000000000e-07,"
                              "-4.4000000000e-09,(@1)\r\n"}
            << true << "";
        QTest::newRow("setRTDCoefficient")
            << NTC << none << setter([](ScpiTypeCommands &d) {
                   return d.setRTDCoefficient(8, 100.0, 3.9083e-3, -5.775e-7, -4.183e-12, 0.0, 1e100);
               })
            << QByteArrayList{"TEMP:RTD:COEF 1.0000000000e+02,3.9083000000e-03,-5.7750000000e-07,"
                              "-4.1830000000e-12,0.0000000000e+00,1.0000000000e+100,(@8)\r\n"}
            << true << "";
        QTest::newRow("setNTCType") << NTC << none << setter([](ScpiTypeCommands &d) {
            // "PT", which is not a thermistor type, is sent as code 4, the same as "Other".
            return d.setNTCType(withRanges({"R(T)", "2.252kΩ", "5kΩ", "10kΩ", "Other", "T(R)", "PT"}));
        }) << QByteArrayList{"TEMP:NTC:TYPE 0,1,2,3,4,5,4,(@1,2,3,4,5,6,7)\r\n"}
                                    << true << "";
        QTest::newRow("setRTDType") << NTC << none << setter([](ScpiTypeCommands &d) {
            // "R(T)", which is not a platinum type, is sent as code 0.
            return d.setRTDType(withRanges({"PT", "CVD", "ITS90", "PT385", "PT392", "R(T)"}));
        }) << QByteArrayList{"TEMP:RTD:TYPE 0,1,2,3,4,0,(@1,2,3,4,5,6)\r\n"}
                                    << true << "";
        QTest::newRow("setNTCUnit") << NTC << none << setter([](ScpiTypeCommands &d) {
            // The Ohm unit and "mV" and "V" are sent as 1, while Celsius, "KPa" and "%RH" are sent
            // as 0; the RTD row below shows the same mapping.
            return d.setNTCUnit(withUnits({Vocabulary::Celsius, Vocabulary::Ohm, "KPa", "%RH", "mV", "V"}));
        }) << QByteArrayList{"TEMP:NTC:RES 0,1,0,0,1,1,(@1,2,3,4,5,6)\r\n"}
                                    << true << "";
        QTest::newRow("setRTDUnit") << NTC << none << setter([](ScpiTypeCommands &d) {
            return d.setRTDUnit(withUnits({Vocabulary::Ohm, Vocabulary::Celsius}));
        }) << QByteArrayList{"TEMP:RTD:RES 1,0,(@1,2)\r\n"}
                                    << true << "";
        QTest::newRow("setWire") << NTC << none << setter([](ScpiTypeCommands &d) {
            // "Auto" wiring is sent as 4.
            return d.setWire(
                withWires({Vocabulary::TwoWire, Vocabulary::ThreeWire, Vocabulary::FourWire, "Auto"}));
        }) << QByteArrayList{"WIRE 2,3,4,4,(@1,2,3,4)\r\n"}
                                 << true << "";
        // An empty channel list sends nothing and fails, as the empty thermocouple list does
        // below.
        QTest::newRow("setWire empty")
            << NTC << none << setter([](ScpiTypeCommands &d) { return d.setWire({}); }) << QByteArrayList{}
            << false << "";
        QTest::newRow("setTCUnit") << VS << none << setter([](ScpiTypeCommands &d) {
            return d.setTCUnit(thermocouples(68, 69, "K"));
        }) << QByteArrayList{"TEMP:TC:VOLT 0,0,(@68,69)\r\n"}
                                   << true << "";
        QTest::newRow("setTCType 1 to 69")
            << VS << none
            << setter([](ScpiTypeCommands &d) { return d.setTCType(thermocouples(1, 69, "J")); })
            << QByteArrayList{"TEMP:TC:TYPE J\r\n"} << true << "";
        QTest::newRow("setTCType 1 to 68")
            << VS << none
            << setter([](ScpiTypeCommands &d) { return d.setTCType(thermocouples(1, 68, "T")); })
            << QByteArrayList{"TEMP:TC:TYPE T\r\n"} << true << "";
        // With only channel 69 there is nothing to send, and the call still succeeds.
        QTest::newRow("setTCType pressure only") << VS << none << setter([](ScpiTypeCommands &d) {
            return d.setTCType(thermocouples(69, 69, "J"));
        }) << QByteArrayList{} << true << "";
        QTest::newRow("setTCType empty")
            << VS << none << setter([](ScpiTypeCommands &d) { return d.setTCType({}); }) << QByteArrayList{}
            << false << "";
    }
    void command()
    {
        QFETCH(QString, model);
        QFETCH(Prepare, prepare);
        QFETCH(Call, call);
        QFETCH(QByteArrayList, requests);
        QFETCH(bool, result);
        QFETCH(QString, out);
        // prepare adjusts the simulator's state before the driver opens.
        ScpiRig<> rig(model, SimEndpoint::Link::Tcp, prepare);
        QVERIFY(rig.open());
        QString text;
        // The command methods live on ScpiTypeCommands, so the driver must be of that type.
        auto *commands = dynamic_cast<ScpiTypeCommands *>(rig.driver.get());
        QVERIFY(commands);
        QCOMPARE(rig.call<bool>([&] { return call(*commands, text); }), result);
        // Requests must match exactly, both in bytes and in order.
        QCOMPARE(rig.requests(), requests);
        // Text is checked on success, or when a failing row expects partial output; otherwise a
        // failed call may leave any text.
        if (result || !out.isEmpty())
            QCOMPARE(text, out);
    }

    // The settings that cut the link in use are written without waiting for an answer.
    void linkSettings_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QString>("setting"); // "baud" or "net"
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QByteArrayList>("requests");
        QTest::addColumn<bool>("result");
        const auto tcp = SimEndpoint::Link::Tcp;
        const auto pty = SimEndpoint::Link::Pty;
        const QByteArrayList baud{"SYST:COMM:BAND 9600\r\n"};
        const QByteArrayList net{"SYST:NET:IP?\r\n", "SYST:NET:IP 10.1.2.3;255.255.255.0;5025\r\n"};
        const QByteArrayList same{"SYST:NET:IP?\r\n"};
        // Over serial a baud change succeeds even unanswered, but over TCP an unanswered baud
        // change fails.
        QTest::newRow("baud serial unanswered") << pty << "baud" << false << "" << baud << true;
        QTest::newRow("baud serial answered") << pty << "baud" << true << "" << baud << true;
        QTest::newRow("baud tcp answered") << tcp << "baud" << true << "" << baud << true;
        QTest::newRow("baud tcp unanswered") << tcp << "baud" << false << "" << baud << false;
        // The new address is written only after the current one is queried, and over TCP it
        // succeeds without an answer.
        QTest::newRow("net tcp unanswered") << tcp << "net" << false << "10.1.2.3" << net << true;
        QTest::newRow("net serial answered") << pty << "net" << true << "10.1.2.3" << net << true;
        // Asking for the address the simulator already has sends only the query.
        QTest::newRow("net unchanged") << tcp << "net" << true << "192.168.1.10" << same << true;
    }
    void linkSettings()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QString, setting);
        QFETCH(bool, answered);
        QFETCH(QString, ip);
        QFETCH(QByteArrayList, requests);
        QFETCH(bool, result);
        ScpiRig<> rig(NTC, link, [answered](ScpiSimState &s) {
            if (!answered)
                s.unanswered = {QStringLiteral("SYST:COMM:BAND"), QStringLiteral("SYST:NET:IP")};
        });
        QVERIFY(rig.open());
        const bool done = rig.call<bool>([&] {
            return setting == QLatin1String("baud")
                       ? rig.driver->setBaud(QStringLiteral("9600"))
                       : rig.driver->setNetIP(ip, QStringLiteral("255.255.255.0"), QStringLiteral("5025"));
        });
        QCOMPARE(done, result);
        // QTRY_COMPARE retries because a setting written without waiting can reach the simulator
        // after the call has returned.
        QTRY_COMPARE(rig.requests(), requests);
    }
};

TOVREL_TEST_MAIN(ScpiCommandsTest)
#include "tst_scpicommands.moc"
