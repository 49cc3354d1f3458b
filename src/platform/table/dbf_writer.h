#pragma once

#include "platform/table/code_page.h"
#include "platform/table/dbf_layout.h"
#include "platform/table/field.h"
#include "platform/table/value.h"

#include <QDate>
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace table {

// Writes the program's own DBF tables and working copies. Every change puts the record (and
// its memo blocks) on disk before the header's record count, so a crash in the middle leaves
// a table that reads as before or as after the change, never a broken one.
class DbfWriter {
public:
    // The most fields a table holds, the _NullFlags field of nullable columns included.
    static constexpr int kMaxFields = 255;

    // Creates the table (replacing any file of that name) with the columns, and its FPT
    // memo file when a column is a memo. Nullable, integer, currency, double and date-time
    // columns make a table of the newer (Visual FoxPro) format; otherwise FoxPro 2.
    // The header's date of last change is `stamp` (today when null); a generator that must
    // give the same bytes for the same input passes a fixed one, and sets it on the writer.
    // A table has at most 255 fields (the _NullFlags field of nullable columns included).
    // `memoPath` names the memo file when it is not the table's own name with .fpt (a
    // temporary copy). Both files are written under temporary names and renamed.
    static void create(const QString& path, const std::vector<Column>& columns,
                       const CodePage& page = CodePage::windows1250(), const QDate& stamp = {},
                       const QString& memoPath = {});

    // The bytes of a new empty table and of its memo file (empty without memo columns), for a
    // writer that puts them into files of its own; `path` names the table in messages.
    struct NewFiles {
        QByteArray header;
        QByteArray memo;
    };
    static NewFiles newFiles(const QString& path, const std::vector<Column>& columns,
                             const CodePage& page = CodePage::windows1250(),
                             const QDate& stamp = {});

    // Opens an existing table for writing, shared; its memo file is `memoPath`, or the
    // table's own name with .fpt when that is empty. Messages name `shownPath` when given
    // (the table a temporary copy stands for). Throws TableError.
    explicit DbfWriter(const QString& path, const QString& memoPath = {},
                       const QString& shownPath = {});

    // The memo file's name for a table: .fpt, or .FPT when the table's suffix is upper case.
    static QString memoPathFor(const QString& path);
    ~DbfWriter();
    DbfWriter(const DbfWriter&) = delete;
    DbfWriter& operator=(const DbfWriter&) = delete;

    const DbfLayout& layout() const { return layout_; }
    int fieldIndex(QStringView name) const;
    std::int64_t recordCount() const { return count_; }
    void setStamp(const QDate& stamp) { stamp_ = stamp; }

    // Appends one record; values by field position, missing ones blank. Returns its index.
    std::int64_t append(const std::vector<Value>& values);
    // Appends many records and writes the header once at the end.
    void appendAll(const std::vector<std::vector<Value>>& rows);
    void setValue(std::int64_t index, int field, const Value& value);
    void markDeleted(std::int64_t index, bool deleted = true);
    // Before memos are added to a memo file that may be damaged: new blocks never take a
    // block that a live record points at beyond the end of the file, so such a record never
    // comes to read a memo written for another. Returns the live records whose memo block the
    // end of the file cuts short: memos added after it would complete it and it would read
    // again, so the caller refuses to add any while such a record stays. Reads every record;
    // meant for small tables.
    std::vector<std::int64_t> keepClearOfDamagedMemos();

private:
    QByteArray encodeRecord(const std::vector<Value>& values);
    // Into record-length bytes at `rec`; reads the writer's layout and code page only, so that
    // records without memo fields can be encoded on several threads.
    void encodeRecordInto(const std::vector<Value>& values, char* rec);
    void encodeField(const DbfField& field, const Value& value, char* record);
    std::uint32_t writeMemo(const QString& text);
    void writeCount();
    void writeAt(std::int64_t pos, const char* data, std::int64_t size, QFile& file);

    QString path_;
    std::unique_ptr<QFile> file_;
    std::unique_ptr<QFile> memo_;
    DbfLayout layout_;
    CodePage page_;
    std::int64_t count_ = 0;
    int memoBlockSize_ = 64;
    std::vector<std::uint32_t> pointedPastEnd_; // blocks no new memo may take, ascending
    QDate stamp_;
};

} // namespace table
