#pragma once
// The calibration dialogs build their forms in code; their widgets carry the object names by which
// the forms are known, so that tests and style sheets find them.

#include <QString>

template<class Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
