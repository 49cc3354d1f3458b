#pragma once

// Helpers of the fuzz targets that damage an agency's records: a table is written valid once,
// and each input replaces its records (never its header) with bytes of the input.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace fuzzing {

// A folder of its own for this process, made at the first call.
QString scratchFolder(const QString& name);

// The fuzz targets' start: the application every Qt call needs, then the seeds written into
// the folder TALVEN_FUZZ_SEEDS names, when it names one.
void startUp(int* argc, char*** argv, const std::function<void(const QString& dir)>& writeSeeds);
// A finding: the message on standard error, then the abort the fuzzer reports.
[[noreturn]] void fail(const QString& what);
// One seed file of the folder.
void writeSeed(const QString& dir, const QString& name, const QByteArray& bytes);

// The code-page mark two bits of an input give a table: none (the one written, Windows-1250),
// or one that lies about the Windows-1250 bytes: Windows-1252, 866, unmarked.
std::optional<unsigned char> markOf(unsigned bits);

// The bytes of an input taken from the front, a piece at a time; past the end they are zeros.
class ByteCursor {
public:
    ByteCursor(const std::uint8_t* data, std::size_t size)
        : data_(reinterpret_cast<const char*>(data)), size_(size) {}
    std::uint8_t byte() { return pos_ < size_ ? static_cast<std::uint8_t>(data_[pos_++]) : 0; }
    // Up to n bytes; fewer at the end.
    std::string_view take(std::size_t n) {
        const std::size_t k = pos_ < size_ ? std::min(n, size_ - pos_) : 0;
        std::string_view piece(data_ + pos_, k);
        pos_ += k;
        return piece;
    }
    std::string_view rest() { return take(size_); }

private:
    const char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A table whose header is kept from its valid writing and whose records come from an input.
class RecordSlot {
public:
    // Reads the header of the table as it is now in the file.
    explicit RecordSlot(const QString& path);

    int recordLength() const { return recordLength_; }
    // The records as they were written, for the seeds.
    const QByteArray& validRecords() const { return records_; }

    // Writes the kept header with the count of whole records in `bytes`, then the bytes and
    // the end-of-file mark. With `cut`, the count is one more than the file holds and the
    // last record is cut short, as after a crash in the middle of a write. `mark`, when given,
    // is the header's code-page mark in place of the one written (a mark that may lie).
    void fill(std::string_view bytes, bool cut, std::optional<unsigned char> mark = {}) const;

private:
    QString path_;
    QByteArray header_;
    QByteArray records_;
    int recordLength_ = 0;
};

} // namespace fuzzing
