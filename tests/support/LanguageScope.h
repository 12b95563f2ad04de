#pragma once
// LanguageScope: the program's texts in one language for the lifetime of the object. An empty
// file name keeps the source texts (Chinese); otherwise the compiled translation of that name is
// loaded from folder and installed until the object goes.

#include <QCoreApplication>
#include <QTranslator>

namespace tovrel::test {

class LanguageScope
{
public:
    LanguageScope(const QString &folder, const QString &file)
    {
        m_ready = file.isEmpty() || (m_translator.load(file, folder) && QCoreApplication::installTranslator(&m_translator));
    }
    ~LanguageScope() { QCoreApplication::removeTranslator(&m_translator); }
    LanguageScope(const LanguageScope &) = delete;
    LanguageScope &operator=(const LanguageScope &) = delete;

    bool isReady() const { return m_ready; }

private:
    QTranslator m_translator;
    bool m_ready = false;
};

} // namespace tovrel::test
