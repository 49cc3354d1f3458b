#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace table {

// A memo file beside a DBF table: FPT (FoxPro) or DBT (dBase III and IV), opened shared and
// read-only. Pointers outside the file are refused with a message naming it.
class MemoFile {
public:
    enum class Format { Fpt, DbtIII, DbtIV };

    // Throws TableError when the file cannot be opened or its header is unusable.
    MemoFile(const QString& path, Format format);

    // The bytes of a text memo at the block, or nothing for a memo that holds no text
    // (picture or object). Throws TableError for blocks outside the file.
    std::optional<QByteArray> read(std::uint32_t block) const;

    const QString& path() const { return path_; }
    int blockSize() const { return blockSize_; }

    // Checks the file's own header without a table (used by the fuzz target).
    static std::optional<QByteArray> readFrom(const QByteArray& bytes, Format format,
                                              std::uint32_t block, const QString& name);

private:
    QString path_;
    Format format_;
    std::unique_ptr<QFile> file_;
    std::int64_t size_ = 0;
    int blockSize_ = 512;
};

} // namespace table
