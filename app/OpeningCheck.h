#pragma once
// OpeningCheck: what must be settled about a logger before a page opens it to set it up, and what
// the program looks at once at start. A subsystem that may leave a logger changed behind it (a
// calibration cut off midway) puts its check here at the program's entry; without one there is
// nothing to settle. GUI thread only.

#include <QString>
#include <functional>

class QWidget;

class OpeningCheck
{
public:
    using AtStart = std::function<void(QWidget *parent)>;
    // True when the logger may be opened; else the check has told the user that `notDone` (what
    // opening it was for) did not happen, and why.
    using BeforeOpening = std::function<bool(QWidget *parent, const QString &model, const QString &serial,
                                             const QString &notDone)>;

    static void set(AtStart atStart, BeforeOpening beforeOpening);
    static void atStart(QWidget *parent);
    static bool beforeOpening(QWidget *parent, const QString &model, const QString &serial,
                              const QString &notDone);
};
