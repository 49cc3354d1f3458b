/*
 * Turns a font file into a table of advance widths and measures text with it. forFamily() derives
 * file names, searches the folders and passes the bytes to fromFonts(), where readFace() goes from
 * character to glyph to advance and stores the result per UTF-16 code unit. width() sums those
 * entries, and widestUnbroken() and digitWidth() build on it. Bytes that cannot be read as a font
 * yield no face instead of an error, and with no face at all width() estimates per character.
 */
#include "platform/office/font_metrics.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace office {

// Advance widths of the characters of the Basic Multilingual Plane, in font units.
struct FontMetrics::Face {
    // Divides the advances in width(); readFace() rejects values under 16, so it is not zero.
    double unitsPerEm = 1000;
    std::vector<std::uint16_t> advance; // by UTF-16 code unit; unmapped ones take glyph 0's
};

namespace {

// Big-endian reads that answer nothing past the end, so a damaged file never reads outside.
class Bytes {
public:
    explicit Bytes(const QByteArray& data) : data_(data) {}

    std::optional<std::uint32_t> u(qsizetype at, int size) const {
        // Written as size() - size because at + size could overflow for a huge offset. Data
        // shorter than the read makes the right side negative, which is refused too.
        if (at < 0 || size <= 0 || at > data_.size() - size)
            return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 0; i < size; ++i)
            v = (v << 8) | static_cast<unsigned char>(data_[at + i]);
        return v;
    }
    // A failed read gives 0 and clears ok, and no read sets it again, so a run of reads can be
    // checked once at its end.
    std::uint16_t u16(qsizetype at, bool& ok) const {
        const auto v = u(at, 2);
        ok = ok && v.has_value();
        return static_cast<std::uint16_t>(v.value_or(0));
    }
    std::uint32_t u32(qsizetype at, bool& ok) const {
        const auto v = u(at, 4);
        ok = ok && v.has_value();
        return v.value_or(0);
    }

private:
    // Held by reference: the array must outlive the reader.
    const QByteArray& data_;
};

struct TableRecord {
    qsizetype offset = 0;
    qsizetype length = 0;
};

// The tag is packed big-endian to compare as one number: "head" becomes 0x68656164.
std::optional<TableRecord> findTable(const Bytes& b, const char tag[5]) {
    bool ok = true;
    const int count = b.u16(4, ok);
    if (!ok)
        return std::nullopt;
    const std::uint32_t wanted = (std::uint32_t(std::uint8_t(tag[0])) << 24) |
                                 (std::uint32_t(std::uint8_t(tag[1])) << 16) |
                                 (std::uint32_t(std::uint8_t(tag[2])) << 8) | std::uint8_t(tag[3]);
    for (int i = 0; i < count; ++i) {
        // A 12-byte header comes first, then 16 bytes a record, with the offset at 8 and the
        // length at 12. The third record starts at 44.
        const qsizetype record = 12 + 16 * qsizetype(i);
        if (b.u32(record, ok) == wanted && ok)
            return TableRecord{qsizetype(b.u32(record + 8, ok)), qsizetype(b.u32(record + 12, ok))};
        if (!ok)
            return std::nullopt;
    }
    return std::nullopt;
}

// Glyph numbers of the BMP from a format 4 (segments) or 12 (groups) character map.
bool readCharacterMap(const Bytes& b, qsizetype map, std::vector<std::uint16_t>& glyphOf) {
    bool ok = true;
    const int format = b.u16(map, ok);
    if (!ok)
        return false;
    if (format == 12) {
        const std::uint32_t groups = b.u32(map + 12, ok);
        // The count comes from the file, so the loop is capped and ends at the first failed read.
        for (std::uint32_t g = 0; ok && g < groups && g < 100000; ++g) {
            const qsizetype at = map + 16 + 12 * qsizetype(g);
            const std::uint32_t first = b.u32(at, ok), last = b.u32(at + 4, ok);
            const std::uint32_t glyph = b.u32(at + 8, ok);
            // last can be any 32-bit value, while glyphOf has 0x10000 entries, hence the second
            // bound. A group from 0x41 to 0x43 starting at glyph 36 gives 0x43 glyph 38.
            for (std::uint32_t c = first; ok && c <= last && c < 0x10000; ++c)
                glyphOf[c] = static_cast<std::uint16_t>(glyph + (c - first));
        }
        return ok;
    }
    if (format != 4)
        return false;
    // The file stores twice the segment count. Four parallel arrays follow, with two bytes of
    // padding after the first: for 3 segments they start at 14, 22, 28 and 34 from the map.
    const int segments = b.u16(map + 6, ok) / 2;
    const qsizetype ends = map + 14;
    const qsizetype starts = ends + 2 * qsizetype(segments) + 2;
    const qsizetype deltas = starts + 2 * qsizetype(segments);
    const qsizetype ranges = deltas + 2 * qsizetype(segments);
    for (int s = 0; ok && s < segments; ++s) {
        const std::uint32_t last = b.u16(ends + 2 * s, ok);
        const std::uint32_t first = b.u16(starts + 2 * s, ok);
        const std::uint16_t delta = b.u16(deltas + 2 * s, ok);
        const std::uint16_t range = b.u16(ranges + 2 * s, ok);
        // 0xFFFF is left out, as the closing segment ends there and maps no character.
        for (std::uint32_t c = first; ok && c <= last && c < 0xFFFF; ++c) {
            std::uint16_t glyph = 0;
            if (range == 0) {
                // The sum wraps at 65536, so a delta can act as a negative number: 0x41 with
                // 0xFFE3 gives glyph 36.
                glyph = static_cast<std::uint16_t>(c + delta);
            } else {
                // range is a distance in bytes from its own place in the ranges array, not from
                // the start of the map.
                glyph = b.u16(ranges + 2 * s + range + 2 * qsizetype(c - first), ok);
                // Glyph 0 means unmapped and must stay 0; adding delta would turn it into another
                // glyph.
                if (glyph != 0)
                    glyph = static_cast<std::uint16_t>(glyph + delta);
            }
            glyphOf[c] = glyph;
        }
    }
    return ok;
}

