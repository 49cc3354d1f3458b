#pragma once

#include "platform/table/code_page.h"
#include "platform/table/dbf_layout.h"
#include "platform/table/field.h"
#include "platform/table/memo_file.h"
#include "platform/table/value.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace table {

// One record as the scan hands it out: valid only inside the callback.
struct RecordRef {
    std::int64_t index = 0; // 0-based position in the file
    const char* data = nullptr;
};

// A DBF table opened shared and read-only. The header is read once at opening, so records
// another program appends meanwhile are not seen and never make a read fail; rows marked
// deleted are never handed out. A table cut shorter while it is read is a TableError.
class DbfReader {
public:
    // Throws TableError naming the file when it cannot be opened or is not a usable table.
    // With `page`, text is read in it whatever the header's code-page mark says.
    explicit DbfReader(const QString& path, const std::optional<CodePage>& page = std::nullopt);
    ~DbfReader();
    DbfReader(DbfReader&&) noexcept;
    DbfReader& operator=(DbfReader&&) noexcept;

    const QString& path() const { return path_; }
    QString fileName() const;
    const DbfLayout& layout() const { return layout_; }
    const std::vector<DbfField>& fields() const { return layout_.fields; }
    const DbfField& field(int i) const { return layout_.fields[static_cast<size_t>(i)]; }
    int fieldCount() const { return static_cast<int>(layout_.fields.size()); }
    // Field position by name without regard to case, or -1.
    int fieldIndex(QStringView name) const;
    // Like fieldIndex, but a missing field is a TableError naming the table.
    int requireField(QStringView name) const;
    std::vector<Column> columns() const;
    // The page text is read in: the one given at opening, else the one the mark names.
    const CodePage& codePage() const { return codePage_; }
    // True when the header's code-page mark is one this reader does not know and the text
    // is read in the fallback page (codePage() names it). An unmarked table is not assumed,
    // nor one read in a page given at opening.
    bool codePageAssumed() const;

    // Records present at opening, deleted ones included: the header's count, less an
    // incomplete last record (a count beyond that is refused at opening).
    std::int64_t recordCount() const { return recordCount_; }

    // Calls f(const RecordRef&) for every record not marked deleted, in file order. Return
    // false from f to stop early (a void f runs to the end).
    template <class F>
    void scan(F&& f) const {
        scanRange(0, recordCount_, std::forward<F>(f));
    }
    // The same over the records [first, end) only. Several threads may scan ranges of one
    // table at once: every read names its own place in the file.
    template <class F>
    void scanRange(std::int64_t first, std::int64_t end, F&& f) const;

    // One record by position; false when it is deleted or beyond the count. A record the
    // file no longer holds is a TableError.
    bool readRecord(std::int64_t index, QByteArray& buffer) const;

    // A field's value in a record; memo fields are read from the memo file.
    Value value(const char* record, int field) const;
    // The stored bytes of a field (no decoding).
    std::string_view raw(const char* record, int field) const {
        const auto& f = layout_.fields[static_cast<size_t>(field)];
        return {record + f.offset, static_cast<size_t>(f.length)};
    }

private:
    // Bytes read at a time by a scan: small enough to stay in a core's L2 cache, so that the
    // records are read from there and not from memory after the copy.
    static constexpr std::int64_t kScanBufferBytes = std::int64_t{256} << 10;
    // Reads `count` whole records; a file that has become shorter since it was opened is a
    // TableError, so a scan never ends early without a word.
    std::int64_t readChunk(std::int64_t first, std::int64_t count, QByteArray& buffer) const;
    // Bytes at a place in the file, without a shared file position; fewer at its end.
    std::int64_t readAt(std::int64_t offset, char* into, std::int64_t size) const;
    [[noreturn]] void endMarkInside(std::int64_t index) const;
    [[noreturn]] void badDeletionMark(std::int64_t index) const; // not ' ' or '*'
    const MemoFile& memo() const;

    QString path_;
    std::unique_ptr<QFile> file_;
    DbfLayout layout_;
    CodePage codePage_;
    bool pageGiven_ = false;
    std::int64_t recordCount_ = 0;
    mutable std::unique_ptr<MemoFile> memo_;
    std::unique_ptr<std::mutex> readLock_; // where there is no positional read
};

template <class F>
void DbfReader::scanRange(std::int64_t from, std::int64_t end, F&& f) const {
    const std::int64_t recLen = layout_.recordLength;
    const std::int64_t perChunk = std::max<std::int64_t>(1, kScanBufferBytes / recLen);
    end = std::min(end, recordCount_);
    QByteArray buffer;
    for (std::int64_t first = std::max<std::int64_t>(from, 0); first < end; first += perChunk) {
        const std::int64_t got = readChunk(first, std::min(perChunk, end - first), buffer);
        const char* p = buffer.constData();
        for (std::int64_t i = 0; i < got; ++i, p += recLen) {
            if (*p == '*')
                continue;
            if (*p == '\x1A')
                endMarkInside(first + i);
            // Every record begins with ' ' or '*'. Anything else is not a record: a damaged
            // file, or bytes read while another program rewrites the table (a file cut short
            // and written back reads as zeros for a moment), which would count as empty rows.
            if (*p != ' ')
                badDeletionMark(first + i);
            if constexpr (std::is_same_v<decltype(f(RecordRef{})), bool>) {
                if (!f(RecordRef{first + i, p}))
                    return;
            } else {
                f(RecordRef{first + i, p});
            }
        }
    }
}

} // namespace table
