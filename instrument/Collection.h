#pragma once
// Base of every data-logger driver: the virtual interface the pages, dialogs and workers drive a
// logger through, the channel parameter record, the logger record-file state and the hex number
// codecs of the Modbus drivers.

#include "Device.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QMetaType>
#include <QStringList>

// One channel's parameter set, passed by value between drivers, dialogs and calibration.
struct Struct_Channel
{
    quint32 Number = 0;
    QString Type;  // sensor type key ("热敏电阻", "铂电阻", "热电偶", ...)
    QString Range; // conversion function ("R(T)", "T(R)", "CVD", "ITS90", "PT385", ...)
    QString Wire;  // wiring ("二线制", "三线制", "四线制")
    QString Unit;
    QString A, B, C, D, R0, A4, B4;
    float Offset_M = 1.0f; // value = Offset_M * x + Offset_B
    float Offset_B = 0.0f;
    QString Parameter1, Parameter2; // model-specific; "NULL" where the model has none
};
Q_DECLARE_METATYPE(Struct_Channel)

class Collection : public Device
{
    Q_OBJECT
public:
    Collection();
    ~Collection() override;

    virtual QStringList GetRateList() = 0;
    virtual QStringList GetCommunicationList() = 0;
    virtual QStringList GetFilteringList() = 0;
    virtual QStringList GetBaudRateList(QString &defaultBaudRate) = 0;
    virtual double GetMinInterval(QString rate, int channelCount) = 0;
    virtual bool GetParameter1List(QString type, QStringList &items);
    virtual bool GetParameter2List(QString type, QStringList &items);
    virtual bool CheckParameter2(QList<Struct_Channel> channels, QString &message);
    virtual QList<bool> GetEditableColumns(QString function) = 0;
    virtual int GetChannelCount() = 0;
    virtual QStringList GetChannelNumbers() = 0;
    virtual QStringList GetTypeList(int channelNumber) = 0;
    virtual QStringList GetUnitList(QString type) = 0;
    virtual QStringList GetWireList(QString type) = 0;
    virtual QStringList GetFunctionList(QString type) = 0;
    virtual bool SetTime(QDateTime time);
    virtual bool ReadValues(QList<double> &values) = 0;
    virtual bool StartScan();
    virtual bool ReadOneScan(QList<double> &values) = 0;
    virtual bool SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels) = 0;
    virtual bool SetCoefficient(Struct_Channel channel) = 0;
    virtual bool GetCoefficient(Struct_Channel &channel) = 0;
    virtual bool GetChannel(QList<Struct_Channel> &channels) = 0;
    virtual bool SetChannel(QList<Struct_Channel> channels, QString &error) = 0;
    virtual bool OpenCSV(QString path, QList<Struct_Channel> &channels);
    virtual bool GetCSVData(QDateTime &time, QStringList &values);
    virtual bool CloseCSV();
    virtual QList<bool> GetSettingMask() = 0;
    virtual bool GetSystemInfo(QString &serial, QString &version, QString &address, QString &baudRate,
                               QString &ip, QString &mask, QString &port, QString &filtering) = 0;
    virtual bool SetSystemInfo(QString address, QString baudRate, QString ip, QString mask, QString port,
                               QString filtering, QString &message) = 0;

    // Numbers as IEEE 754 bytes, least significant byte first, two lower-case hex digits a byte.
    static QString DoubleToHex(double value);
    static QString FloatToHex(float value);
    static double HexToDouble(QString text);
    static float HexToFloat(QString text);

protected:
    // Empty when every record's type, function, wiring and unit are among the choices the driver
    // offers for its channel and type, else "<n>:Type Error！" (Range, Wire, Unit) for the first
    // record that is not.
    QString CheckChoices(const QList<Struct_Channel> &channels);

    int CSVChannelCount = 0;
    QFile CSVFile;
};
