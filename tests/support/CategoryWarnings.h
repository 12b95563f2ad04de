#pragma once
// The warnings (or the messages of another level) one logging category gives while this lives, or
// the messages a test's own choice keeps, from whichever thread they come; every message still goes
// on to the handler that was there before. One at a time in a test program.

#include <QMutex>
#include <QStringList>
#include <QtGlobal>
#include <functional>

namespace tovrel::test {

class CategoryWarnings
{
public:
    // Whether a message of a type, from a category, is kept.
    using Keep = std::function<bool(QtMsgType type, const QString &category, const QString &text)>;

    explicit CategoryWarnings(const char *category, QtMsgType level = QtWarningMsg)
        : CategoryWarnings([wanted = QString::fromLatin1(category), level](QtMsgType type, const QString &from,
                                                                             const QString &) {
            return type == level && from == wanted;
        })
    {
    }
    explicit CategoryWarnings(Keep keep)
        : m_keep(std::move(keep))
    {
        QMutexLocker lock(&mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&CategoryWarnings::handle);
    }
    ~CategoryWarnings()
    {
        qInstallMessageHandler(m_previous);
        QMutexLocker lock(&mutex());
        current() = nullptr;
    }
    CategoryWarnings(const CategoryWarnings &) = delete;
    CategoryWarnings &operator=(const CategoryWarnings &) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&mutex());
        return m_lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        QtMessageHandler previous = nullptr;
        {
            QMutexLocker lock(&mutex());
            CategoryWarnings *self = current();
            if (!self)
                return;
            if (self->m_keep(type, QString::fromLatin1(context.category), text))
                self->m_lines << text;
            previous = self->m_previous;
        }
        // Qt hands out its default handler when no other was installed: never null.
        previous(type, context, text);
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static CategoryWarnings *&current()
    {
        static CategoryWarnings *self = nullptr;
        return self;
    }

    const Keep m_keep;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

} // namespace tovrel::test
