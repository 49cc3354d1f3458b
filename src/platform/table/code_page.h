#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace table {

// A code page that a DBF table's text is stored in, with conversion to and from Unicode.
// Single-byte pages go through a 256-entry table built once, so text decodes at memory speed.
class CodePage {
public:
    // The page a header's code-page mark names; unmarked (0) and unknown marks give CP1250.
    static CodePage fromMark(unsigned char mark);
    static CodePage windows1250();
    static CodePage byName(const char* icuName, unsigned char mark);
    // True for a mark fromMark knows (0, unmarked, is not one).
    static bool isKnownMark(unsigned char mark);
    // The page a setting names: its number ("1250", "852"), or "cp" and the number, or its
    // name ("windows-1250", "ibm-852"), in any letter case; nothing for any other text.
    static std::optional<CodePage> fromSetting(QStringView setting);
    // The numbers of the pages fromSetting knows, Windows pages first.
    static std::vector<int> settingNumbers();

    unsigned char mark() const { return mark_; }
    QString name() const { return QString::fromLatin1(name_); }
    // The page's number as a setting names it (1250), or 0 for a page without one.
    int number() const;
    // The number and what the page is for, as a list of pages shows it
    // ("1250 – Windows, Europa Środkowa").
    QString description() const;
    bool operator==(const CodePage& other) const { return name() == other.name(); }

    QString decode(std::string_view bytes) const;
    // The character each byte stands for.
    const std::array<char16_t, 256>& toUnicode() const;
    void decodeAppend(std::string_view bytes, QString& out) const;
    // Bytes of the text in this page, or nothing when a character has no byte here.
    std::optional<QByteArray> encode(QStringView text) const;
    // Like encode, but a character without a byte becomes '?'.
    QByteArray encodeLossy(QStringView text) const;

    struct Tables;

private:
    CodePage() = default;
    std::shared_ptr<const Tables> tables_;
    const char* name_ = "windows-1250";
    unsigned char mark_ = 0xC8;
};

} // namespace table
