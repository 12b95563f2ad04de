#pragma once
// Simulated SCPI-style loggers: one state record per logger, a command table per model family
// and a protocol that answers each CR LF (or LF) terminated request with one line ending in CR LF.
//
// A family is a table of handlers keyed by command head ("WIRE?", "WIRE", "*IDN?"); the handler
// under the empty key, if any, takes every head the table does not name (heads that carry a
// number, say). A handler's reply may hold several lines separated by CR LF. Further families
// start from vq20Commands() and add or replace handlers, and a row in models() names the
// identity, channel count and command table of each model.

#include "SimProtocol.h"

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

// One request as the logger reads it: "HEAD v1,v2,(@1,2)" or "HEAD?(@1,2)".
struct ScpiRequest
{
    QString head;        // with its "?" for a query
    QString argument;    // everything after the first space (settings)
    QStringList values;  // the argument without its channel list, split at ","
    QList<int> channels; // the channel list, if any
    bool hasChannels = false;

    static ScpiRequest parse(const QString &line);
};

struct ScpiSimChannel
{
    bool open = false;
    int wire = 4;
    int ntcType = 0;
    int rtdType = 0;
    int ntcUnit = 0;
    int rtdUnit = 0;
    int tcUnit = 0;
    double gain = 1.0;
    double offset = 0.0;
    QVector<double> ntcCoefficients = QVector<double>(4, 0.0);
    QVector<double> rtdCoefficients = QVector<double>(6, 0.0);
    double value = 0.0;              // what a scan reports while the channel is open
    QMap<QString, QString> settings; // further per-channel settings of other families
};

// Everything the simulated logger remembers. The protocol runs in the endpoint's thread; tests
// read and change the state under `mutex`.
struct ScpiSimState
{
    explicit ScpiSimState(QString identity = QString(), int channelCount = 0);

    mutable QMutex mutex;
    QString identity;
    QString version = QStringLiteral("V2.03.17");
    QVector<ScpiSimChannel> channels;
    QString baud = QStringLiteral("19200");
    QString ip = QStringLiteral("192.168.1.10");
    QString mask = QStringLiteral("255.255.255.0");
    QString port = QStringLiteral("5025");
    QString filtering = QStringLiteral("0");
    QString rate = QStringLiteral("SLOW");
    QString date;
    QString tcType = QStringLiteral("K");
    bool locked = false;
    QMap<QString, QString> settings;     // further logger-wide settings of other families
    QMap<QString, QString> fixedReplies; // head -> reply given instead of the normal one
    QSet<QString> unanswered;            // heads the logger takes without a reply
    QSet<QString> unansweredLines;       // whole requests the logger takes without a reply
    // By setting head, the numbers (their bits) its read printed: the only ones the logger takes
    // back with more digits than its form.
    QMap<QString, QSet<quint64>> printed;
    bool silent = false;                 // the logger neither takes nor answers anything any more
    QString silentFrom;                  // a request of this head makes it silent, from itself on

    int channelCount() const { return channels.size(); }
    void resetChannels();
};

using ScpiHandler = std::function<QString(ScpiSimState &, const ScpiRequest &)>;
using ScpiCommandTable = QMap<QString, ScpiHandler>;

class ScpiSimProtocol : public SimProtocol
{
public:
    ScpiSimProtocol(std::shared_ptr<ScpiSimState> state, ScpiCommandTable commands);
    QList<SimExchange> take(QByteArray &input) override;

    // The reply line (without its CR LF) to one request; empty when the logger stays silent.
    QString answer(const QString &line);

private:
    std::shared_ptr<ScpiSimState> m_state;
    ScpiCommandTable m_commands;
};

namespace ScpiSim {
struct Model
{
    QString name;     // the model string of the device record
    QString identity; // "*IDN?" reply: the identification code and the serial number
    int channels;
    std::function<ScpiCommandTable()> commands;
};

const QList<Model> &models();
QStringList names();
// A fresh state for the named model; null for an unknown name.
std::shared_ptr<ScpiSimState> newState(const QString &name);
// The protocol of the named model on the given state (a fresh one when null); null when unknown.
std::unique_ptr<ScpiSimProtocol> create(const QString &name, std::shared_ptr<ScpiSimState> state = nullptr);

// A record file as the named logger stores it: a header naming each channel (number and unit),
// one row per record, the summary rows of the humidity models and the line check of the
// thermocouple models. Each row holds one value per channel.
struct RecordRow
{
    QDateTime time;
    QStringList values;
};
QByteArray recordFile(const QString &name, const QList<QPair<int, QString>> &channels,
                      const QList<RecordRow> &rows);

// The second-generation VQ20 command set.
ScpiCommandTable vq20Commands();
// The VQ70, VQ80 and VQ40-L loggers, each the VQ20 set with its own commands added.
ScpiCommandTable vq70Commands();
ScpiCommandTable vq80Commands();
ScpiCommandTable vq40lCommands();

// The form a family writes a per-channel setting in: a "," before the channel list or none, and
// its numbers in one form (NumberText: 'e', 'f' or 'g' with `precision`, exactly those digits; 0:
// any text the handler takes). A request of another form is refused, as the loggers refuse it;
// only a number the logger printed itself (`printed`) is taken back with the more digits it needs.
struct SettingForm
{
    bool commaBeforeList = true;
    char format = 0;
    int precision = 6;
};
bool inForm(const SettingForm &form, const ScpiRequest &request, const QSet<quint64> &printed = {});
// The table's setting `head` from now on refuses requests not in `form`; what its read ("head?")
// prints is remembered in ScpiSimState::printed.
void writtenIn(ScpiCommandTable &table, const QString &head, const SettingForm &form);

// Building blocks for handlers.
QString ok();    // "SET OK"
QString error(); // "ERROR"
bool validChannels(const ScpiSimState &state, const ScpiRequest &request);
// A gain or offset setting of one channel, any number.
ScpiHandler scaleSetting(double ScpiSimChannel::*member);
} // namespace ScpiSim
