// SPDX-License-Identifier: MIT
#pragma once

#include "base/Error.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace lorvo {

// A thin ownership layer over SQLite's C API: a connection, a prepared
// statement and a transaction, each released on every path. Statements are
// always fixed texts; values reach them only through bound parameters.

// A failed SQLite call: the result code and SQLite's message.
class SQLiteError : public Error {
public:
    SQLiteError(int code, const std::string& message) : Error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

class SQLiteConnection {
public:
    SQLiteConnection() = default;
    // Opens `path` with `flags` and the default virtual file system. A handle
    // returned by a failed open is closed before SQLiteError is thrown.
    SQLiteConnection(const std::string& path, int flags);
    SQLiteConnection(SQLiteConnection&& other) noexcept;
    SQLiteConnection& operator=(SQLiteConnection&& other) noexcept;
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;
    ~SQLiteConnection();

    bool isOpen() const { return handle_ != nullptr; }
    sqlite3* handle() const { return handle_; }

    void setBusyTimeout(int milliseconds);
    // Runs one or more fixed statements that take no parameters; results are discarded.
    void execute(const char* sql);
    // Whether a transaction is open (the connection is not in autocommit mode).
    bool inTransaction() const;
    // Whether closing the last connection copies the log back into the file
    // (it does unless told otherwise), which writes to the file.
    void setCheckpointOnClose(bool enabled);
    void close();

    [[noreturn]] void fail(int code) const;

private:
    sqlite3* handle_ = nullptr;
};

class SQLiteStatement {
public:
    // Prepares one fixed statement; throws SQLiteError.
    SQLiteStatement(const SQLiteConnection& connection, const char* sql);
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;
    // Finalizes the statement.
    ~SQLiteStatement();

    // Binds a copy of `bytes` (SQLite keeps its own) as a blob; an empty span
    // is a zero-length blob, not NULL.
    void bindBlob(int index, std::span<const std::uint8_t> bytes);
    void bindText(int index, std::string_view text);
    void bindInteger(int index, std::int64_t value);
    // Makes the statement ready to run again, its parameters cleared.
    void reset();
    // One step: true for a row, false when done; anything else throws.
    bool step();
    // The blob of a column of the current row; empty when it has no bytes
    // (SQLite gives no pointer for a zero-length blob). Valid until the next
    // step or the end of the statement.
    std::span<const std::uint8_t> columnBlob(int column) const;
    std::int64_t columnInteger(int column) const;
    // The column as text; empty for NULL.
    std::string columnText(int column) const;

private:
    const SQLiteConnection& connection_;
    sqlite3_stmt* statement_ = nullptr;
};

// BEGIN IMMEDIATE on construction (the write lock is taken at once, waiting up
// to the busy timeout); ROLLBACK on destruction unless committed.
class SQLiteTransaction {
public:
    explicit SQLiteTransaction(SQLiteConnection& connection);
    SQLiteTransaction(const SQLiteTransaction&) = delete;
    SQLiteTransaction& operator=(const SQLiteTransaction&) = delete;
    ~SQLiteTransaction();

    void commit();

private:
    SQLiteConnection& connection_;
    bool finished_ = false;
};

} // namespace lorvo
