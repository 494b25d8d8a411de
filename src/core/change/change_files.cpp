/*
 * A stateless ChangeFiles whose PassPoint does nothing, so no point ever cuts a change short in
 * the running program.
 */
#include "change/change_files.h"

#include <QStandardPaths>

namespace {

class SystemFiles final : public ChangeFiles
{
public:
    void PassPoint(const QString&) override {}
    bool KeptCopiesByLink() const override { return true; }
    QString ChangeKeyFile() const override
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/trellisgram/change.key");
    }
};

} // namespace

ChangeFiles& SystemChangeFiles()
{
    // A function-local static, made on first call and shared by every caller.
    static SystemFiles files;
    return files;
}
