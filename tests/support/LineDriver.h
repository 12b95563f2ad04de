/*
 * Implements the link calls of Collection for real and answers every listing, setup and
 * system-info override with a fixed value. Those fixed answers are mostly empty lists or false,
 * except one channel named "1" and a minimum interval of 0.1. A test therefore exercises only the
 * transport, and any call reaching device settings fails at once.
 */
#pragma once
// A minimal logger driver speaking a line protocol (requests and replies end in a line feed), used
// to drive the transport end to end in tests and benchmarks.

#include "Collection.h"

class LineDriver : public Collection
{
    Q_OBJECT
public:
    bool Open(QString signalMode, QString signal1, QString signal2, QString &result) override;
    bool Close() override;
    bool ReadData(QString &reply) override;
    bool WriteData(QString command) override;

    // One request and its reply.
    bool Ask(const QString &command, QString &reply);

    QStringList GetRateList() override { return {}; }
    QStringList GetCommunicationList() override { return {}; }
    QStringList GetFilteringList() override { return {}; }
    QStringList GetBaudRateList(QString &) override { return {}; }
    double GetMinInterval(QString, int) override { return 0.1; }
    QList<bool> GetEditableColumns(QString) override { return {}; }
    // Exactly one channel, matching the single name GetChannelNumbers gives.
    int GetChannelCount() override { return 1; }
    QStringList GetChannelNumbers() override { return {QStringLiteral("1")}; }
    QStringList GetTypeList(int) override { return {}; }
    QStringList GetUnitList(QString) override { return {}; }
    QStringList GetWireList(QString) override { return {}; }
    QStringList GetFunctionList(QString) override { return {}; }
    // Reads, scan setup, channel and coefficient calls all return false without touching their
    // out-arguments.
    bool ReadValues(QList<double> &) override { return false; }
    bool ReadOneScan(QList<double> &) override { return false; }
    bool SetScanInfo(QString, double, QList<Struct_Channel>) override { return false; }
    bool SetCoefficient(Struct_Channel) override { return false; }
    bool GetCoefficient(Struct_Channel &) override { return false; }
    bool GetChannel(QList<Struct_Channel> &) override { return false; }
    bool SetChannel(QList<Struct_Channel>, QString &) override { return false; }
    QList<bool> GetSettingMask() override { return {}; }
    // Fails without writing any of its eight out-strings.
    bool GetSystemInfo(QString &, QString &, QString &, QString &, QString &, QString &, QString &,
                       QString &) override
    {
        return false;
    }
    bool SetSystemInfo(QString, QString, QString, QString, QString, QString, QString &) override
    {
        return false;
    }
};
