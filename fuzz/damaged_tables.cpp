/*
 * Keeps a valid table's header in memory and writes the file anew for each input, with the input's
 * bytes as records, so nothing of one input is left for the next. The table has to be written
 * before a RecordSlot is made from it, since the constructor reads the lengths that fill() relies
 * on. File errors there are thrown, while a finding goes through fail() and ends the process.
 */
#include "damaged_tables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace fuzzing {

namespace {

// The casts matter where char is signed: a byte from 0x80 up would otherwise spread its sign over
// the result. Bytes 0x61 0x01 give 353.
int le16(const QByteArray& b, int at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

void putLe32(QByteArray& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}

} // namespace

void startUp(int* argc, char*** argv, const std::function<void(const QString& dir)>& writeSeeds) {
    // Static, so it outlives this call; Qt keeps a reference to argc, which therefore has to stay
    // valid as long.
    static QCoreApplication app(*argc, *argv);
    if (const char* dir = std::getenv("TALVEN_FUZZ_SEEDS"); dir && writeSeeds) {
        const QString folder = QString::fromLocal8Bit(dir);
        QDir().mkpath(folder);
        writeSeeds(folder);
    }
}

void fail(const QString& what) {
    std::fprintf(stderr, "%s\n", what.toLocal8Bit().constData());
    std::abort();
}

void writeSeed(const QString& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir + u'/' + name);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QString scratchFolder(const QString& name) {
    const QString folder = QDir::tempPath() + QStringLiteral("/%1_%2").arg(name).arg(
                                                  QCoreApplication::applicationPid());
    // Every call empties the folder, so call this before writing tables into it. The process id in
    // the name keeps parallel runs apart.
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        throw std::runtime_error("no scratch folder");
    return folder;
}

RecordSlot::RecordSlot(const QString& path) : path_(path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the written table");
    const QByteArray all = f.readAll();
    const int headerLength = le16(all, 8);
    recordLength_ = le16(all, 10);
    const std::uint32_t count =
        static_cast<unsigned char>(all[4]) | static_cast<unsigned char>(all[5]) << 8 |
        static_cast<unsigned char>(all[6]) << 16 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(all[7])) << 24;
    header_ = all.left(headerLength);
    // Going by the count leaves out the end-of-file mark behind the last record.
    records_ = all.mid(headerLength, static_cast<qsizetype>(count) * recordLength_);
}

std::optional<unsigned char> markOf(unsigned bits) {
    static constexpr unsigned char kMarks[] = {0x03, 0x65, 0x00};
    if ((bits & 3) == 0)
        return std::nullopt;
    return kMarks[(bits & 3) - 1];
}

void RecordSlot::fill(std::string_view bytes, bool cut, std::optional<unsigned char> mark) const {
    // Bytes short of a whole record are dropped: with records of 10, an input of 25 writes 20 and
    // a count of 2, or with cut a count of 3 and 5 spaces more.
    const std::size_t whole = bytes.size() / static_cast<std::size_t>(recordLength_);
    QByteArray out = header_;
    if (mark)
        out[29] = static_cast<char>(*mark);
    putLe32(out, 4, static_cast<std::uint32_t>(whole + (cut ? 1 : 0)));
    out.append(bytes.data(),
               static_cast<qsizetype>(whole * static_cast<std::size_t>(recordLength_)));
    if (cut)
        out.append(QByteArray(recordLength_ / 2, ' '));
    else
        out.append('\x1A');
    QFile f(path_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out) != out.size())
        throw std::runtime_error("cannot write the damaged table");
}

} // namespace fuzzing
