// SPDX-License-Identifier: MIT
#include "FaultyFileSystem.h"

#include <sqlite3.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>

namespace lorvo::testing {
namespace {

// Puts a wrapper around SQLite's default file system so that a test can make log writes or the
// write lock fail on demand. The constructor registers the wrapper as the default, `openFile`
// pairs each handle with a real one, and later calls on the handle pass through the forwarding
// functions to that real one. Two of these functions look at a flag first and may return an error
// instead. The flags and both file-system records belong to the whole process, not to an instance,
// so instances must not overlap.
std::atomic<bool> diskFull{false};
std::atomic<bool> writeLockFails{false};
sqlite3_vfs* realFileSystem = nullptr;
// SQLite keeps a pointer to a registered file system instead of a copy, so this has to have static
// storage.
sqlite3_vfs faultyFileSystem;

// The file handle SQLite allocates for us: ours first, the real one after it.
struct FaultyFile {
    // Must stay the first member: SQLite passes a pointer to it, and the casts back to FaultyFile
    // rely on both having the same address.
    sqlite3_file base;
    // Points into the same allocation, just behind this struct, so there is nothing to free
    // separately.
    sqlite3_file* real;
    bool isLog;
};

sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<FaultyFile*>(file)->real; }

int fileClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int fileRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), out, amount, offset);
}
int fileWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    // Only handles opened as a write-ahead log are affected. The error comes before forwarding, so
    // none of the data reaches the real file.
    if (diskFull && reinterpret_cast<FaultyFile*>(f)->isLog) return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), data, amount, offset);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int fileSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int fileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int fileLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int fileUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int fileCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int fileControl(sqlite3_file* f, int op, void* argument) {
    return real(f)->pMethods->xFileControl(real(f), op, argument);
}
int fileSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int fileDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int fileShmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, pageSize, extend, out);
}
int fileShmLock(sqlite3_file* f, int offset, int count, int flags) {
    // Slot 0 of the shared memory is the write lock of a WAL database.
    const bool takesWriteLock = offset == 0 && (flags & SQLITE_SHM_LOCK) && (flags & SQLITE_SHM_EXCLUSIVE);
    // Unlocking slot 0 is still forwarded, so a lock taken before the fault was switched on can be
    // released. Shared locks and locks that start at another slot pass too.
    if (writeLockFails && takesWriteLock) return SQLITE_IOERR_LOCK;
    return real(f)->pMethods->xShmLock(real(f), offset, count, flags);
}
void fileShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int fileShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int fileFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int fileUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* pointer) {
    return real(f)->pMethods->xUnfetch(real(f), offset, pointer);
}

// The entries are positional and must follow the order of SQLite's struct. Version 3 tells SQLite
// that the shared-memory and fetch entries are present.
const sqlite3_io_methods faultyMethods{3,
                                       fileClose,
                                       fileRead,
                                       fileWrite,
                                       fileTruncate,
                                       fileSync,
                                       fileSize,
                                       fileLock,
                                       fileUnlock,
                                       fileCheckReservedLock,
                                       fileControl,
                                       fileSectorSize,
                                       fileDeviceCharacteristics,
                                       fileShmMap,
                                       fileShmLock,
                                       fileShmBarrier,
                                       fileShmUnmap,
                                       fileFetch,
                                       fileUnfetch};

int openFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* faulty = reinterpret_cast<FaultyFile*>(file);
    faulty->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(FaultyFile));
    faulty->isLog = (flags & SQLITE_OPEN_WAL) != 0;
    // Cleared before the real open, so a failed open that sets no real methods leaves a handle
    // SQLite will not close.
    faulty->base.pMethods = nullptr;
    const int code = realFileSystem->xOpen(realFileSystem, name, faulty->real, flags, outFlags);
    // SQLite closes a file only when its methods are set.
    if (faulty->real->pMethods) faulty->base.pMethods = &faultyMethods;
    // If the real open fails but did set its methods, ours are set as well, and SQLite's close
    // call reaches the real handle.
    return code;
}

} // namespace

FaultyFileSystem::FaultyFileSystem() {
    // Has to come before the registration below, after which the default would be the wrapper
    // itself and opening would call itself.
    realFileSystem = sqlite3_vfs_find(nullptr);
    if (!realFileSystem) throw std::runtime_error("SQLite has no default file system.");
    // Everything but opening goes straight to the real file system, which
    // keeps its own data in `pAppData`.
    faultyFileSystem = *realFileSystem;
    faultyFileSystem.pNext = nullptr;
    faultyFileSystem.zName = "lorvo-faulty";
    // Room for both handles in one block. If FaultyFile took 24 bytes and the real handle 120,
    // SQLite would allocate 144 and the real handle would start at byte 24.
    faultyFileSystem.szOsFile = static_cast<int>(sizeof(FaultyFile)) + realFileSystem->szOsFile;
    faultyFileSystem.xOpen = openFile;
    sqlite3_vfs_register(&faultyFileSystem, 1);
}

FaultyFileSystem::~FaultyFileSystem() {
    diskFull = false;
    writeLockFails = false;
    sqlite3_vfs_unregister(&faultyFileSystem);
    // Once the default is unregistered SQLite picks some other one, so the earlier default is
    // named explicitly.
    sqlite3_vfs_register(realFileSystem, 1);
}

// Connections that are already open are affected too, since the flag is read at each write.
void FaultyFileSystem::setDiskFull(bool on) { diskFull = on; }
void FaultyFileSystem::setWriteLockFails(bool on) { writeLockFails = on; }

} // namespace lorvo::testing
