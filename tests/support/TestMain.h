#pragma once
// Entry point of every Qt Test executable: a QApplication (offscreen in CTest), a QGuiApplication
// for a test that draws without widgets, or a QCoreApplication for one that links neither; and a
// scratch working directory that the test may fill with DAQ.db3, ini and log files as the program
// does.

#ifdef QT_WIDGETS_LIB
#include <QApplication>
using TestApplication = QApplication;
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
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
