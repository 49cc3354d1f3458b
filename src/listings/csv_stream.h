#pragma once

#include "listings/run.h"
#include "platform/core/in_order.h"
#include "platform/core/one_after_another.h"
#include "platform/core/safe_file.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace listings {

// The CSV of a run written as the rows come, so that a large listing is never held whole in
// memory nor as one text: to a file (through a temporary name, committed when the run is done)
// or to standard output. A sorted listing's batch is turned into text on other threads while
// the query makes the next; the bytes go out in order on a thread of their own.
class CsvStream {
public:
    // `path` empty: standard output.
    explicit CsvStream(QString path);
    CsvStream(const CsvStream&) = delete;
    CsvStream& operator=(const CsvStream&) = delete;

    // What runStreamed takes: the file is made when the first rows come.
    const RowStream& rows() const { return rows_; }

    // After the run: every batch written and, when the run is done, the file committed or
    // standard output flushed. False when the bytes could not all be written, with the
    // message in `error`. Throws UserError when the file cannot be committed.
    bool finish(RunStatus status, QString& error);

private:
    void writeNow(const QByteArray& bytes);
    void write(const QByteArray& bytes);

    QString path_;
    std::optional<core::SafeFile> file_;
    qint64 unsent_ = 0; // bytes written since the disk was last told to take them
    bool written_ = true;
    // Declared after the file: their threads end before it is let go.
    core::OneAfterAnother writer_;
    core::InOrder<QByteArray> formatted_;
    RowStream rows_;
};

} // namespace listings
