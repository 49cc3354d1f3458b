/*
 * Turns joined rows, given as pointers to kept records, into a result table, batches of that
 * table, or CSV lines. For each row, records resolves the kept places to pointers, and add either
 * decodes them into the table or queues them for CSV. finish comes last: it sends the partial
 * batch and moves the table out. Queued CSV rows are pointers and not bytes, so the copies must
 * stay in place until their lines are made.
 */
#include "listings/query/sink.h"

#include "listings/cells.h"

namespace listings::querying {

namespace {

// Rows handed over at a time when a listing is streamed: large enough that the calls cost
// nothing, small enough that the batch's values stay a few megabytes.
constexpr int kBatchRows = 4096;
// Batches of CSV lines made at once.
constexpr size_t kCsvBatches = 16;

// Result columns: the table files' own, named after them (a repeated name gets _a, _b ...).
std::vector<table::Column> resultColumns(const Plan& plan) {
    std::vector<table::Column> columns;
    for (const auto& r : plan.columns) {
        table::Column c = plan.table(r.table).reader->field(r.field).column();
        c.name = c.name.toLower();
        // RecordCsv reads a cell straight from the record only when its column is not nullable, so
        // this choice also decides which columns it has to decode first.
        c.nullable = !blankWhenMissing(c.type);
        columns.push_back(c);
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        int repeat = 0;
        for (size_t k = i + 1; k < columns.size(); ++k) {
            if (columns[k].name.compare(columns[i].name, Qt::CaseInsensitive) == 0) {
                if (repeat == 0)
                    columns[i].name = columns[i].name.left(8) + QStringLiteral("_a");
                ++repeat;
                columns[k].name =
                    columns[k].name.left(8) + QLatin1Char('_') + QChar(QLatin1Char('a' + repeat));
            }
        }
    }
    return columns;
}

} // namespace

Sink::Sink(const Plan& plan, const Copies& copies, const QString& name, const Target& target)
    : plan_(plan), copies_(copies), target_(target), records_(plan.shown.size()),
      columns_(resultColumns(plan)), out_(name, columns_, plan.collation),
      columnsOfTable_(plan.shown.size()), texts_(2 * kCsvBatches + 8) {
    const std::vector<TableId>& shown = plan.shown;
    decoders_.reserve(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        std::vector<int> fields;
        for (size_t c = 0; c < plan.columns.size(); ++c) {
            if (static_cast<size_t>(plan.shownAt[c]) == i) {
                // The two lists grow together: the n-th field decoded from this table belongs to
                // the n-th column number kept for it.
                fields.push_back(plan.columns[c].field);
                columnsOfTable_[i].push_back(static_cast<int>(c));
            }
        }
        decoders_.emplace_back(*plan.table(shown[i]).reader, std::move(fields), columnsOfTable_[i]);
    }
    if (!target.csv)
        return;
    std::vector<const table::DbfReader*> readers;
    for (TableId t : shown)
        readers.push_back(plan.table(t).reader.get());
    std::vector<RecordCsv::Source> sources;
    for (size_t c = 0; c < plan.columns.size(); ++c)
        sources.push_back({plan.shownAt[c], plan.columns[c].field});
    recordCsv_.emplace(std::move(readers), std::move(sources), columns_, target.csvJoined);
    // The text returns to the pool only after the callback has had it. The lambda holds `this`, so
    // the sink must stay at one address.
    csvLines_.emplace(kCsvBatches, [csv = target.csv, this](QByteArray& text) {
        (*csv)(text);
        texts_.giveBack(text);
    });
    csvRows_.reserve(static_cast<size_t>(kBatchRows) * shown.size());
}

const char* const* Sink::records(const std::int64_t* kept) {
    for (size_t i = 0; i < records_.size(); ++i)
        records_[i] = kept[i] < 0 ? nullptr : copies_.of(plan_.shown[i]).records.at(kept[i]);
    return records_.data();
}

void Sink::add(const char* const* records) {
    const size_t shown = records_.size();
    if (target_.csv) {
        // A row takes one pointer per shown table, null ones included, so that rows keep a fixed
        // stride: 4096 rows of 3 tables make 12288 pointers.
        csvRows_.insert(csvRows_.end(), records, records + shown);
        if (++csvCount_ == static_cast<size_t>(kBatchRows))
            sendCsv();
        return;
    }
    for (size_t i = 0; i < shown; ++i) {
        if (records[i]) {
            decoders_[i].appendCells(records[i], out_);
            continue;
        }
        // Without these blanks the table's columns would fall a cell behind the others when
        // rowAppended closes the row.
        for (int c : columnsOfTable_[i])
            out_.appendCell(c, table::Value()); // no record: the column's blank
    }
    out_.rowAppended();
    if (target_.batches && out_.rowCount() >= kBatchRows) {
        given_ += out_.rowCount();
        (*target_.batches)(out_);
        out_.clear();
    }
}

void Sink::sendCsv() {
    if (csvCount_ == 0)
        return;
    given_ += static_cast<std::int64_t>(csvCount_);
    // The captures take the pointers and the count before the members are reset below. The task
    // then owns its batch, and add can go on filling a new one.
    csvLines_->add([this, batch = std::move(csvRows_), count = csvCount_] {
        return recordCsv_->lines(batch.data(), count, texts_.take());
    });
    // A moved-from vector has no guaranteed contents, so it is replaced before it is filled again.
    csvRows_ = {};
    csvRows_.reserve(static_cast<size_t>(kBatchRows) * records_.size());
    csvCount_ = 0;
}

table::WorkTable Sink::finish(std::int64_t& rows) {
    if (target_.csv) {
        sendCsv();
        csvLines_->finish();
    }
    // The last batch is usually a short one: 9000 rows go out as 4096, 4096 and 808, and given_
    // ends at 9000.
    if (target_.batches && out_.rowCount() > 0) {
        given_ += out_.rowCount();
        (*target_.batches)(out_);
        out_.clear();
    }
    // The count is read before the table is moved out; for a stream it comes from given_, as out_
    // holds no rows by then.
    rows = target_.batches || target_.csv ? given_ : out_.rowCount();
    out_.goTop();
    return std::move(out_);
}

} // namespace listings::querying
