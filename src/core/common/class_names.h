#pragma once

#include <QObject>
#include <QString>

// True when the object's class name equals the text ignoring ASCII letter case; an
// empty text never matches. Windows find their own tagged controls with it.
bool IsClassNamed(const QObject* object, const QString& className);
