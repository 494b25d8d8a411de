/*
 * One global pointer, starting at a silent prompter and set back to it when SetPrompter gets null,
 * so prompter() always has an object to return.
 */
#include "platform/prompter.h"

namespace {

class SilentPrompter final : public Prompter
{
public:
    int MessageBox(const QString&, const QString&, int buttons, Icon) override
    {
        // Checked in the order Ok, Yes, No, Cancel, so Yes|No|DefaultNo answers Yes; a set holding
        // none of them answers Ok.
        for (int b : {Ok, Yes, No, Cancel})
            if (buttons & b)
                return b;
        return Ok;
    }
    void ShowMessage(const QString&) override {}
    bool InputQuery(const QString&, const QString&, QString&) override { return false; }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

SilentPrompter g_silent;
Prompter* g_current = &g_silent;

} // namespace

Prompter& prompter()
{
    return *g_current;
}

void SetPrompter(Prompter* p)
{
    g_current = p ? p : &g_silent;
}
