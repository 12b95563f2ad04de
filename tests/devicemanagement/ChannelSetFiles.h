#pragma once
// Channel-parameter sets and xlsx files for the device management tests: a set of n channels of a
// model, workbooks written the way other programs write them (make_xlsx.py), and the exchange
// file's cells of a set.

#include "ChannelSets.h"
#include "Tool.h"
#include "Vocabulary.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace tovrel::test {

inline QString columnName(int column)
{
    return QString(QChar('A' + column - 1));
}

// n channels with every value filled; coefficients differ per channel.
inline Tool::Struct_ChannelData channelSet(const QString &name, const QString &model, int n)
{
    Tool::Struct_ChannelData set;
    set.Name = name;
    set.Mode = model;
    for (int i = 0; i < n; ++i) {
        // In the order of the exchange file's columns.
        const QStringList row{QString::number(i + 1),
                              Vocabulary::Thermistor,
                              Vocabulary::ThermistorRt,
                              Vocabulary::TwoWire,
                              Vocabulary::Celsius,
                              QStringLiteral("1.25E-03"),
                              QStringLiteral("2.5E-04"),
                              QStringLiteral("0"),
                              QString::number(i + 1) + QStringLiteral("E-07"),
                              QStringLiteral("100"),
                              QStringLiteral("0"),
                              QStringLiteral("0"),
                              QStringLiteral("1"),
                              QStringLiteral("0.5"),
                              QStringLiteral("NULL"),
                              QStringLiteral("NULL")};
        for (int column = 0; column < row.size(); ++column)
            (set.*ChannelDataColumns[column]) << row.at(column);
    }
    return set;
}

// The cells of the exchange file for a set, as strings: "A1" → text.
inline QJsonObject exchangeCells(const Tool::Struct_ChannelData &set, const QString &header = QStringLiteral("通道号"))
{
    QJsonObject cells;
    cells.insert(QStringLiteral("A1"), set.Name);
    cells.insert(QStringLiteral("A2"), set.Mode);
    cells.insert(QStringLiteral("A3"), header);
    for (int i = 0; i < set.Number.size(); ++i) {
        for (int column = 1; column <= 16; ++column)
            cells.insert(columnName(column) + QString::number(4 + i), (set.*ChannelDataColumns[column - 1]).at(i));
    }
    return cells;
}

// Runs python3 with the arguments; its standard output, or a null array on failure.
inline QByteArray runPython(const QStringList &arguments)
{
    QProcess python;
    python.start(QStringLiteral("python3"), arguments);
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return QByteArray();
    }
    const QByteArray output = python.readAllStandardOutput();
    return output.isNull() ? QByteArray("") : output;
}

// Runs a python3 program given as text with arguments; its standard output, or a null array.
inline QByteArray runPython(const QString &program, const QStringList &arguments)
{
    return runPython(QStringList{QStringLiteral("-c"), program} + arguments);
}

// Runs make_xlsx.py; false when it failed.
inline bool makeXlsx(const QString &path, const QJsonObject &options)
{
    return !runPython({QStringLiteral(TOVREL_DM_SCRIPTS "/make_xlsx.py"), path,
                       QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact))})
                .isNull();
}

} // namespace tovrel::test
