#pragma once
// ValueStatistics: the extremes, mean and population standard deviation of a list of values, fed
// one value at a time. The report's analyses and the on-line statistics page describe a sample's
// values across channels and a channel's values over a segment with the same numbers, so both
// take them from here. Of equal extremes the first one fed is the one named, so a table names the
// first channel in channel order. Pure arithmetic: no Qt beyond its list, any thread.

#include <QList>

class ValueStatistics
{
public:
    // The statistics of the values in their order; indices are positions in the list.
    static ValueStatistics of(const QList<double> &values);

    // Takes the next value; its index is the number of values taken before it.
    void add(double value);

    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    double max() const { return m_max; }
    double min() const { return m_min; }
    // Index of the first value equal to max() or min(); -1 while empty.
    int maxAt() const { return m_maxAt; }
    int minAt() const { return m_minAt; }
    // The sum of the values divided by their count; 0 while empty.
    double mean() const;
    // The population standard deviation (divided by the count, not by one less); 0 while empty.
    double deviation() const;
    double range() const { return m_max - m_min; }

private:
    int m_count = 0;
    double m_sum = 0;
    // Running mean and sum of squared distances from it (Welford): the deviation stays accurate in
    // one pass however far the values lie from zero.
    double m_runningMean = 0;
    double m_squares = 0;
    double m_max = 0;
    double m_min = 0;
    int m_maxAt = -1;
    int m_minAt = -1;
};
