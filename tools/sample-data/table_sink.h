#pragma once

#include "platform/table/dbf_writer.h"
#include "tools/sample-data/layouts.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace sample {

// One table being written: rows are gathered and appended in batches, so a million
// policies go to disk in a few hundred writes with little memory; rows meant as deleted are
// marked once their batch is on disk.
class TableSink {
public:
    TableSink(const QString& folder, const TableLayout& layout, const QDate& stamp);
    ~TableSink();
    TableSink(const TableSink&) = delete;
    TableSink& operator=(const TableSink&) = delete;

    const TableLayout& layout() const { return layout_; }
    const QString& path() const { return path_; }

    // A row of blank values, to be filled by field position (TableLayout::index).
    std::vector<table::Value> blankRow() const { return std::vector<table::Value>(width_); }
    void add(std::vector<table::Value> row, bool deleted = false);
    void flush();

    std::int64_t rows() const { return written_ + static_cast<std::int64_t>(pending_.size()); }
    std::int64_t deleted() const { return deleted_; }

private:
    static constexpr size_t kBatch = 8192;

    TableLayout layout_;
    QString path_;
    size_t width_ = 0;
    std::unique_ptr<table::DbfWriter> writer_;
    std::vector<std::vector<table::Value>> pending_;
    std::vector<std::int64_t> pendingDeleted_;
    std::int64_t written_ = 0;
    std::int64_t deleted_ = 0;
};

} // namespace sample
