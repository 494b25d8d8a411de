#include "platform/shell.h"

namespace {

// Until the interface installs the desktop's shell, nothing is opened.
class NullShell final : public Shell
{
public:
    void OpenDocument(const QString&) override {}
    void StartProgram(const QString&) override {}
};

NullShell g_null;
Shell* g_shell = &g_null;

} // namespace

Shell& shell()
{
    return *g_shell;
}

void SetShell(Shell* s)
{
    g_shell = s ? s : &g_null;
}
