#pragma once
// Base of the drivers that speak Modbus as hex text: the device address learned by the probe, the
// request forms (RTU with CRC, or Modbus TCP by the framing flag), the reply readers, the
// send-and-check loops and the operations on the common settings block of registers 0x0001 to
// 0x0016 (address, baud rate, channel bitmap, network settings, filter, model text, version),
// with the standard GetSystemInfo and SetSystemInfo composed from them.
//
// A driver describes its dialect in the constructor (request form and reader rules) and adds its
// own register map; every operation here runs on the calling driver's address, lists and reader.

#include "Collection.h"
#include "ModbusFrame.h"

class CollectionModbus : public Collection
{
    Q_OBJECT
public:
    enum class RequestForm {
        Rtu,      // frame + CRC, whatever the framing flag says
        ByFraming // frame + CRC while RtuFraming is set, else the Modbus TCP header form
    };

    bool Close() override;
    // Reads one reply by the driver's rules: the RTU reader while RtuFraming is set, else the
    // Modbus TCP reader.
    bool ReadData(QString &reply) override;
    bool WriteData(QString frame) override;
    // The two readers, whatever the framing flag says.
    bool ReadDataRTU(QString &reply) { return readWith(RtuReader, reply, 0); }
    bool ReadDataTCP(QString &reply) { return readWith(TcpReader, reply, 0); }

    // The standard compositions: model text (the driver's identification read), version, baud
    // rate, IP address, mask, port and, where the model has one, the filter setting.
    bool GetSystemInfo(QString &serial, QString &version, QString &address, QString &baudRate, QString &ip,
                       QString &mask, QString &port, QString &filtering) override;
    // Writes address, baud rate, IP address, mask, port and filter (where the model has one),
    // 1000 ms apart; they take effect when the instrument restarts.
    bool SetSystemInfo(QString address, QString baudRate, QString ip, QString mask, QString port,
                       QString filtering, QString &message) override;

    // The common settings block. All fail at once, sending nothing, while Address is empty or an
    // argument cannot be written.
    bool getBaud(QString &baudRate);
    bool setBaud(QString baudRate);
    bool getChannelState(QList<bool> &states);
    bool setChannelState(QList<Struct_Channel> channels);
    bool getNetIP(QString &ip);
    bool setNetIP(QString ip);
    bool getNetMask(QString &mask);
    bool setNetMask(QString mask);
    bool getNetPort(QString &port);
    bool setNetPort(QString port);
    bool getFiltering(QString &filtering);
    bool setFiltering(QString filtering);
    bool setAddress(QString newAddress);
    bool getVersion(QString &version);
    // The ten characters of registers 0x0011-0x0015, unchecked.
    bool getModelText(QString &model);

    // The device address text as learned by the probe (empty before).
    QString deviceAddress() const { return Address; }
    bool rtuFraming() const { return RtuFraming; }

protected:
    CollectionModbus(RequestForm form, const ModbusFrame::ReaderRules &rules);

    // Brings the link up. False, sending nothing, when it is up already; "Open Error" when the
    // transport never reports it up.
    bool openLink(const QString &signalMode, const QString &signal1, const QString &signal2, QString &result);
    // Ends a failed identification: result = reason, the link is closed, false.
    bool failOpen(QString &result, const QString &reason);

    // Reads register 0x0001 from the broadcast address 00 and, when `thenAddress01` and 00 does not
    // answer, from address 01; the reply's first data byte becomes Address.
    bool probeAddress(bool thenAddress01);

    // One reply by the framing flag, waiting while it is shorter than `expectedDigits` (CRC not
    // counted) where the reader kind allows.
    bool readReply(QString &reply, int expectedDigits);
    // Digits of a reply without its CRC, whatever the reader hands back.
    int payloadDigits(const QString &reply) const;
    // One send of Address + request; true for a reply of `digits` digits (CRC not counted).
    bool askOnce(const QString &request, int digits, QString &reply);
    // Up to three sends of Address + request, `pauseMs` apart: a failed send ends with false, a
    // reply of `digits` digits (CRC not counted) with true.
    bool writeChecked(const QString &request, int digits, int pauseMs = 0);
    bool writeChecked(const QString &request, int digits, QString &reply, int pauseMs);
    // Up to three sends with a pause after each failed send, failed read or reply of another length.
    bool askRetrying(const QString &request, int digits, int pauseMs, QString &reply);

    // Every channel's type, function, wiring and unit must be in the model's lists; else error =
    // the channel number followed by what is wrong, and false.
    bool checkChannelLists(const QList<Struct_Channel> &channels, QString &error);
    // The first `count` of the baud rates the instruments offer, from 1200 up.
    static QStringList baudRates(int count);
    // Settings writes one after another, 1000 ms apart, up to the first failure; message tells the
    // user whether all were taken (they take effect when the instrument restarts).
    bool writeSettings(const QList<std::function<bool()>> &steps, QString &message);
    // Opens a logger record file into CSVFile for reading; false when it cannot be read or is empty.
    bool openRecordFile(const QString &path);
    // The next line of the open record file split at ",", its line end removed; false at the end.
    bool readRecordLine(QStringList &fields);
    // The next data line of a record file whose first field is a time "yyyy-MM-dd hh:mm:ss": End
    // at the end of the file; Damaged for a line of fewer than `minFields` or more than `maxFields`
    // fields (logged "通道数量异常！"; never a value from beyond the line) or an unreadable time;
    // else Read, with `time` set.
    enum class RecordRow { End, Read, Damaged };
    RecordRow readTimedRow(int minFields, int maxFields, QDateTime &time, QStringList &fields);

    // The identification read of GetSystemInfo (the model text, checked as the driver's Open checks it).
    virtual bool identify(QString &model);
    // Whether the settings block carries the filter setting (register 0x000A).
    virtual bool hasFilterSetting() const { return true; }

    QString Address;
    bool RtuFraming = true;
    QString TcpPrefix = QStringLiteral("00000000");

private:
    enum ReaderChoice { RtuReader, TcpReader };
    bool readWith(ReaderChoice choice, QString &reply, int expectedDigits);
    bool getIndexed(const QString &request, const QStringList &list, QString &entry);
    bool setIndexed(const QString &request, const QStringList &list, const QString &entry);
    bool getDotted(const QString &request, QString &dotted);
    bool setDotted(const QString &request, const QString &dotted);

    const RequestForm Form;
    const ModbusFrame::ReaderRules Rules;
};
