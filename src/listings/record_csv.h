#pragma once

#include "listings/csv_text.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/work_table.h"

#include <QByteArray>
#include <memory>
#include <mutex>
#include <vector>

namespace listings {

// The CSV lines of listing rows made straight from the records of their tables: the same bytes
// as the rows decoded into the result's columns and written by appendListingCsvRows, without
// the decoding. Texts are mapped byte by byte and numbers and dates copied from their stored
// digits when those are already in the listing's form; any other field is decoded as the
// result would hold it. Several threads may make lines at once.
class RecordCsv {
public:
    // Where a column of the listing comes from: the table (its place in each row's records)
    // and the field of that table's file.
    struct Source {
        int table = 0;
        int field = 0;
    };
    // tables: the readers of each row's records, in order; columns: the result's columns.
    // Each of `joined` is written together with the column after it, as one: both texts
    // trimmed, one after the other, cut to the first one's width (a green card's number and
    // its series); the second is not written on its own.
    RecordCsv(std::vector<const table::DbfReader*> tables, std::vector<Source> sources,
              std::vector<table::Column> columns, const std::vector<int>& joined = {});

    // The lines of `count` rows, each given as one record of every table (nullptr: the row has
    // none of that table and shows its columns' blanks), written into `room` (emptied first)
    // when it is large enough.
    QByteArray lines(const char* const* rows, size_t count, QByteArray room = {}) const;

private:
    enum class Way { Text, Number, Date, Decoded };
    struct Plan {
        Source source;
        Way way = Way::Decoded;
        int decimals = 0;
        QByteArray missing;  // the column's blank as it is written
        bool joined = false; // with the next column
        bool second = false; // of a joined pair: not written alone
    };
    struct Table {
        const table::DbfReader* reader = nullptr;
        csv::NarrowBytes bytes{};       // the CSV of each byte of the table's page
        std::vector<int> decodedFields; // read through a decoder, with their columns
        std::vector<int> decodedColumns;
        bool memo = false; // a memo is read through the reader's one file
        std::unique_ptr<std::mutex> memoLock = std::make_unique<std::mutex>();
    };
    void putNumber(csv::Sink& sink, std::string_view stored, int decimals) const;
    static void putDate(csv::Sink& sink, std::string_view stored);
    void putJoined(csv::Sink& sink, size_t column, const char* const* records,
                   const table::WorkTable* decoded, int row) const;

    std::vector<Table> tables_;
    std::vector<Plan> plans_;
    std::vector<table::Column> columns_;
    bool decoded_ = false; // some column is decoded
    size_t rowRoom_ = 2;   // a line's bytes as most take: its fields' widths, separators, end
};

} // namespace listings
