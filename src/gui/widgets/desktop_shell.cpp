#include "widgets/desktop_shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

void DesktopShell::OpenDocument(const QString& target)
{
    if (target.isEmpty())
        return;
    // A Windows program that is not there (the updater, opened by its bare name) is
    // no web host either: nothing opens, as a missing program never did.
    if (target.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) && !QFileInfo::exists(target))
        return;
    const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl::fromUserInput(target);
    QDesktopServices::openUrl(url);
}

void DesktopShell::StartProgram(const QString& name)
{
    QStringList candidates;
    if (name == QLatin1String("notepad"))
        candidates = {QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"),
                      QStringLiteral("mousepad"), QStringLiteral("kate"), QStringLiteral("xed")};
    else if (name == QLatin1String("calc"))
        candidates = {QStringLiteral("gnome-calculator"), QStringLiteral("galculator"),
                      QStringLiteral("kcalc"), QStringLiteral("xcalc")};
    else
        candidates = {name};
    for (const QString& program : candidates)
        if (QProcess::startDetached(program, {}))
            return;
}
