/*
 * Accumulates the count, the sum, the extremes with the index where each first appeared, and a
 * Welford running mean with its sum of squared distances; of() feeds a list in order, and mean()
 * and deviation() read the totals.
 */
#include "ValueStatistics.h"

#include <cmath>

ValueStatistics ValueStatistics::of(const QList<double> &values)
{
    ValueStatistics statistics;
    for (double value : values)
        statistics.add(value);
    return statistics;
}

void ValueStatistics::add(double value)
{
    if (m_count == 0 || value > m_max) {
        m_max = value;
        m_maxAt = m_count;
    }
    if (m_count == 0 || value < m_min) {
        m_min = value;
        m_minAt = m_count;
    }
    ++m_count;
    m_sum += value;
    const double distance = value - m_runningMean;
    m_runningMean += distance / m_count;
    // Multiplies the distance from the old mean by the distance from the new one: feeding 2 then 4
    // adds 0, then 2·(4−3)=2, so deviation() is √(2/2)=1.
    m_squares += distance * (value - m_runningMean);
}

double ValueStatistics::mean() const
{
    return m_count == 0 ? 0.0 : m_sum / m_count;
}

double ValueStatistics::deviation() const
{
    return m_count == 0 ? 0.0 : std::sqrt(m_squares / m_count);
}
