#pragma once
// A temperature field coupled to a logger: the simulated logger's channels report the resistance
// their sensors have at the simulated field's temperature, each sensor by its own characteristic
// (platinum or thermistor) and with an offset of its own. A calibration over the two is checked
// against this known truth.

#include "FieldSim.h"
#include "ScpiSim.h"

#include <QList>
#include <QMutexLocker>
#include <cmath>
#include <memory>

namespace tovrel::test {

struct SensorTruth
{
    enum class Kind { Platinum, Thermistor, Stuck };
    Kind kind = Kind::Platinum;
    double nominal = 100.0; // Ω at 0 °C (platinum), at 25 °C (thermistor), at any temperature (stuck)
    double beta = 0.0;      // thermistor: K
    double offset = 0.0;    // °C the sensor stands warmer than the field's true temperature

    static SensorTruth platinum(double r0, double offset) { return {Kind::Platinum, r0, 0.0, offset}; }
    static SensorTruth thermistor(double r25, double beta, double offset)
    {
        return {Kind::Thermistor, r25, beta, offset};
    }
    // A sensor that reads the same whatever the temperature, as a stuck or broken one does.
    static SensorTruth stuck(double ohms) { return {Kind::Stuck, ohms, 0.0, 0.0}; }

    // The sensor's resistance in a field whose true temperature is `celsius`: the platinum
    // characteristic of IEC 60751, a thermistor's beta law, or a stuck sensor's one value.
    double resistance(double celsius) const
    {
        const double t = celsius + offset;
        if (kind == Kind::Stuck)
            return nominal;
        if (kind == Kind::Thermistor)
            return nominal * std::exp(beta * (1.0 / (t + 273.15) - 1.0 / 298.15));
        constexpr double A = 3.9083e-3;
        constexpr double B = -5.775e-7;
        constexpr double C = -4.183e-12;
        const double below = t < 0.0 ? C * (t - 100.0) * t * t * t : 0.0;
        return nominal * (1.0 + A * t + B * t * t + below);
    }
};

// While it lives, logger channel i (from 1) follows sensor i at the field's temperature, each time
// the field's temperature is worked out.
class CoupledField
{
public:
    CoupledField(std::shared_ptr<FieldSimState> field, std::shared_ptr<ScpiSimState> logger,
                 const QList<SensorTruth> &sensors)
        : Field(std::move(field))
    {
        QMutexLocker lock(&Field->mutex);
        Field->observer = [logger, sensors](double celsius) {
            QMutexLocker loggerLock(&logger->mutex);
            for (int i = 0; i < sensors.size() && i < logger->channels.size(); ++i)
                logger->channels[i].value = sensors.at(i).resistance(celsius);
        };
        Field->temperature();
    }
    ~CoupledField()
    {
        QMutexLocker lock(&Field->mutex);
        Field->observer = nullptr;
    }
    CoupledField(const CoupledField &) = delete;
    CoupledField &operator=(const CoupledField &) = delete;

    // The field's true temperature now.
    double temperature() const
    {
        QMutexLocker lock(&Field->mutex);
        return Field->temperature();
    }

private:
    std::shared_ptr<FieldSimState> Field;
};

} // namespace tovrel::test
