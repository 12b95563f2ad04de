/*
 * Holds the two checks in function-local statics that set() replaces together. An empty check
 * counts as passed: atStart() then does nothing and beforeOpening() gives true, so the logger may
 * be opened.
 */
#include "OpeningCheck.h"

namespace {

OpeningCheck::AtStart &startCheck()
{
    static OpeningCheck::AtStart check;
    return check;
}

OpeningCheck::BeforeOpening &openingCheck()
{
    static OpeningCheck::BeforeOpening check;
    return check;
}

} // namespace

void OpeningCheck::set(AtStart atStart, BeforeOpening beforeOpening)
{
    startCheck() = std::move(atStart);
    openingCheck() = std::move(beforeOpening);
}

void OpeningCheck::atStart(QWidget *parent)
{
    if (startCheck())
        startCheck()(parent);
}

bool OpeningCheck::beforeOpening(QWidget *parent, const QString &model, const QString &serial,
                                 const QString &notDone)
{
    return !openingCheck() || openingCheck()(parent, model, serial, notDone);
}
