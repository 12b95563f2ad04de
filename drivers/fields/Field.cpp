/*
 * Drives every temperature field through one line protocol, steered by the FieldModel row each
 * subclass passes in. Ask sends a query with CR LF and reads one line, repeating up to the query's
 * tries until a reply carries the prefix and the caller's accept function takes it. Number strips
 * the row's characters and parses what follows the prefix. GetID, ReadTemp, GetStable and the
 * set-point read-back all build on Ask. SetTemp writes a set-point, pauses as the row says, then
 * confirms it by read-back, resending up to setAttempts times. Model is held by reference, so the
 * row must outlive the field.
 */
#include "Field.h"

#include <QDebug>
#include <cmath>

namespace {
constexpr int PollMs = 10;
const QString LineEnd = QStringLiteral("\r\n");
} // namespace

Field::Field(const FieldModel &model)
    : Model(model)
{
}

Field::~Field() = default;

QStringList Field::GetModelList()
{
    return Model.models;
}

QStringList Field::GetCommunicationList()
{
    return Model.links;
}

bool Field::Open(QString signalMode, QString signal1, QString signal2, QString &result)
{
    // A bath answers a second open of its port with nothing useful: the link in use is kept.
    if (Model.opensOnce && IsOpen())
        return false;
    QString id;
    // Identification is the first exchange on a new link: a field that does not identify counts as
    // absent, its link is closed and result says so.
    if (OpenLink(signalMode, signal1, signal2, result) && GetID(id)) {
        result = id;
        // IsOpen rather than true, so a link that dropped during identification still fails the
        // open.
        return IsOpen();
    }
    result = QStringLiteral("ID Error");
    CloseLink();
    return false;
}

bool Field::Close()
{
    return CloseLink();
}

bool Field::WriteData(QString command)
{
    if (!BeginRequest())
        return false;
    emit Write_signals(command.toLatin1());
    return true;
}

bool Field::answersAreLines() const
{
    return true;
}

bool Field::ReadData(QString &reply)
{
    // ReadLine waits up to replyPolls checks 10 ms apart: 300 polls give a furnace about 3 s, 600
    // give a bath about 6 s.
    return ReadLine(Model.replyPolls, PollMs, reply);
}

bool Field::Ask(const FieldQuery &query, const Accept &accept)
{
    for (int i = 0; i < query.tries; ++i) {
        if (i > 0)
            AskAgain();
        // A send that fails ends the whole query at once; a missing, foreign or unaccepted reply
        // only uses up one try.
        if (!WriteData(query.command + LineEnd))
            return false;
        QString reply;
        if (!ReadData(reply))
            continue;
        // A reply without the prefix is logged and recorded as BadFrame. If every try ends this
        // way, that is the failure left recorded.
        if (!reply.startsWith(query.prefix)) {
            qDebug().noquote() << query.command << "answered:" << reply;
            setFailure(FailureKind::BadFrame, reply.toUtf8());
            continue;
        }
        if (accept(reply))
            return true;
    }
    return false;
}

bool Field::Number(const FieldQuery &query, const QString &reply, double &value) const
{
    QString text = reply;
    // Each strip character is removed wherever it stands. For a bath (strip " C") the reply "r:
    // 23.45 C" becomes "r:23.45", and the text after the two-character prefix gives 23.45.
    for (const QChar c : Model.strip)
        text.remove(c);
    bool ok = false;
    const double number = text.mid(query.prefix.size()).toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

bool Field::GetID(QString &id)
{
    return Ask(Model.identify, [&](const QString &reply) {
        // For a bath the reply "sn:12345" gives "12345"; a furnace keeps its whole line less the
        // CR LF-length tail.
        id = Model.identity == FieldModel::Identity::WholeLessTwo ? reply.chopped(2)
                                                                  : reply.mid(Model.identify.prefix.size());
        return true;
    });
}

void Field::Pause(int FieldPacing::*pause)
{
    // A null member pointer means the row has no such pause, and nothing waits.
    if (pause)
        PacingPause(FieldPacing::instance().*pause);
}

bool Field::StartOutput()
{
    // The start commands get no answer, so each is only written; one that cannot be sent stops the
    // rest.
    Pause(Model.startPause);
    for (const QString &command : Model.startCommands) {
        if (!WriteData(command + LineEnd))
            return false;
    }
    return true;
}

bool Field::ReadTemp(double &t)
{
    return Ask(Model.temperature, [&](const QString &reply) {
        if (Number(Model.temperature, reply, t))
            return true;
        qDebug().noquote() << "temperature answer is no number:" << reply;
        setFailure(FailureKind::BadFrame, reply.toUtf8());
        return false;
    });
}

bool Field::GetStable(bool &stable)
{
    return Ask(Model.stability, [&](const QString &reply) {
        if (Model.stable == FieldModel::Stability::ExactlyOne) {
            // Only "1" right after the prefix is stable, so "st:1" reads stable while "st:0" or
            // "st: 1" reads not stable; either way the reply is taken.
            stable = reply.mid(Model.stability.prefix.size()) == QLatin1String("1");
            return true;
        }
        // Line noise must never end a stability wait: only a number says anything.
        double value = 0.0;
        if (!Number(Model.stability, reply, value)) {
            qDebug().noquote() << "stability answer is no number:" << reply;
            setFailure(FailureKind::BadFrame, reply.toUtf8());
            return false;
        }
        // Furnace: "1" or "1.0" reads stable, "0" not.
        stable = value != 0.0;
        return true;
    });
}

bool Field::SetTemp(double setpoint)
{
    // The set-point goes out with two decimals and is confirmed against that rounded value. For
    // example, 25.004 is sent as "25.00", so a read-back of 25.00 matches even at tolerance 0.
    const QString sent = QString::number(setpoint, 'f', 2);
    const double target = sent.toDouble();
    for (int attempt = 0; attempt < Model.setAttempts; ++attempt) {
        if (!WriteData(Model.setCommand + sent + LineEnd))
            return false;
        Pause(Model.setPause);
        if (ConfirmSetpoint(target))
            return true;
        // A refused read-back leads to resending the set-point, but a dropped link ends the
        // attempts at once.
        if (lastFailure().kind == FailureKind::LinkDown)
            return false;
    }
    return false;
}

bool Field::ConfirmSetpoint(double target)
{
    // A tolerance of 0 asks for the very number sent; "150.0" still confirms "150.00".
    const double tolerance = Model.tolerance * (1.0 + 1e-9);
    // The tiny margin absorbs binary rounding: at the bath's 0.01, a read-back of 24.99 still
    // confirms 25.00.
    return Ask(Model.readBack, [&](const QString &reply) {
        double value = 0.0;
        if (Number(Model.readBack, reply, value) && std::abs(value - target) <= tolerance)
            return true;
        // A read-back that does not parse or lies outside tolerance counts as Refused and spends
        // one of readBack's tries.
        setFailure(FailureKind::Refused, reply.toUtf8());
        return false;
    });
}