// head gives the units per em, hhea the number of full metrics, hmtx the advances and cmap the
// characters, so a font lacking one of them gives null.
std::shared_ptr<const FontMetrics::Face> readFace(const QByteArray& data) {
    const Bytes b(data);
    const auto head = findTable(b, "head");
    const auto hhea = findTable(b, "hhea");
    const auto hmtx = findTable(b, "hmtx");
    const auto cmap = findTable(b, "cmap");
    if (!head || !hhea || !hmtx || !cmap)
        return nullptr;
    bool ok = true;
    const int unitsPerEm = b.u16(head->offset + 18, ok);
    const int metrics = b.u16(hhea->offset + 34, ok);
    // With no metrics the clamp in advanceOf() would give index -1.
    if (!ok || unitsPerEm < 16 || metrics == 0)
        return nullptr;
    auto advanceOf = [&](std::uint16_t glyph) {
        // Glyphs past the last full metric share its advance: with 3 metrics, glyph 10 reads entry
        // 2.
        const int g = std::min<int>(glyph, metrics - 1);
        return b.u16(hmtx->offset + 4 * qsizetype(g), ok);
    };

    // The Windows Unicode map: full repertoire (format 12) first, then the BMP one.
    qsizetype bmp = -1, full = -1;
    const int maps = b.u16(cmap->offset + 2, ok);
    for (int i = 0; ok && i < maps; ++i) {
        const qsizetype record = cmap->offset + 4 + 8 * qsizetype(i);
        const int platform = b.u16(record, ok), encoding = b.u16(record + 2, ok);
        const qsizetype at = cmap->offset + qsizetype(b.u32(record + 4, ok));
        // A platform 0 map is taken only while no BMP map is known, and a Windows one replaces it,
        // whichever comes first in the file.
        if (platform == 3 && encoding == 10)
            full = at;
        else if ((platform == 3 && encoding == 1) || (platform == 0 && bmp < 0))
            bmp = at;
    }
    std::vector<std::uint16_t> glyphOf(0x10000, 0);
    if (!ok || !((full >= 0 && readCharacterMap(b, full, glyphOf)) ||
                 (bmp >= 0 && readCharacterMap(b, bmp, glyphOf))))
        return nullptr;

    auto face = std::make_shared<FontMetrics::Face>();
    face->unitsPerEm = unitsPerEm;
    face->advance.resize(0x10000);
    // Unmapped code units all share glyph 0, so advances are kept by glyph and read once.
    QHash<std::uint16_t, std::uint16_t> known;
    for (size_t c = 0; c < glyphOf.size(); ++c) {
        const std::uint16_t glyph = glyphOf[c];
        auto it = known.constFind(glyph);
        if (it == known.constEnd())
            it = known.insert(glyph, advanceOf(glyph));
        face->advance[c] = *it;
    }
    if (!ok)
        return nullptr;
    return face;
}

// The files of a family and of its metric twins: Windows' own names, then Debian's.
struct FamilyFiles {
    QStringList regular;
    QStringList bold;
};

// Names are in lower case because findFiles() compares them so, and in order of preference for
// firstOf().
FamilyFiles filesOf(const QString& family) {
    const QString f = family.trimmed().toLower();
    if (f == u"calibri" || f == u"carlito")
        return {{QStringLiteral("calibri.ttf"), QStringLiteral("carlito-regular.ttf")},
                {QStringLiteral("calibrib.ttf"), QStringLiteral("carlito-bold.ttf")}};
    if (f == u"arial" || f == u"liberation sans")
        return {{QStringLiteral("arial.ttf"), QStringLiteral("liberationsans-regular.ttf")},
                {QStringLiteral("arialbd.ttf"), QStringLiteral("liberationsans-bold.ttf")}};
    if (f == u"times new roman" || f == u"liberation serif")
        return {{QStringLiteral("times.ttf"), QStringLiteral("liberationserif-regular.ttf")},
                {QStringLiteral("timesbd.ttf"), QStringLiteral("liberationserif-bold.ttf")}};
    // "Open Sans" gives opensans.ttf, then opensans-regular.ttf; for bold, opensansbd.ttf, then
    // opensans-bold.ttf.
    const QString plain = QString(f).remove(u' ');
    return {{plain + QStringLiteral(".ttf"), plain + QStringLiteral("-regular.ttf")},
            {plain + QStringLiteral("bd.ttf"), plain + QStringLiteral("-bold.ttf")}};
}

