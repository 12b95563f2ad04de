#pragma once
// Simulated temperature-field controllers: the dry-block furnace and the liquid bath, each
// answering its own line protocol over one state. The temperature moves toward the set-point at a
// settable rate and reports stable once it has stayed there for the settling time; the reference
// input of the R types reads the temperature plus an offset of its own. Faults are injected per
// request: no answer, a bare line end, the request echoed, a line of garbage, or a fixed reply;
// a fault may hit only every n-th of its requests.

#include "SimProtocol.h"

#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QStringList>
#include <functional>
#include <memory>

struct FieldSimState
{
    enum class Fault { Silent, LineEndOnly, Echo, Garbage };

    FieldSimState();

    mutable QMutex mutex;
    QString identity;
    double setpoint = 20.0;
    double ratePerSecond = 2.0; // how fast the temperature approaches the set-point
    int settleMs = 10000;       // how long it stays there before it reports stable
    double referenceOffset = 0.0;
    // Per visit, the n-th set-point given from the start (a set-point given again in a row is the
    // same visit): where the field comes to rest, this far off the set-point (a real field rests a
    // few millikelvin from where it stood on an earlier visit), and how much more the reference
    // input reads there (its own scatter). Visits beyond a list get 0.
    QList<double> restOffsets;
    QList<double> referenceScatter;
    double readBackError = 0.0; // the set-point read back lies this far from the one set
    int readBackDecimals = 2;
    QStringList settings;                // start-up commands received, in order
    QMap<QString, QString> fixedReplies; // request line -> reply line given instead
    QMap<QString, Fault> faults;         // request line -> its fault; "" for every request
    int faultEvery = 1;                  // a fault hits the first and then every n-th request it names
    QMap<QString, int> faultSeen;        // fault key -> requests it has seen
    // Told the temperature each time it is worked out, under `mutex`: a coupled logger follows it.
    std::function<void(double)> observer;

    // Under `mutex`.
    double temperature();
    // What the reference input of the R types reads now.
    double referenceReading();
    bool stable();
    void setSetpoint(double value);
    void setTemperature(double value); // the field is there at once, and settled

private:
    void advance();
    QElapsedTimer clock;
    qint64 updatedMs = 0;
    bool reached = true;  // the temperature is at the set-point
    qint64 reachedMs = 0; // since when
    double current = 20.0;
    double target = 20.0; // where the field comes to rest: the set-point and its visit's offset
    int visits = 0;
};

class FieldSimProtocol : public SimProtocol
{
public:
    enum class Kind { Furnace, Bath };
    FieldSimProtocol(Kind kind, std::shared_ptr<FieldSimState> state);
    QList<SimExchange> take(QByteArray &input) override;

    FieldSimState &state() { return *m_state; }

private:
    QString answerFurnace(const QString &line);
    QString answerBath(const QString &line);
    QByteArray reply(const QString &line);

    Kind m_kind;
    std::shared_ptr<FieldSimState> m_state;
};

namespace FieldSim {
QStringList names(); // "Brasel", "Brasel-R", "Vornak", "Vornak-R"
// A fresh state for the named field type, with its identity; null when unknown.
std::shared_ptr<FieldSimState> newState(const QString &name);
// The simulator of a field type on the given state (a fresh one when null); null when unknown.
std::unique_ptr<FieldSimProtocol> create(const QString &name, std::shared_ptr<FieldSimState> state = nullptr);

constexpr char FurnaceIdentity[] = "LOSKE-ELEC,Brasel-350H,B350H-0042,V1.07";
constexpr char BathIdentity[] = "VK20DL-0117";
} // namespace FieldSim

// The reference thermometer's measurement frames, as it streams them.
namespace ThermometerFrames {
// 24 bytes: 17 05, sixteen bytes of other data, the temperature as a big-endian float, two more.
QByteArray measurement(double celsius);
QByteArray start(); // 04 05 02 00 03
QByteArray stop();  // 04 05 01 01 01
} // namespace ThermometerFrames
