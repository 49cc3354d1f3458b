/*
 * Creates a table file and appends rows to it in batches. add() queues a row and flushes at 8192;
 * the caller must call flush() after the last row, since destruction writes nothing that is still
 * pending.
 */
#include "tools/sample-data/table_sink.h"

#include "platform/table/file_lookup.h"

namespace sample {

TableSink::TableSink(const QString& folder, const TableLayout& layout, const QDate& stamp)
    : layout_(layout), path_(table::joinPath(folder, layout.name + QStringLiteral(".dbf"))),
      width_(layout.fields.size()) {
    table::DbfWriter::create(path_, layout.columns(), table::CodePage::windows1250(), stamp);
    writer_ = std::make_unique<table::DbfWriter>(path_);
    writer_->setStamp(stamp);
    pending_.reserve(kBatch);
}

TableSink::~TableSink() = default;

void TableSink::add(std::vector<table::Value> row, bool deleted) {
    if (deleted) {
        // Taken before the push, rows() is the new row's zero-based number: 8192 written and 5
        // pending give 8197.
        pendingDeleted_.push_back(rows());
        ++deleted_;
    }
    pending_.push_back(std::move(row));
    if (pending_.size() >= kBatch)
        flush();
}

void TableSink::flush() {
    if (pending_.empty())
        return;
    writer_->appendAll(pending_);
    written_ += static_cast<std::int64_t>(pending_.size());
    pending_.clear();
    for (std::int64_t index : pendingDeleted_)
        writer_->markDeleted(index);
    pendingDeleted_.clear();
}

} // namespace sample
