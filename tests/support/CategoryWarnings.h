#pragma once
// The warnings (or the messages of another level) one logging category gives while this lives, from
// whichever thread they come; every message still goes on to the handler that was there before.
// One at a time in a test program.

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace tovrel::test {

class CategoryWarnings
{
public:
    explicit CategoryWarnings(const char *category, QtMsgType type = QtWarningMsg)
        : m_category(QString::fromLatin1(category))
        , m_type(type)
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
            if (type == self->m_type && self->m_category == QLatin1String(context.category))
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

    const QString m_category;
    const QtMsgType m_type;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

} // namespace tovrel::test
