#include "listings/csv_stream.h"

#include "listings/csv_export.h"

#include <cstdio>

namespace listings {

namespace {

// CSV batches turned into text at once: the text of a batch takes longer than the query
// takes to make the next.
constexpr std::size_t kCsvThreads = 6;
constexpr qint64 kWritebackStep = 64 << 20;
constexpr std::size_t kWritesWaiting = 8;

} // namespace

CsvStream::CsvStream(QString path)
    : path_(std::move(path)), writer_(kWritesWaiting),
      formatted_(kCsvThreads, [this](QByteArray& text) { write(text); }) {
    // A listing in its query's order comes as CSV lines; a sorted one as a batch of rows.
    rows_ = {[this](ListingState& s) {
                 if (!path_.isEmpty())
                     file_.emplace(path_);
                 write(listingCsvHeading(s.lastRun().szkielet));
             },
             [this](const table::WorkTable& rows) {
                 formatted_.add([batch = table::WorkTable(rows)] {
                     QByteArray text;
                     appendListingCsvRows(text, batch);
                     return text;
                 });
             },
             [this](const QByteArray& lines) { write(lines); }};
}

void CsvStream::writeNow(const QByteArray& bytes) {
    if (file_) {
        file_->device().write(bytes); // a failed write shows in commit()
        // The disk takes a large listing while the rest is made, not all at the commit.
        if ((unsent_ += bytes.size()) >= kWritebackStep) {
            file_->startWriteback();
            unsent_ = 0;
        }
    } else if (written_) {
        written_ = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout) ==
                   static_cast<size_t>(bytes.size());
    }
}

void CsvStream::write(const QByteArray& bytes) {
    writer_.add([this, bytes] { writeNow(bytes); });
}

bool CsvStream::finish(RunStatus status, QString& error) {
    formatted_.finish();
    writer_.finish();
    if (status != RunStatus::Done)
        return true;
    if (file_) {
        file_->commit();
        return true;
    }
    written_ = written_ && std::fflush(stdout) == 0;
    if (!written_)
        error = QStringLiteral("Nie można zapisać pliku %1.").arg(path_);
    return written_;
}

} // namespace listings
