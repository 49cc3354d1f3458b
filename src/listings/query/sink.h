#pragma once

// The last stage: the distinct rows, as records of their tables, into the result table, handed
// over a batch at a time, or made into CSV lines on several threads.

#include "listings/query/copy.h"
#include "listings/query/listing_query.h"
#include "listings/query/resolve.h"
#include "listings/record_csv.h"
#include "listings/text_pool.h"
#include "platform/core/in_order.h"
#include "platform/table/record_decoder.h"

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace listings::querying {

// Where the rows go: a result table kept whole, or one of the streams.
struct Target {
    const RowBatches* batches = nullptr;
    const CsvLines* csv = nullptr;
    std::vector<int> csvJoined; // columns written as CSV together with the next
};

class Sink {
public:
    Sink(const Plan& plan, const Copies& copies, const QString& name, const Target& target);
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    // The records of a joined row's shown tables (nullptr: the row has none), in the order of
    // Plan::shown, from where each was kept; valid until the next call.
    const char* const* records(const std::int64_t* kept);
    // One row of the listing, given as the records of its shown tables.
    void add(const char* const* records);

    // Hands over the rows still held. Returns the result table (empty when the rows were
    // streamed) and the rows given in `rows`.
    table::WorkTable finish(std::int64_t& rows);

private:
    void sendCsv();

    const Plan& plan_;
    const Copies& copies_;
    Target target_;
    std::vector<const char*> records_;
    std::vector<table::Column> columns_;
    table::WorkTable out_;
    // Each shown table's fields go from its record straight into their columns' stores.
    std::vector<table::RecordDecoder> decoders_;
    std::vector<std::vector<int>> columnsOfTable_;
    std::optional<RecordCsv> recordCsv_;
    // The batches' texts come back once written: the batches in making, those waiting to be
    // written, and a few over. Made before the batches, which take from it.
    TextPool texts_;
    std::optional<core::InOrder<QByteArray>> csvLines_;
    std::vector<const char*> csvRows_; // a batch of rows of shown.size() records
    size_t csvCount_ = 0;
    std::int64_t given_ = 0;
};

} // namespace listings::querying
