#pragma once

#include "platform/prompter.h"

#include <deque>
#include <QStringList>
#include <vector>

// Answers the program's questions from a script and records every one it was asked.
class ScriptedPrompter final : public Prompter
{
public:
    struct Asked
    {
        QString kind; // "message", "show", "input", "open", "save"
        QString caption;
        QString text;
        int buttons = 0;
        Icon icon = Icon::None;
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    // Queued answers, used in order; without one a message box answers with its first
    // button and a dialog is cancelled.
    void QueueButton(int button) { m_buttons.push_back(button); }
    void QueueText(const QString& text) { m_texts.push_back(text); }
    void QueueFile(const QString& path) { m_files.push_back(path); }

    const std::vector<Asked>& Log() const { return m_log; }
    QStringList Texts() const;
    void Clear() { m_log.clear(); }

    int MessageBox(const QString& text, const QString& caption, int buttons, Icon icon) override;
    void ShowMessage(const QString& text) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    QString OpenFileName(const QString& title, const QString& filter, const QString& folder) override;
    QString SaveFileName(const QString& title, const QString& filter, const QString& folder) override;

private:
    std::deque<int> m_buttons;
    std::deque<QString> m_texts;
    std::deque<QString> m_files;
    std::vector<Asked> m_log;
};
