#pragma once
// The command heads of the SCPI loggers, each spelled once: a query is its head and "?", a setting
// its head, a space and the arguments; heads of the VQ40_L's board commands end where the board
// number follows.

#include <QString>

namespace ScpiHead {
// Identity, link and instrument settings.
constexpr char Identity[] = "*IDN";
constexpr char Reset[] = "*RST";
constexpr char SoftwareEdition[] = "EDITION:SOFT";
constexpr char BaudRate[] = "SYST:COMM:BAND";
constexpr char NetAddress[] = "SYST:NET:IP";
constexpr char Filtering[] = "SYST:FILTERING";
constexpr char KeyLock[] = "SYST:KLOC";
constexpr char Date[] = "SYST:DATE";

// Scans.
constexpr char Rate[] = "RATE";
constexpr char Interval[] = "INTERVAL";
constexpr char StoreTime[] = "STORE:TIME";
constexpr char Scan[] = "SCAN";
constexpr char ScanOne[] = "SCAN:ONE";
constexpr char RealTime[] = "REAL:STAT";
constexpr char Data[] = "DATA";
constexpr char DataOffset[] = "DATA:OFFS";

// Channel set-up.
constexpr char ChannelState[] = "ROUT:CHAN:STAT";
constexpr char Wire[] = "WIRE";
constexpr char Converted[] = "TEMP:VOLT";
constexpr char SensorType[] = "TEMP:TYPE";
constexpr char NtcType[] = "TEMP:NTC:TYPE";
constexpr char RtdType[] = "TEMP:RTD:TYPE";
constexpr char TcType[] = "TEMP:TC:TYPE";
constexpr char ResType[] = "TEMP:RES:TYPE";
constexpr char NtcResistance[] = "TEMP:NTC:RES";
constexpr char RtdResistance[] = "TEMP:RTD:RES";
constexpr char TcVoltage[] = "TEMP:TC:VOLT";
constexpr char CalibrationResistor[] = "TEMP:CALRES";
constexpr char ColdJunctionType[] = "TEMP:TC:COLDTYPE";
constexpr char ColdJunction[] = "TEMP:TC:COLD";
constexpr char Excitation[] = "TEMP:RES:EXCI";

// Coefficients, gain and offset.
constexpr char NtcCoefficients[] = "TEMP:NTC:COEF";
constexpr char RtdCoefficients[] = "TEMP:RTD:COEF";
constexpr char ResCoefficients[] = "TEMP:RES:COEF";
constexpr char Gain[] = "CALC:SCAL:GAIN";
constexpr char Offset[] = "CALC:SCAL:OFFS";

// The VQ40_L's boards: the board kinds, and per-board heads the board number follows.
constexpr char BoardType[] = "TYPE:BOARD";
constexpr char ChannelStateBoard[] = "ROUT:CHAN:STAT:BOARD";
constexpr char ConvertedBoard[] = "TEMP:VOLT:BOARD";
constexpr char WireBoard[] = "WIRE:BOARD";
constexpr char TypeBoard[] = "TEMP:TYPE:BOARD";
constexpr char CoefficientsBoard[] = "TEMP:COEF:BOARD";
constexpr char GainBoard[] = "CALC:SCAL:GAIN:BOARD";
constexpr char OffsetBoard[] = "CALC:SCAL:OFFS:BOARD";

inline QString command(const char *head)
{
    return QLatin1String(head);
}
inline QString query(const char *head)
{
    return QLatin1String(head) + QLatin1Char('?');
}
// The head and the space before the arguments.
inline QString setting(const char *head)
{
    return QLatin1String(head) + QLatin1Char(' ');
}
} // namespace ScpiHead
