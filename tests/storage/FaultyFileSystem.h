// SPDX-License-Identifier: MIT
#pragma once

namespace lorvo::testing {

// SQLite's default file system with faults switched on by a test: while an
// instance lives it is SQLite's default, so every connection opened without a
// file-system name goes through it; it forwards everything to the real one
// unless a fault is on.
class FaultyFileSystem {
public:
    FaultyFileSystem();
    ~FaultyFileSystem();
    FaultyFileSystem(const FaultyFileSystem&) = delete;
    FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

    // Writes to a write-ahead log fail as on a full disk (SQLITE_FULL), so a
    // transaction fails when it commits.
    void setDiskFull(bool on);
    // Taking the database's write lock fails with an I/O error at once.
    void setWriteLockFails(bool on);
};

} // namespace lorvo::testing
