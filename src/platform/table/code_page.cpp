/*
 * Converts text between single-byte code pages and UTF-16 through tables filled from ICU when a
 * page is made. The factories all end in byName, which has buildTables decode the 256 byte values;
 * fromMark starts from a header byte and fromSetting from a user's text. The ICU name ties the two
 * lists together and is also how a finished page finds its number and description. Afterwards
 * decoding and encoding only read the tables, which copies of a page share.
 */
#include "platform/table/code_page.h"

#include <cstring>
#include <unicode/ucnv.h>
#include <unordered_map>

namespace table {

// A byte that stands for no single UTF-16 unit holds U+FFFD in toUnicode and has no entry in
// fromUnicode.
struct CodePage::Tables {
    std::array<char16_t, 256> toUnicode{};
    std::unordered_map<char16_t, unsigned char> fromUnicode;
};

namespace {

struct MarkEntry {
    unsigned char mark;
    const char* icuName;
};

// Code-page marks of the DBF header (language driver ids) for single-byte pages.
constexpr MarkEntry kMarks[] = {
    {0x01, "ibm-437"},
    {0x02, "ibm-850"},
    {0x03, "windows-1252"},
    {0x04, "macintosh"},
    {0x08, "ibm-865"},
    {0x09, "ibm-437"},
    {0x0A, "ibm-850"},
    {0x0B, "ibm-437"},
    {0x0D, "ibm-437"},
    {0x0E, "ibm-850"},
    {0x0F, "ibm-437"},
    {0x10, "ibm-850"},
    {0x11, "ibm-437"},
    {0x12, "ibm-850"},
    {0x14, "ibm-850"},
    {0x15, "ibm-437"},
    {0x16, "ibm-850"},
    {0x17, "ibm-865"},
    {0x18, "ibm-437"},
    {0x19, "ibm-437"},
    {0x1A, "ibm-850"},
    {0x1B, "ibm-437"},
    {0x1C, "ibm-863"},
    {0x1D, "ibm-850"},
    {0x1F, "ibm-852"},
    {0x22, "ibm-852"},
    {0x23, "ibm-852"},
    {0x24, "ibm-860"},
    {0x25, "ibm-850"},
    {0x26, "ibm-866"},
    {0x37, "ibm-850"},
    {0x40, "ibm-852"},
    {0x57, "windows-1252"},
    {0x58, "windows-1252"},
    {0x59, "windows-1252"},
    {0x64, "ibm-852"},
    {0x65, "ibm-866"},
    {0x66, "ibm-865"},
    {0x67, "ibm-861"},
    {0x6A, "ibm-737"},
    {0x6B, "ibm-857"},
    {0x6C, "ibm-863"},
    {0x7C, "windows-874"},
    {0x7D, "windows-1255"},
    {0x7E, "windows-1256"},
    {0x87, "ibm-852"},
    {0x88, "ibm-857"},
    {0x96, "x-mac-cyrillic"},
    {0x97, "x-mac-centraleurroman"},
    {0x98, "x-mac-greek"},
    {0xC8, "windows-1250"},
    {0xC9, "windows-1251"},
    {0xCA, "windows-1254"},
    {0xCB, "windows-1253"},
    {0xCC, "windows-1257"},
};

// The pages a setting may name: the pages of the marks, by the numbers their users know them by.
struct SettingEntry {
    int number;
    const char* icuName;
    const char* use;
};

// settingNumbers gives the numbers in this order. Each ICU name must be spelled exactly as in
// kMarks: otherwise markOf gives 0, which fromMark reads back as windows-1250.
constexpr SettingEntry kSettings[] = {
    {1250, "windows-1250", "Windows, Europa Środkowa"},
    {1251, "windows-1251", "Windows, cyrylica"},
    {1252, "windows-1252", "Windows, Europa Zachodnia"},
    {1253, "windows-1253", "Windows, greka"},
    {1254, "windows-1254", "Windows, turecki"},
    {1255, "windows-1255", "Windows, hebrajski"},
    {1256, "windows-1256", "Windows, arabski"},
    {1257, "windows-1257", "Windows, bałtycki"},
    {874, "windows-874", "Windows, tajski"},
    {852, "ibm-852", "DOS, Europa Środkowa (Latin 2)"},
    {437, "ibm-437", "DOS, USA"},
    {850, "ibm-850", "DOS, Europa Zachodnia"},
    {737, "ibm-737", "DOS, greka"},
    {857, "ibm-857", "DOS, turecki"},
    {860, "ibm-860", "DOS, portugalski"},
    {861, "ibm-861", "DOS, islandzki"},
    {863, "ibm-863", "DOS, francuski kanadyjski"},
    {865, "ibm-865", "DOS, nordycki"},
    {866, "ibm-866", "DOS, cyrylica"},
    {10000, "macintosh", "Macintosh, Europa Zachodnia"},
    {10006, "x-mac-greek", "Macintosh, greka"},
    {10007, "x-mac-cyrillic", "Macintosh, cyrylica"},
    {10029, "x-mac-centraleurroman", "Macintosh, Europa Środkowa"},
};

// The mark a header gives the page, or 0 for a page no mark names.
unsigned char markOf(const char* icuName) {
    // Several marks may name one page and the first in kMarks wins: ibm-852 gives 0x1F, not 0x64.
    for (const auto& entry : kMarks) {
        if (std::strcmp(entry.icuName, icuName) == 0)
            return entry.mark;
    }
    return 0;
}

const SettingEntry* settingOf(const char* icuName) {
    for (const auto& entry : kSettings) {
        if (std::strcmp(entry.icuName, icuName) == 0)
            return &entry;
    }
    return nullptr;
}

// Null when ICU cannot open the converter, which byName takes as the sign to fall back.
std::shared_ptr<const CodePage::Tables> buildTables(const char* icuName) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(icuName, &status);
    if (U_FAILURE(status) || conv == nullptr)
        return nullptr;
    auto tables = std::make_shared<CodePage::Tables>();
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        UChar out[4] = {};
        // ICU calls do nothing when handed a failed status, so without this one undefined byte
        // would make all later ones fail too.
        status = U_ZERO_ERROR;
        ucnv_reset(conv);
        int32_t n = ucnv_toUChars(conv, out, 4, &in, 1, &status);
        char16_t u = (U_SUCCESS(status) && n == 1) ? out[0] : char16_t(0xFFFD);
        if (b == 0)
            u = 0;
        tables->toUnicode[b] = u;
        // When two bytes decode to the same character the lower one is kept for encoding. U+FFFD
        // stays out, so that encoding it fails instead of picking some undefined byte.
        if (u != 0xFFFD && !tables->fromUnicode.contains(u))
            tables->fromUnicode.emplace(u, static_cast<unsigned char>(b));
    }
    ucnv_close(conv);
    return tables;
}

} // namespace

