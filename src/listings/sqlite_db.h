#pragma once

#include "platform/core/user_error.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace listings {

// A fault of the listing query's database (never the user's doing: the query's text is ours).
class SqlError : public UserError {
public:
    explicit SqlError(const std::string& detail)
        : UserError(
              QStringLiteral("Błąd bazy zapytania: %1\t").arg(QString::fromStdString(detail))) {}
};

// An in-memory SQLite database, closed with the object.
class SqlDatabase {
public:
    SqlDatabase();
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    sqlite3* handle() const { return db_; }
    // Runs statements without parameters (our own fixed text only).
    void exec(const std::string& sql);

private:
    sqlite3* db_ = nullptr;
};

// A prepared statement. Values are bound by position (1-based), never spliced into the text.
class SqlStatement {
public:
    SqlStatement(const SqlDatabase& db, const std::string& sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    void bindNull(int i);
    void bindInt(int i, std::int64_t v);
    void bindDouble(int i, double v);
    void bindText(int i, std::string_view utf8);
    void bindBlob(int i, std::string_view bytes);

    // True while a row is there.
    bool step();
    void reset(); // ready for the next binding; bindings are kept until rebound

    int columnCount() const;
    // SQLITE_NULL, SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT or SQLITE_BLOB
    int columnType(int i) const;
    std::int64_t columnInt(int i) const;
    double columnDouble(int i) const;
    std::string_view columnText(int i) const;

private:
    void check(int rc, const char* what) const;
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace listings
