/*
 * Puts a pass-through SQLite VFS in front of the default one so tests can fail chosen writes.
 * Install registers it once as the default. Each file it opens is a LayerFile header followed, in
 * the same block, by the real VFS's file, and every method forwards to that real file except
 * Write. Write counts the writes to files whose name contains the armed part and returns the armed
 * error on the chosen one. Arm and Disarm set the shared counters under g_lock, which Write also
 * takes.
 */
#include "support/failing_sqlite_writes.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <sqlite3.h>
#include <string>

namespace failing_sqlite_writes {
namespace {

// Guards g_part, g_failAt, g_seen, g_lasting and g_code, which Arm and Disarm set and which Write
// reads from any connection's thread.
std::mutex g_lock;
std::string g_part;
// While this is 0, Write never fails, though it still counts watched writes.
int g_failAt = 0;
int g_seen = 0;
int g_code = SQLITE_IOERR_WRITE;
bool g_lasting = false;
// The VFS that was the default before Install; every call of the layer ends in it.
sqlite3_vfs* g_real = nullptr;
// It has static storage because SQLite keeps the pointer once it is registered; fields left unset
// stay null from the zero initialisation.
sqlite3_vfs g_vfs{};

// The layer's file: the system's file follows it in the same block.
struct LayerFile
{
    // base must be the first member: SQLite hands the methods a sqlite3_file*, and Layer casts
    // that pointer back to the whole LayerFile.
    sqlite3_file base;
    sqlite3_file* real;
    const char* name; // SQLite keeps it until the file is closed; null for a temporary file
};

bool Watched(const LayerFile* f)
{
    // A temporary file (null name) or an empty part never matches, so nothing is counted until Arm
    // names a part.
    return f->name && !g_part.empty() && std::strstr(f->name, g_part.c_str()) != nullptr;
}

LayerFile* Layer(sqlite3_file* f)
{
    return reinterpret_cast<LayerFile*>(f);
}

int Close(sqlite3_file* f)
{
    return Layer(f)->real->pMethods->xClose(Layer(f)->real);
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    return Layer(f)->real->pMethods->xRead(Layer(f)->real, buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    {
        const std::lock_guard<std::mutex> hold(g_lock);
        if (Watched(Layer(f))) {
            ++g_seen;
            // With failAt 3: writes 1 and 2 pass and write 3 fails; without lasting, writes 4
            // onwards pass, and with lasting, writes 3, 4, 5 and later all fail.
            if (g_failAt > 0 && (g_seen == g_failAt || (g_lasting && g_seen > g_failAt))) {
                // errno is set as the system would set it, ENOSPC for a full disk and EIO
                // otherwise, for any code that reads it after the failure.
                errno = g_code == SQLITE_FULL ? ENOSPC : EIO;
                return g_code;
            }
        }
    }
    // The lock is already released here, so the real write never runs while g_lock is held.
    return Layer(f)->real->pMethods->xWrite(Layer(f)->real, buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size)
{
    return Layer(f)->real->pMethods->xTruncate(Layer(f)->real, size);
}
int Sync(sqlite3_file* f, int flags)
{
    return Layer(f)->real->pMethods->xSync(Layer(f)->real, flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return Layer(f)->real->pMethods->xFileSize(Layer(f)->real, size);
}
int Lock(sqlite3_file* f, int level)
{
    return Layer(f)->real->pMethods->xLock(Layer(f)->real, level);
}
int Unlock(sqlite3_file* f, int level)
{
    return Layer(f)->real->pMethods->xUnlock(Layer(f)->real, level);
}
int CheckReservedLock(sqlite3_file* f, int* out)
{
    return Layer(f)->real->pMethods->xCheckReservedLock(Layer(f)->real, out);
}
int FileControl(sqlite3_file* f, int op, void* arg)
{
    return Layer(f)->real->pMethods->xFileControl(Layer(f)->real, op, arg);
}
int SectorSize(sqlite3_file* f)
{
    return Layer(f)->real->pMethods->xSectorSize(Layer(f)->real);
}
int DeviceCharacteristics(sqlite3_file* f)
{
    return Layer(f)->real->pMethods->xDeviceCharacteristics(Layer(f)->real);
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    return Layer(f)->real->pMethods->xShmMap(Layer(f)->real, page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return Layer(f)->real->pMethods->xShmLock(Layer(f)->real, offset, n, flags);
}
void ShmBarrier(sqlite3_file* f)
{
    Layer(f)->real->pMethods->xShmBarrier(Layer(f)->real);
}
int ShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return Layer(f)->real->pMethods->xShmUnmap(Layer(f)->real, deleteFlag);
}
// No memory-mapped reads through the layer: every page goes through Read.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out)
{
    *out = nullptr;
    return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*)
{
    return SQLITE_OK;
}

// Version 3 is needed so that SQLite uses the Shm entries and the Fetch and Unfetch entries of
// this table.
const sqlite3_io_methods g_methods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    LayerFile* layer = Layer(f);
    // The real file lives right after the header, in the block SQLite allocated with the szOsFile
    // that Install computed.
    layer->real = reinterpret_cast<sqlite3_file*>(layer + 1);
    // The methods stay null until the real open succeeds, so SQLite will not call the layer's
    // Close on a failed open.
    layer->base.pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, layer->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // SQLite closes no file whose methods are null; a real file opened half-way is ours to close.
        if (layer->real->pMethods)
            layer->real->pMethods->xClose(layer->real);
        return rc;
    }
    // The name is kept only for an open file, and Watched reads it on every write.
    layer->name = name;
    layer->base.pMethods = &g_methods;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir)
{
    return g_real->xDelete(g_real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return g_real->xAccess(g_real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return g_real->xFullPathname(g_real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name)
{
    return g_real->xDlOpen(g_real, name);
}
void DlError(sqlite3_vfs*, int size, char* out)
{
    g_real->xDlError(g_real, size, out);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return g_real->xDlSym(g_real, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle)
{
    g_real->xDlClose(g_real, handle);
}
int Randomness(sqlite3_vfs*, int size, char* out)
{
    return g_real->xRandomness(g_real, size, out);
}
int Sleep(sqlite3_vfs*, int microseconds)
{
    return g_real->xSleep(g_real, microseconds);
}
int CurrentTime(sqlite3_vfs*, double* out)
{
    return g_real->xCurrentTime(g_real, out);
}
int GetLastError(sqlite3_vfs*, int size, char* out)
{
    // The error the layer gave, or the system's.
    return g_real->xGetLastError(g_real, size, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return g_real->xCurrentTimeInt64(g_real, out);
}

} // namespace

void Install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_real = sqlite3_vfs_find(nullptr);
        // Version 2 covers every entry up to xCurrentTimeInt64; the system-call override entries
        // of version 3 are left out.
        g_vfs.iVersion = 2;
        // Each file block holds the LayerFile followed by the real file. With a real szOsFile of
        // N, SQLite allocates sizeof(LayerFile) + N bytes, which Open splits.
        g_vfs.szOsFile = static_cast<int>(sizeof(LayerFile)) + g_real->szOsFile;
        g_vfs.mxPathname = g_real->mxPathname;
        g_vfs.zName = "failing-writes";
        g_vfs.xOpen = Open;
        g_vfs.xDelete = Delete;
        g_vfs.xAccess = Access;
        g_vfs.xFullPathname = FullPathname;
        g_vfs.xDlOpen = DlOpen;
        g_vfs.xDlError = DlError;
        g_vfs.xDlSym = DlSym;
        g_vfs.xDlClose = DlClose;
        g_vfs.xRandomness = Randomness;
        g_vfs.xSleep = Sleep;
        g_vfs.xCurrentTime = CurrentTime;
        g_vfs.xGetLastError = GetLastError;
        g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
        // The second argument 1 makes this VFS the default, so only connections opened later
        // without naming a VFS go through the layer.
        sqlite3_vfs_register(&g_vfs, 1);
    });
}

void Arm(const QString& fileNamePart, int failAt, Failure failure, bool lasting)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    g_part = fileNamePart.toStdString();
    g_failAt = failAt;
    // The count restarts, so failAt counts from this Arm, not from earlier writes.
    g_seen = 0;
    g_lasting = lasting;
    g_code = failure == Failure::FullDisk ? SQLITE_FULL : SQLITE_IOERR_WRITE;
}

void Disarm()
{
    const std::lock_guard<std::mutex> hold(g_lock);
    // Only g_failAt is cleared: the part stays and watched writes go on being counted, but no
    // write fails.
    g_failAt = 0;
}

} // namespace failing_sqlite_writes
