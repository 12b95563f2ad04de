#pragma once
// A signal spy for a signal that a run emits in its own thread. QSignalSpy appends in the emitting
// thread while the test's thread reads its list, a data race of the test's own; here every append
// and every read holds one lock, and reads hand out copies. The spy must go before its sender's
// thread ends: destroy (or join) the run first.

#include <QMutex>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace tovrel::test {

class LockedSpy
{
public:
    using Records = QList<QList<QVariant>>;

    template<typename Func>
    LockedSpy(const typename QtPrivate::FunctionPointer<Func>::Object *sender, Func signal)
        : m_spy(m_mutex, sender, signal)
    {
    }

    Records records() const
    {
        QMutexLocker lock(&m_mutex);
        return m_spy;
    }
    int size() const { return records().size(); }
    bool isEmpty() const { return size() == 0; }
    QList<QVariant> first() const { return records().value(0); }
    QList<QVariant> last() const
    {
        const Records all = records();
        return all.value(all.size() - 1);
    }
    QList<QVariant> at(int index) const { return records().value(index); }
    // The first argument of every record, in order.
    QVariantList firsts() const
    {
        QVariantList values;
        for (const QList<QVariant> &arguments : records())
            values << arguments.value(0);
        return values;
    }
    // The first argument of every record as text, in order: what a run said.
    QStringList texts() const
    {
        QStringList list;
        for (const QVariant &value : firsts())
            list << value.toString();
        return list;
    }
    // Waits, spinning the event loop, until one more record than now has come.
    bool wait(int timeoutMs)
    {
        const int before = size();
        return QTest::qWaitFor([&] { return size() > before; }, timeoutMs);
    }

private:
    // QSignalSpy records in its qt_metacall, which the signal calls directly in its own thread.
    class Spy : public QSignalSpy
    {
    public:
        template<typename Func>
        Spy(QMutex &mutex, const typename QtPrivate::FunctionPointer<Func>::Object *sender, Func signal)
            : QSignalSpy(sender, signal)
            , m_mutex(mutex)
        {
        }
        int qt_metacall(QMetaObject::Call call, int id, void **arguments) override
        {
            QMutexLocker lock(&m_mutex);
            return QSignalSpy::qt_metacall(call, id, arguments);
        }

    private:
        QMutex &m_mutex;
    };

    mutable QMutex m_mutex;
    Spy m_spy;
};

} // namespace tovrel::test
