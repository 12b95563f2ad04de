#pragma once
// Entry point of every Qt Test executable: a QApplication (offscreen in CTest), or a
// QCoreApplication for a test that links no widgets, and a scratch working directory that the test
// may fill with DAQ.db3, ini and log files as the program does.

#ifdef QT_WIDGETS_LIB
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace tovrel::test {

class ScratchDir
{
public:
    ScratchDir() { QDir::setCurrent(m_dir.path()); }
    ~ScratchDir() { QDir::setCurrent(QDir::tempPath()); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace tovrel::test

#define TOVREL_TEST_MAIN(TestClass)                                                                          \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        TestApplication app(argc, argv);                                                                     \
        tovrel::test::ScratchDir scratch;                                                                    \
        TestClass tc;                                                                                        \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
