#pragma once

#include <functional>
#include <QByteArray>
#include <QString>
#include <QStringList>

// The closing steps of changes (a database update that belongs to a change): the kinds
// a journal may name, what runs one, and whether one has committed. run loads the work
// copy file with its arguments in one transaction that also records the change's id, and
// raises when it fails, having then changed nothing. committed says whether the
// transaction of the change with that id committed; it raises when it cannot tell.
struct ChangeSteps
{
    QStringList kinds;
    std::function<void(const QString& kind, const QString& file, const QStringList& args,
                       const QByteArray& id)>
        run;
    std::function<bool(const QString& kind, const QByteArray& id)> committed;
};
