/*
 * Wraps an in-memory SQLite connection and its prepared statements, releasing the handles in
 * destructors and turning error codes from opening, preparing, binding and stepping into SqlError.
 * A statement borrows the connection's handle, so it must be destroyed before its SqlDatabase. The
 * usual course is to bind, call step until it returns false, then reset before binding again. The
 * connection is opened without a mutex, so two threads must not use it at once.
 */
#include "listings/sqlite_db.h"

#include <sqlite3.h>

namespace listings {

SqlDatabase::SqlDatabase() {
    if (sqlite3_open_v2(":memory:", &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close. A failed open
        // can still leave a handle that needs closing.
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw SqlError("SQLite: " + msg);
    }
    // Large pages: the copies are written once, in bulk, and read by the joins.
    exec("PRAGMA page_size=65536; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; "
         "PRAGMA temp_store=MEMORY;");
}

SqlDatabase::~SqlDatabase() {
    sqlite3_close(db_);
}

void SqlDatabase::exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw SqlError("SQLite: " + msg);
    }
}

SqlStatement::SqlStatement(const SqlDatabase& db, const std::string& sql) : db_(db.handle()) {
    // Only the first statement in the text is compiled. When this throws, stmt_ is null and there
    // is nothing to finalize.
    check(sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr),
          "prepare");
}

SqlStatement::~SqlStatement() {
    sqlite3_finalize(stmt_);
}

void SqlStatement::check(int rc, const char* what) const {
    if (rc != SQLITE_OK)
        throw SqlError(std::string("SQLite ") + what + ": " + sqlite3_errmsg(db_));
}

void SqlStatement::bindNull(int i) {
    check(sqlite3_bind_null(stmt_, i), "bind");
}

void SqlStatement::bindInt(int i, std::int64_t v) {
    check(sqlite3_bind_int64(stmt_, i, v), "bind");
}

void SqlStatement::bindDouble(int i, double v) {
    check(sqlite3_bind_double(stmt_, i, v), "bind");
}

void SqlStatement::bindText(int i, std::string_view utf8) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go right after the
    // call. A view with a null data pointer binds NULL, not an empty text.
    check(sqlite3_bind_text64(stmt_, i, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
          "bind");
}

void SqlStatement::bindBlob(int i, std::string_view bytes) {
    check(sqlite3_bind_blob64(stmt_, i, bytes.data(), bytes.size(), SQLITE_TRANSIENT), "bind");
}

bool SqlStatement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw SqlError(std::string("SQLite step: ") + sqlite3_errmsg(db_));
}

void SqlStatement::reset() {
    // The result is ignored because sqlite3_reset repeats the error of the last step, which step
    // has already thrown.
    sqlite3_reset(stmt_);
}

int SqlStatement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

// Columns count from 0, unlike bound parameters, which count from 1.
int SqlStatement::columnType(int i) const {
    return sqlite3_column_type(stmt_, i);
}

std::int64_t SqlStatement::columnInt(int i) const {
    return sqlite3_column_int64(stmt_, i);
}

double SqlStatement::columnDouble(int i) const {
    return sqlite3_column_double(stmt_, i);
}

std::string_view SqlStatement::columnText(int i) const {
    // Text first, then its length in bytes, as the conversion can change it. The view lasts only
    // until the next step or reset, and NULL reads as an empty view.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    int n = sqlite3_column_bytes(stmt_, i);
    return p ? std::string_view(p, static_cast<size_t>(n)) : std::string_view();
}

} // namespace listings
