#pragma once

#include "platform/prompter.h"

class QWidget;

// Asks the user with Qt's message boxes and file dialogs.
class WidgetPrompter final : public Prompter
{
public:
    int MessageBox(const QString& text, const QString& caption, int buttons, Icon icon) override;
    void ShowMessage(const QString& text) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    QString OpenFileName(const QString& title, const QString& filter, const QString& folder) override;
    QString SaveFileName(const QString& title, const QString& filter, const QString& folder) override;
};

// "Txt File(*.txt)|*.txt|All(*.*)|*.*" as Qt's "Txt File (*.txt);;All (*.*)".
QString QtFileFilter(const QString& filter);
