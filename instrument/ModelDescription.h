#pragma once
// What a logger model offers the pages, as data: its acquisition rates with their minimum scan
// intervals, link kinds, baud rates, filter settings, channel numbers, the types each channel
// takes, the units, wirings and conversion functions of each type, the editable coefficient
// columns of each function, the settings its settings dialog shows and its parameter lists.
// A driver family keeps one row per model; Collection answers the description operations from
// the row, and a model whose choices depend on what the instrument reports overrides them.

#include "Coefficients.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

struct ModelDescription
{
    // The minimum scan interval at a rate: seconds, once or for each channel counted.
    struct Interval
    {
        double seconds = 0.0;
        bool perChannel = false;
    };
    // A range of channel numbers and the types its channels take.
    struct ChannelTypes
    {
        int first;
        int last;
        QStringList types;
    };
    // Conversion functions and the coefficient fields the pages may edit for them.
    using EditableFields = QPair<QStringList, QList<Coefficients::Field>>;

    QStringList rates;
    QMap<QString, Interval> intervals; // by rate
    Interval otherInterval;            // any rate not in `intervals`
    int countedChannels = 0;           // channels a per-channel interval counts; 0: those asked for

    QStringList linkKinds;
    QStringList baudRates;
    QString defaultBaudRate;
    QStringList filters{QStringLiteral("0")};

    QStringList channelNumbers;
    QList<ChannelTypes> typesByChannel; // the first range holding the number wins
    QStringList types;                  // every other channel

    QMap<QString, QStringList> unitsByType;
    QStringList units; // any other type
    QMap<QString, QStringList> wiresByType;
    QStringList wires;
    QMap<QString, QStringList> functionsByType;
    QStringList functions;

    QList<EditableFields> editable;            // the first entry naming the function wins
    QList<Coefficients::Field> otherEditable;  // a function no entry names
    QList<Coefficients::Field> alwaysEditable; // besides, for every function

    QList<bool> settingMask; // address, baud rate, IP address, mask, port, filter

    // The first and second parameter of a type: offered with a list to choose from, offered for a
    // value typed in freely (the caller's items are left as they are), or not offered at all.
    struct Parameter
    {
        bool offered = false;
        bool listed = false;
        QStringList items;

        static Parameter choice(const QStringList &items) { return {true, true, items}; }
        static Parameter typedIn() { return {true, false, {}}; }
    };
    Parameter parameter1;
    QMap<QString, Parameter> parameter1ByType; // the types whose parameter differs
    Parameter parameter2;
    QMap<QString, Parameter> parameter2ByType;

    double minInterval(const QString &rate, int channelCount) const
    {
        const Interval interval = intervals.value(rate, otherInterval);
        const int counted = countedChannels > 0 ? countedChannels : channelCount;
        return interval.perChannel ? counted * interval.seconds : interval.seconds;
    }
    QStringList typesOf(int channelNumber) const
    {
        for (const ChannelTypes &range : typesByChannel) {
            if (channelNumber >= range.first && channelNumber <= range.last)
                return range.types;
        }
        return types;
    }
    // A type's parameter into `items`; false where the type has none.
    static bool parameterOf(const Parameter &common, const QMap<QString, Parameter> &byType,
                            const QString &type, QStringList &items)
    {
        const Parameter parameter = byType.value(type, common);
        if (parameter.listed)
            items = parameter.items;
        return parameter.offered;
    }
    QList<bool> editableColumns(const QString &function) const
    {
        QList<Coefficients::Field> fields = alwaysEditable;
        for (const EditableFields &entry : editable) {
            if (entry.first.contains(function))
                return Coefficients::editable(fields + entry.second);
        }
        return Coefficients::editable(fields + otherEditable);
    }
};

// The description `build` gives, built on first use and kept for the program's life: the row a
// driver class hands to describeModel.
template<ModelDescription (*build)()> const ModelDescription &keptDescription()
{
    static const ModelDescription description = build();
    return description;
}
