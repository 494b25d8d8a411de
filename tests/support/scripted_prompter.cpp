/*
 * Registers itself through SetPrompter for as long as it lives and answers each prompt from its
 * own queues. Every call is appended to the log before it is answered, so Log() and Texts() also
 * show prompts that got no scripted answer. Open and save dialogs draw from one shared file queue.
 */
#include "support/scripted_prompter.h"

ScriptedPrompter::ScriptedPrompter()
{
    SetPrompter(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    SetPrompter(nullptr);
}

QStringList ScriptedPrompter::Texts() const
{
    QStringList out;
    for (const Asked& a : m_log)
        out << a.text;
    return out;
}

// A queued button is returned even when it is not among those offered. Without one, the first of
// Ok, Yes, No, Cancel present in buttons wins: Yes|No gives Yes, and a mask with none of them
// gives Ok.
int ScriptedPrompter::MessageBox(const QString& text, const QString& caption, int buttons, Icon icon)
{
    m_log.push_back({QStringLiteral("message"), caption, text, buttons, icon});
    if (!m_buttons.empty()) {
        const int b = m_buttons.front();
        m_buttons.pop_front();
        return b;
    }
    for (int b : {Ok, Yes, No, Cancel})
        if (buttons & b)
            return b;
    return Ok;
}

void ScriptedPrompter::ShowMessage(const QString& text)
{
    m_log.push_back({QStringLiteral("show"), QString(), text, Ok, Icon::None});
}

// With nothing queued the query counts as cancelled and value is left as it was.
bool ScriptedPrompter::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    m_log.push_back({QStringLiteral("input"), caption, prompt, 0, Icon::None});
    if (m_texts.empty())
        return false;
    value = m_texts.front();
    m_texts.pop_front();
    return true;
}

// Takes the next path from the queue it shares with SaveFileName, so paths are used in the order
// dialogs of either kind come.
QString ScriptedPrompter::OpenFileName(const QString& title, const QString& filter, const QString&)
{
    m_log.push_back({QStringLiteral("open"), title, filter, 0, Icon::None});
    if (m_files.empty())
        return {};
    const QString f = m_files.front();
    m_files.pop_front();
    return f;
}

QString ScriptedPrompter::SaveFileName(const QString& title, const QString& filter, const QString&)
{
    m_log.push_back({QStringLiteral("save"), title, filter, 0, Icon::None});
    if (m_files.empty())
        return {};
    const QString f = m_files.front();
    m_files.pop_front();
    return f;
}