// The page keeps the pointer icuName, not a copy, so the string must outlive it, as the literals
// of the lists do.
CodePage CodePage::byName(const char* icuName, unsigned char mark) {
    CodePage page;
    page.tables_ = buildTables(icuName);
    page.name_ = icuName;
    page.mark_ = mark;
    // Name and mark change together with the tables, so a page that fell back describes itself as
    // what it really decodes.
    if (!page.tables_) {
        page.tables_ = buildTables("windows-1250");
        page.name_ = "windows-1250";
        page.mark_ = 0xC8;
    }
    return page;
}

CodePage CodePage::windows1250() {
    return byName("windows-1250", 0xC8);
}

bool CodePage::isKnownMark(unsigned char mark) {
    for (const auto& entry : kMarks) {
        if (entry.mark == mark)
            return true;
    }
    return false;
}

// The page keeps the mark it was asked for: 0x64 gives ibm-852 with mark 0x64, though markOf would
// give 0x1F. The two still compare equal, as equality goes by name.
CodePage CodePage::fromMark(unsigned char mark) {
    for (const auto& entry : kMarks) {
        if (entry.mark == mark)
            return byName(entry.icuName, mark);
    }
    return windows1250();
}

std::optional<CodePage> CodePage::fromSetting(QStringView setting) {
    const QString text = setting.trimmed().toString().toLower();
    // Only the number loses its prefix; names are compared with the whole text. "CP852" becomes
    // "cp852", then "852", and gives ibm-852 with mark 0x1F. Numbers are compared as text, so
    // "0852" names nothing.
    QString number = text;
    if (number.startsWith(QLatin1String("cp")))
        number.remove(0, 2);
    for (const auto& entry : kSettings) {
        if (text == QLatin1String(entry.icuName) || number == QString::number(entry.number))
            return byName(entry.icuName, markOf(entry.icuName));
    }
    return std::nullopt;
}

std::vector<int> CodePage::settingNumbers() {
    std::vector<int> out;
    for (const auto& entry : kSettings)
        out.push_back(entry.number);
    return out;
}

int CodePage::number() const {
    const SettingEntry* entry = settingOf(name_);
    return entry ? entry->number : 0;
}

QString CodePage::description() const {
    const SettingEntry* entry = settingOf(name_);
    if (!entry)
        return name();
    return QStringLiteral("%1 – %2").arg(entry->number).arg(QString::fromUtf8(entry->use));
}

// Each byte gives exactly one UTF-16 unit, so the final size is known beforehand and out grows
// once. What out already held stays in front.
void CodePage::decodeAppend(std::string_view bytes, QString& out) const {
    const auto& map = tables_->toUnicode;
    qsizetype start = out.size();
    out.resize(start + static_cast<qsizetype>(bytes.size()));
    QChar* dst = out.data() + start;
    // Without the cast a signed char would index before the table: byte 0xB9 would be -71 instead
    // of 185.
    for (char c : bytes)
        *dst++ = QChar(map[static_cast<unsigned char>(c)]);
}

// The reference points into the shared tables, so it holds only while this page or a copy of it
// lives.
const std::array<char16_t, 256>& CodePage::toUnicode() const {
    return tables_->toUnicode;
}

QString CodePage::decode(std::string_view bytes) const {
    QString out;
    decodeAppend(bytes, out);
    return out;
}

// An empty text gives an empty array, not nothing. A character outside the basic plane arrives as
// two surrogates, which no table holds, so it fails the whole text.
std::optional<QByteArray> CodePage::encode(QStringView text) const {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        auto it = tables_->fromUnicode.find(c.unicode());
        if (it == tables_->fromUnicode.end())
            return std::nullopt;
        out.append(static_cast<char>(it->second));
    }
    return out;
}

// The result has one byte for each UTF-16 unit, so a surrogate pair becomes two question marks.
QByteArray CodePage::encodeLossy(QStringView text) const {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        auto it = tables_->fromUnicode.find(c.unicode());
        out.append(it == tables_->fromUnicode.end() ? '?' : static_cast<char>(it->second));
    }
    return out;
}

} // namespace table
