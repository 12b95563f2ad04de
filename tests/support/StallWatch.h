#pragma once
// The longest time the calling thread's event loop went without running a 10 ms timer, from the
// watch's making: how long a window's thread stalled. A figure to log or to bound in a benchmark,
// never a test's verdict, since a busy machine stalls every thread now and then.

#include <QElapsedTimer>
#include <QTimer>

namespace tovrel::test {

class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_longest = qMax(m_longest, m_since.restart()); });
        m_since.start();
        m_timer.start();
    }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

} // namespace tovrel::test