// Every file of `names` in the folders and their subfolders, by its lower-case name; the
// first folder that holds a name wins.
QHash<QString, QString> findFiles(const QStringList& names, const QStringList& folders) {
    QHash<QString, QString> found;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QString name = it.fileName().toLower();
            if (names.contains(name) && !found.contains(name))
                found.insert(name, it.filePath());
        }
    }
    return found;
}

// The first of `names` that was found.
QString firstOf(const QStringList& names, const QHash<QString, QString>& found) {
    // The order of names decides, not that of folders: calibri.ttf in the last folder is preferred
    // to carlito-regular.ttf in the first.
    for (const QString& name : names)
        if (found.contains(name))
            return found.value(name);
    return {};
}

// A file that is missing or cannot be opened reads as empty, which fromFonts() takes as no face.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64 * 1024 * 1024);
}

// Without a font: Calibri's digits are half an em wide and its letters a little less; a
// little more than either keeps an estimated column wide enough.
constexpr double kEstimatedEm = 0.56;
constexpr double kEstimatedBoldEm = 0.6;
constexpr double kEstimatedBlankEm = 0.25;

// The no-break space is not among these, so widestUnbroken() joins across it; width() gives it a
// blank's width separately when estimating.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

QStringList systemFontFolders() {
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
#ifdef _WIN32
    // Fonts installed for one user lie apart from the system's.
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    if (!local.isEmpty())
        folders.append(local + QStringLiteral("/Microsoft/Windows/Fonts"));
#endif
    // A folder listed twice would be walked twice, subfolders included.
    folders.removeDuplicates();
    return folders;
}

FontMetrics FontMetrics::forFamily(const QString& family, const QStringList& folders) {
    const FamilyFiles files = filesOf(family);
    // One walk serves both faces. Each is then chosen on its own, so a regular Calibri can go with
    // a bold Carlito.
    const auto found = findFiles(files.regular + files.bold, folders);
    const QString regular = firstOf(files.regular, found);
    const QString bold = firstOf(files.bold, found);
    FontMetrics m = fromFonts(readAll(regular), readAll(bold));
    if (m.regular_)
        m.regularFile_ = regular;
    if (m.bold_ && m.bold_ != m.regular_)
        m.boldFile_ = bold;
    return m;
}

FontMetrics FontMetrics::fromFonts(const QByteArray& regular, const QByteArray& bold) {
    FontMetrics m;
    m.regular_ = regular.isEmpty() ? nullptr : readFace(regular);
    m.bold_ = bold.isEmpty() ? nullptr : readFace(bold);
    // A lone bold face moves into regular_, so an empty regular_ means there is no face at all,
    // which measured() and width() rely on.
    if (!m.regular_) {
        m.regular_ = m.bold_;
        m.bold_ = nullptr;
    }
    return m;
}

// The plain pointer leaves the shared count untouched and is valid as long as this object holds
// the face.
const FontMetrics::Face* FontMetrics::faceFor(bool bold) const {
    return bold && bold_ ? bold_.get() : regular_.get();
}

double FontMetrics::width(QStringView text, double points, bool bold) const {
    const Face* face = faceFor(bold);
    if (!face) {
        double ems = 0;
        // "A 1" at 11 points is estimated as (0.56 + 0.25 + 0.56) * 11 = 15.07.
        for (QChar c : text)
            ems += isBlank(c) || c == QChar(0xA0) ? kEstimatedBlankEm
                                                  : (bold ? kEstimatedBoldEm : kEstimatedEm);
        return ems * points;
    }
    double units = 0;
    // The table has an entry for all 65536 code units, so no bounds check is needed. A character
    // outside the BMP adds the entries of its two surrogates.
    for (QChar c : text)
        units += face->advance[c.unicode()];
    // Without the bold face, bold is drawn about a twentieth wider.
    const double emboldened = bold && !bold_ ? 1.05 : 1.0;
    // Three characters of 500 units in an em of 1000 make 16.5 points at size 11, or 17.325 when
    // bold is emulated.
    return units / face->unitsPerEm * points * emboldened;
}

double FontMetrics::widestUnbroken(QStringView text, double points, bool bold) const {
    double widest = 0;
    qsizetype start = 0;
    // Runs one step past the end so that the last piece is closed like the others.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isBlank(text[i])) {
            // Skips the empty piece between two blanks: "ab  cde" measures 0 to 2 and 4 to 7.
            // Empty or blank text gives 0.
            if (i > start)
                widest = std::max(widest, width(text.mid(start, i - start), points, bold));
            start = i + 1;
        }
    }
    return widest;
}

// With no face this is the estimate, 6.16 points at size 11.
double FontMetrics::digitWidth(double points, bool bold) const {
    return width(u"0", points, bold);
}

} // namespace office
