// SPDX-License-Identifier: MIT
#include "storage/SQLite.h"

#include <sqlite3.h>

#include <utility>

namespace lorvo {

// Opening, binding, stepping and executing turn a failed result code into a thrown SQLiteError,
// while the cleanup calls (finalize, reset, close, rollback) ignore theirs. Statements and
// transactions hold a reference to the connection object, so it must outlive them. A statement is
// prepared once, then bound, stepped and read, and reset before new values are bound for another
// run.
SQLiteConnection::SQLiteConnection(const std::string& path, int flags) {
    sqlite3* handle = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually gives a handle even for a failed open. Its message belongs to that
        // handle, so it is copied before the close; without a handle only the code's general text
        // is left.
        const std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(code);
        sqlite3_close(handle);
        throw SQLiteError(code, message);
    }
    handle_ = handle;
}

SQLiteConnection::SQLiteConnection(SQLiteConnection&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

SQLiteConnection& SQLiteConnection::operator=(SQLiteConnection&& other) noexcept {
    // Without this check a self-assignment would close the handle and keep null.
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

SQLiteConnection::~SQLiteConnection() { close(); }

void SQLiteConnection::close() {
    // Every statement is finalized by its owner first, so the close succeeds.
    if (handle_) sqlite3_close(std::exchange(handle_, nullptr));
}

// The handle holds only its latest error, so this must run before another call on the connection
// replaces the message.
void SQLiteConnection::fail(int code) const {
    throw SQLiteError(code, handle_ ? sqlite3_errmsg(handle_) : sqlite3_errstr(code));
}

void SQLiteConnection::setBusyTimeout(int milliseconds) {
    if (const int code = sqlite3_busy_timeout(handle_, milliseconds); code != SQLITE_OK) fail(code);
}

void SQLiteConnection::execute(const char* sql) {
    if (const int code = sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr); code != SQLITE_OK) fail(code);
}

bool SQLiteConnection::inTransaction() const { return handle_ && sqlite3_get_autocommit(handle_) == 0; }

void SQLiteConnection::setCheckpointOnClose(bool enabled) {
    // The option is a negative one, "no checkpoint on close", so enabled passes 0 and disabled
    // passes 1.
    const int code = sqlite3_db_config(handle_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, enabled ? 0 : 1, nullptr);
    if (code != SQLITE_OK) fail(code);
}

SQLiteStatement::SQLiteStatement(const SQLiteConnection& connection, const char* sql) : connection_(connection) {
    const int code = sqlite3_prepare_v2(connection.handle(), sql, -1, &statement_, nullptr);
    if (code != SQLITE_OK) {
        // A constructor that throws runs no destructor, so the statement is released here.
        sqlite3_finalize(std::exchange(statement_, nullptr));
        connection.fail(code);
    }
}

SQLiteStatement::~SQLiteStatement() { sqlite3_finalize(statement_); }

void SQLiteStatement::bindBlob(int index, std::span<const std::uint8_t> bytes) {
    // A null pointer would bind NULL, which the NOT NULL column refuses.
    const int code = bytes.empty()
                         ? sqlite3_bind_zeroblob(statement_, index, 0)
                         : sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    if (code != SQLITE_OK) connection_.fail(code);
}

void SQLiteStatement::bindText(int index, std::string_view text) {
    // A default string_view has a null pointer, which would bind NULL; "" makes it a zero-length
    // text.
    const int code = sqlite3_bind_text64(statement_, index, text.data() ? text.data() : "", text.size(),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
    if (code != SQLITE_OK) connection_.fail(code);
}

void SQLiteStatement::bindInteger(int index, std::int64_t value) {
    if (const int code = sqlite3_bind_int64(statement_, index, value); code != SQLITE_OK) connection_.fail(code);
}

void SQLiteStatement::reset() {
    // The result repeats the last step's error, which step() has already thrown. Reset alone keeps
    // the bound values; clearing them makes a parameter left unbound NULL in the next run.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

bool SQLiteStatement::step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    connection_.fail(code);
}

std::span<const std::uint8_t> SQLiteStatement::columnBlob(int column) const {
    const void* data = sqlite3_column_blob(statement_, column);
    if (!data) return {};
    const int size = sqlite3_column_bytes(statement_, column);
    return {static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size)};
}

std::int64_t SQLiteStatement::columnInteger(int column) const { return sqlite3_column_int64(statement_, column); }

std::string SQLiteStatement::columnText(int column) const {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    if (!text) return {};
    // The size is asked for after the text, since fetching the text may convert the value. Passing
    // it keeps embedded zero bytes.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

SQLiteTransaction::SQLiteTransaction(SQLiteConnection& connection) : connection_(connection) {
    connection_.execute("BEGIN IMMEDIATE");
}

SQLiteTransaction::~SQLiteTransaction() {
    // A failed COMMIT may already have rolled back; only an open transaction
    // is rolled back here, and its outcome cannot change the failure reported.
    if (!finished_ && connection_.inTransaction()) {
        // Called directly because execute() could throw, and an exception leaving a destructor
        // ends the program.
        sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void SQLiteTransaction::commit() {
    connection_.execute("COMMIT");
    // Reached only when COMMIT succeeded. After a busy COMMIT the transaction is still open and
    // this stays false, so the destructor rolls back.
    finished_ = true;
}

} // namespace lorvo
