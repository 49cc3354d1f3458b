#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

// The XML of a merge's letters made without an element tree: the main document is written once
// with marks where one letter differs from another (a field's value, a drawing's number), and
// each letter is then those bytes with the marks filled in.
namespace office {

// Marks in XML written by QXmlStreamWriter, which writes them as they are: a character of the
// private use area that the document does not hold, around a kind and a number
// ("\uE000v3\uE000": the value of column 3).
class MergeMarks {
public:
    // Marks of a character found nowhere in `xml` (UTF-8); nothing when it holds every one.
    static std::optional<MergeMarks> unusedIn(QByteArrayView xml);

    // The value of a column as the content of a run whose properties come before it.
    QString value(int column) const { return mark(u'v', column); }
    // The value of a column as a whole run, without properties.
    QString valueRun(int column) const { return mark(u'r', column); }
    // The document's next drawing number.
    QString drawing() const { return mark(u'd', 0); }
    // Where a body of letters is cut: before the first letter, before the page break between
    // two letters, after that page break.
    QString letter() const { return mark(u'L', 0); }
    QString between() const { return mark(u'B', 0); }
    QString after() const { return mark(u'A', 0); }

    QString mark(char16_t kind, int number) const;
    // The mark character in UTF-8.
    QByteArray utf8() const;

private:
    explicit MergeMarks(char16_t c) : character_(c) {}

    char16_t character_;
};

// Bytes with slots, filled in anew for each letter.
class MergePattern {
public:
    MergePattern() = default;
    // The pattern of XML marked with `marks`. Throws std::invalid_argument at a mark of no
    // kind it knows.
    MergePattern(QByteArrayView marked, const MergeMarks& marks);

    // Appends the bytes with the values (one per column; a column beyond them is empty) and
    // the drawings numbered from `drawing` on, leaving it at the next number.
    void write(QByteArray& out, const std::vector<QString>& values, std::int64_t& drawing) const;
    // How many drawing numbers one writing takes.
    std::int64_t drawings() const { return drawings_; }

private:
    enum class Slot : std::uint8_t { Bytes, Value, ValueRun, Drawing };
    struct Piece {
        Slot slot = Slot::Bytes;
        int column = 0;   // of a value
        QByteArray bytes; // of fixed bytes
    };
    std::vector<Piece> pieces_;
    std::int64_t drawings_ = 0;
};

// A merged field's value as the content of its run: text in w:t elements (escaped as XmlOut
// writes characters), a tab as w:tab, a line end as w:br, carriage returns left out.
void appendRunContent(QByteArray& out, QStringView value);

} // namespace office
