/*
 * Compares a QObject's meta-object class name with a text, character by character, folding only
 * the ASCII letters A to Z to lower case.
 */
#include "common/class_names.h"

bool IsClassNamed(const QObject* object, const QString& className)
{
    if (!object || className.isEmpty())
        return false;
    const QLatin1String actual(object->metaObject()->className());
    if (actual.size() != className.size())
        return false;
    for (qsizetype i = 0; i < actual.size(); ++i) {
        const char a = actual[i].toLatin1();
        const QChar b = className[i];
        // Any text character above 127 ends the match as false, even where the class name holds
        // the same character.
        if (b.unicode() > 127)
            return false;
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a) != lower(static_cast<char>(b.unicode())))
            return false;
    }
    return true;
}
