/*
 * Fills the merge fields of a Word document once per data row, or connects the document to a CSV
 * file for the word processor to merge. An opened document is kept as the raw parts of its zip;
 * every operation parses what it needs afresh and changes only a copy. For letters the body is
 * written once with marks where letters differ, cut at those marks into patterns, and the patterns
 * are filled on several threads while the package is being saved. Listing and replacing fields
 * share one walk over the tree, steered by a callback that gives a replacement or nothing.
 */
#include "platform/office/docx_merge.h"

#include "platform/core/in_order.h"
#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/office/merge_pattern.h"
#include "platform/office/xml_tree.h"
#include "platform/office/zip_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

namespace office {

namespace {

// Part names as the zip holds them, with no leading slash; inside the content types the same part
// is written with one.
const QString kDocumentPart = QStringLiteral("word/document.xml");
const QString kSettingsPart = QStringLiteral("word/settings.xml");
const QString kDocumentRels = QStringLiteral("word/_rels/document.xml.rels");
const QString kSettingsRels = QStringLiteral("word/_rels/settings.xml.rels");
const QString kContentTypes = QStringLiteral("[Content_Types].xml");
const QString kRelNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kWordNs =
    QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// The blanks between the words of a field's instruction: ASCII ones; a no-break space is part
// of a name.
bool isInstructionBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

qsizetype firstBlank(QStringView s) {
    for (qsizetype i = 0; i < s.size(); ++i)
        if (isInstructionBlank(s[i]))
            return i;
    return -1;
}

} // namespace

// The keyword is matched without regard to case and needs a blank after it, so a bare MERGEFIELD
// gives an empty name. From `MERGEFIELD Nazwisko \* MERGEFORMAT` the rest is cut at its first
// blank, which drops the switches. A quoted name may hold blanks: in `"Data ur"` the closing quote
// is at 8, so the 7 characters before it are taken. With no closing quote, everything after the
// opening one is the name.
QString mergeFieldName(QStringView instruction) {
    const QStringView t = instruction.trimmed();
    const qsizetype space = firstBlank(t);
    if (space < 0 || t.left(space).compare(QLatin1String("MERGEFIELD"), Qt::CaseInsensitive) != 0)
        return {};
    const QStringView rest = t.mid(space).trimmed();
    if (rest.startsWith(u'"')) {
        const qsizetype close = rest.indexOf(u'"', 1);
        return (close < 0 ? rest.mid(1) : rest.mid(1, close - 1)).toString();
    }
    const qsizetype end = firstBlank(rest);
    return (end < 0 ? rest : rest.left(end)).toString();
}

namespace {

QString fldCharType(const XmlNode& run) {
    const XmlNode* c = run.child("w:fldChar");
    return c ? c->attribute(QStringLiteral("w:fldCharType")) : QString();
}

// Searches depth first and passes over runs that have no properties. The pointer leads into the
// tree, so it is good only until the field holding it is replaced.
const XmlNode* firstRunProperties(const XmlNode& n) {
    if (n.is("w:r"))
        return n.child("w:rPr");
    for (const XmlNode& c : n.children)
        if (const XmlNode* p = firstRunProperties(c))
            return p;
    return nullptr;
}

// Called with every merge field's name and the run properties of its result (may be null);
// the node given back replaces the field, nothing leaves it.
using Filler =
    std::function<std::optional<XmlNode>(const QString& name, const XmlNode* properties)>;

// Works in place. A node given by `fill` is not walked again, so a value can never be taken for
// another field. A simple field that is not filled is still searched for fields inside it.
void mergeChildren(std::vector<XmlNode>& kids, const Filler& fill) {
    for (size_t i = 0; i < kids.size(); ++i) {
        XmlNode& k = kids[i];
        if (k.kind != XmlNode::Kind::Element)
            continue;
        if (k.is("w:fldSimple")) {
            const QString name = mergeFieldName(k.attribute(QStringLiteral("w:instr")));
            if (!name.isEmpty()) {
                if (auto value = fill(name, firstRunProperties(k))) {
                    kids[i] = std::move(*value);
                    continue;
                }
            }
            mergeChildren(k.children, fill);
            continue;
        }
        if (k.is("w:r") && fldCharType(k) == QLatin1String("begin")) {
            // A complex field: its runs up to the matching end, the instruction possibly split
            // over several of them.
            int depth = 0;
            // Only the outermost field counts; what stands at depth 2 belongs to a field nested in
            // it. Before the separator the instruction's pieces are joined, so `MERGEFIELD Naz`
            // and `wisko` give one name. After it, the first run with text gives the formatting of
            // the result.
            bool separated = false;
            QString instruction;
            const XmlNode* resultProps = nullptr;
            std::optional<size_t> end;
            for (size_t j = i; j < kids.size() && !end; ++j) {
                const XmlNode& r = kids[j];
                if (!r.is("w:r"))
                    continue;
                for (const XmlNode& c : r.children) {
                    if (c.is("w:fldChar")) {
                        const QString type = c.attribute(QStringLiteral("w:fldCharType"));
                        if (type == QLatin1String("begin"))
                            ++depth;
                        else if (type == QLatin1String("separate") && depth == 1)
                            separated = true;
                        else if (type == QLatin1String("end") && --depth == 0)
                            end = j;
                    } else if (c.is("w:instrText") && depth == 1 && !separated) {
                        instruction += c.allText();
                    } else if (c.is("w:t") && separated && depth == 1 && !resultProps) {
                        resultProps = r.child("w:rPr");
                    }
                }
            }
            if (!end)
                continue; // a field running on past its paragraph is left as it is
            const QString name = mergeFieldName(instruction);
            // A field with no result text takes the formatting of its opening run.
            if (!resultProps)
                resultProps = k.child("w:rPr");
            // Made before the field's runs go: the properties are theirs.
            std::optional<XmlNode> value;
            if (!name.isEmpty())
                value = fill(name, resultProps);
            if (value) {
                // The first run's place is kept for the value and the rest go: a field over 2 to 6
                // loses 3 to 6, and the walk goes on at the new 3, the node that followed the
                // field.
                kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                           kids.begin() + static_cast<std::ptrdiff_t>(*end) + 1);
                kids[i] = std::move(*value);
            } else {
                // Jumps to the closing run, so the fields nested in one that is left alone are not
                // filled either.
                i = *end;
            }
            continue;
        }
        mergeChildren(k.children, fill);
    }
}

// A copy of the parts that can be changed and that remembers their order, so they are saved as
// they stood in the source. A part that is replaced keeps its place and a new one goes last.
struct Package {
    std::map<QString, QByteArray> parts;
    std::vector<QString> order;

    explicit Package(const ZipParts& zip) {
        for (const auto& [name, bytes] : zip) {
            order.push_back(name);
            parts[name] = bytes;
        }
    }
    bool has(const QString& name) const { return parts.count(name) > 0; }
    void set(const QString& name, QByteArray bytes) {
        if (!has(name))
            order.push_back(name);
        parts[name] = std::move(bytes);
    }
    void save(const QString& path) const {
        ZipPackage zip;
        for (const QString& name : order)
            zip.add(name, parts.at(name));
        zip.save(path);
    }
};

// A file may be a sound zip and still lack the part; the message then names both the file and the
// part.
XmlNode partXml(const Package& p, const QString& part, const QString& file) {
    auto found = p.parts.find(part);
    if (found == p.parts.end())
        throw UserError(QStringLiteral("Plik %1 nie jest dokumentem Word (.docx): brak części "
                                       "%2.\t")
                            .arg(QDir::toNativeSeparators(file), part));
    return parseXml(found->second, QDir::toNativeSeparators(file));
}

// Null when the document has no body. MergeDocument::open turns such a document away, which is why
// the other methods use the result unchecked.
XmlNode* bodyOf(XmlNode& document) {
    return document.child("w:body");
}

// Starts and ends are removed together at every depth, so no half of a pair remains; the content
// between them stays.
void stripBookmarks(std::vector<XmlNode>& kids) {
    std::erase_if(
        kids, [](const XmlNode& n) { return n.is("w:bookmarkStart") || n.is("w:bookmarkEnd"); });
    for (XmlNode& k : kids)
        stripBookmarks(k.children);
}

// Drawings are numbered through the whole document, letters and all.
void markDrawings(XmlNode& n, const QString& mark) {
    // A mark rather than a number, because the id differs from letter to letter and is known only
    // when the pattern is written.
    if (n.is("wp:docPr"))
        n.setAttribute(QStringLiteral("id"), mark);
    for (XmlNode& c : n.children)
        markDrawings(c, mark);
}

XmlNode pageBreakParagraph() {
    XmlNode br = XmlNode::element(QStringLiteral("w:br"));
    br.setAttribute(QStringLiteral("w:type"), QStringLiteral("page"));
    XmlNode run = XmlNode::element(QStringLiteral("w:r"));
    run.children.push_back(std::move(br));
    XmlNode p = XmlNode::element(QStringLiteral("w:p"));
    p.children.push_back(std::move(run));
    return p;
}

// Gives `zoom` for `w:zoom`, the form in which beforeMailMerge lists its names; a name without a
// prefix comes back whole.
QString localName(const QString& qualified) {
    const qsizetype colon = qualified.indexOf(u':');
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

// Adds a relationship to a .rels part (made when missing), replacing one of the same id.
QByteArray withRelationship(const Package& p, const QString& part, const QString& id,
                            const QString& type, const QString& target, bool external) {
    // The package is not changed here: the caller stores the returned bytes with Package::set.
    XmlNode rels = p.has(part) ? parseXml(p.parts.at(part), part)
                               : XmlNode::element(QStringLiteral("Relationships"));
    if (!p.has(part))
        rels.setAttribute(QStringLiteral("xmlns"),
                          QStringLiteral("http://schemas.openxmlformats.org/package/2006/"
                                         "relationships"));
    // Ids must be unique within a .rels part, and the part may already hold this one from an
    // earlier connection.
    std::erase_if(rels.children,
                  [&](const XmlNode& n) { return n.attribute(QStringLiteral("Id")) == id; });
    XmlNode r = XmlNode::element(QStringLiteral("Relationship"));
    r.setAttribute(QStringLiteral("Id"), id);
    r.setAttribute(QStringLiteral("Type"), type);
    r.setAttribute(QStringLiteral("Target"), target);
    // Without this mode the target would be looked for as a part inside the package.
    if (external)
        r.setAttribute(QStringLiteral("TargetMode"), QStringLiteral("External"));
    rels.children.push_back(std::move(r));
    return writeXml(rels);
}

// Settings elements that come before w:mailMerge in the settings' sequence.
bool beforeMailMerge(const QString& local) {
    static const QStringList names = {QStringLiteral("writeProtection"),
                                      QStringLiteral("view"),
                                      QStringLiteral("zoom"),
                                      QStringLiteral("removePersonalInformation"),
                                      QStringLiteral("removeDateAndTime"),
                                      QStringLiteral("doNotDisplayPageBoundaries"),
                                      QStringLiteral("displayBackgroundShape"),
                                      QStringLiteral("printPostScriptOverText"),
                                      QStringLiteral("printFractionalCharacterWidth"),
                                      QStringLiteral("printFormsData"),
                                      QStringLiteral("embedTrueTypeFonts"),
                                      QStringLiteral("embedSystemFonts"),
                                      QStringLiteral("saveSubsetFonts"),
                                      QStringLiteral("saveFormsData"),
                                      QStringLiteral("mirrorMargins"),
                                      QStringLiteral("alignBordersAndEdges"),
                                      QStringLiteral("bordersDoNotSurroundHeader"),
                                      QStringLiteral("bordersDoNotSurroundFooter"),
                                      QStringLiteral("gutterAtTop"),
                                      QStringLiteral("hideSpellingErrors"),
                                      QStringLiteral("hideGrammaticalErrors"),
                                      QStringLiteral("activeWritingStyle"),
                                      QStringLiteral("proofState"),
                                      QStringLiteral("formsDesign"),
                                      QStringLiteral("attachedTemplate"),
                                      QStringLiteral("linkStyles"),
                                      QStringLiteral("stylePaneFormatFilter"),
                                      QStringLiteral("stylePaneSortMethod"),
                                      QStringLiteral("documentType")};
    return names.contains(local);
}

XmlNode valElement(const char* name, const QString& value) {
    XmlNode e = XmlNode::element(QString::fromLatin1(name));
    e.setAttribute(QStringLiteral("w:val"), value);
    return e;
}

// Threads making letters or lines of the data source side by side, and the rows each takes.
std::size_t workers() {
    // hardware_concurrency() may return 0 when it cannot tell, which becomes 1 here; 16 becomes 8.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}
constexpr std::size_t kRowsAPiece = static_cast<std::size_t>(core::Progress::kBatch);

// The letters' document.xml cut into what comes before the first letter, one letter, the page
// break between two letters and what follows the last letter.
struct LettersXml {
    // `between` is plain bytes, since a page break holds neither a value nor a drawing. When
    // `letters` is 0, `head` is the whole document and the other parts stay empty.
    MergePattern head, letter;
    QByteArray between;
    MergePattern tail;
    std::size_t letters = 0;
};

// The letters' document.xml in pieces of kRowsAPiece letters, made on several threads a few
// pieces ahead of the writing and given in order, each letter counted to the progress.
class LetterPieces {
public:
    // The rows and the progress are held by reference and must outlive this object. Only the
    // thread calling next() touches the counters and the queue; the tasks read nothing but xml_
    // and rows_, so no lock is needed.
    LetterPieces(LettersXml xml, const MergeRows& rows, std::size_t total,
                 const core::Progress& progress)
        : xml_(std::move(xml)), rows_(rows), total_(total), progress_(progress) {}
    // The running tasks hold `this`, so the object has to stay where it was made.
    LetterPieces(const LetterPieces&) = delete;
    LetterPieces& operator=(const LetterPieces&) = delete;
    // Pieces under way are waited for, their letters dropped.
    ~LetterPieces() {
        // The tasks read members through `this`, so none may still run when the object goes. That
        // happens when tick() throws on a cancelled save with pieces under way. wait() does not
        // rethrow what a piece threw, as get() would.
        for (auto& piece : running_)
            if (piece.valid())
                piece.wait();
    }

    // The next piece; empty after the last.
    QByteArray next() {
        // The first call gives the head, which at least opens the document and so is not empty.
        // The pieces are started before it is returned, so letters are already being made while it
        // is written.
        if (!started_) {
            started_ = true;
            progress_.stage(kLettersStage, static_cast<std::int64_t>(total_));
            std::int64_t drawing = 1;
            QByteArray head;
            xml_.head.write(head, {}, drawing);
            startPieces();
            // No piece will come to count the rows, so they are reported at once: one row with an
            // empty body still ends at 1 of 1.
            if (xml_.letters == 0)
                progress_.tick(static_cast<std::int64_t>(total_));
            return head;
        }
        while (!running_.empty()) {
            // Waits for the oldest piece even when a later one is ready, which keeps the letters
            // in row order. An exception thrown while the piece was made comes out here.
            QByteArray piece = running_.front().get();
            running_.pop_front();
            // Every piece but the last is full, so the count needs no word from the task. With
            // pieces of 1000, 2500 letters count as 1000, 2000, 2500.
            done_ = std::min(done_ + kRowsAPiece, xml_.letters);
            startPieces();
            progress_.tick(static_cast<std::int64_t>(done_));
            // An empty result would tell the caller that the document has ended, so an empty piece
            // is passed over.
            if (!piece.isEmpty())
                return piece;
        }
        if (ended_)
            return {};
        ended_ = true;
        // Drawings after the last letter go on from where the letters' numbers stop.
        std::int64_t drawing = firstDrawing(xml_.letters);
        QByteArray tail;
        xml_.tail.write(tail, {}, drawing);
        return tail;
    }

private:
    // The number of the first drawing of letter `r`.
    std::int64_t firstDrawing(std::size_t r) const {
        // Lets each thread number its drawings without knowing of the others, as every letter has
        // the same count of them. With 1 drawing in the head and 2 in a letter, letter 3 starts at
        // 1 + 1 + 3 * 2 = 8.
        return 1 + xml_.head.drawings() + static_cast<std::int64_t>(r) * xml_.letter.drawings();
    }

    void startPieces() {
        // At most workers() pieces run or wait to be taken, which bounds the memory however many
        // letters there are. Each task gets its range by value, because next_ has moved on by the
        // time it runs.
        while (running_.size() < workers() && next_ < xml_.letters) {
            const std::size_t first = next_;
            const std::size_t last = std::min(first + kRowsAPiece, xml_.letters);
            next_ = last;
            running_.push_back(
                std::async(std::launch::async, [this, first, last] { return piece(first, last); }));
        }
    }

    QByteArray piece(std::size_t first, std::size_t last) const {
        QByteArray out;
        // Belongs to this task alone and is used again for each row, so a row has to set all of
        // its values.
        std::vector<QString> values;
        std::int64_t drawing = firstDrawing(first);
        for (std::size_t r = first; r < last; ++r) {
            // Goes by the letter's number, not its place in the piece: the break is also needed
            // where two pieces meet, and none comes before the very first letter.
            if (r > 0)
                out.append(xml_.between);
            rows_.row(r, values);
            xml_.letter.write(out, values, drawing);
        }
        return out;
    }

    const LettersXml xml_;
    const MergeRows& rows_;
    const std::size_t total_;
    const core::Progress& progress_;
    bool started_ = false;
    bool ended_ = false;
    std::size_t next_ = 0; // the first letter of no piece yet
    std::size_t done_ = 0; // letters given
    std::deque<std::future<QByteArray>> running_;
};

// The body's parts of the document written with marks: before mark `a`, between `a` and `b`...
std::vector<QByteArrayView> cutAt(QByteArrayView xml, const std::vector<QString>& marks) {
    // The marks must be given in the order they stand, as each search starts where the last mark
    // ended; `aXbYc` cut at X and Y gives `a`, `b`, `c`, always one part more than marks. The
    // parts are views, so the bytes of `xml` must outlive them.
    std::vector<QByteArrayView> parts;
    qsizetype at = 0;
    for (const QString& mark : marks) {
        const QByteArray m = mark.toUtf8();
        const qsizetype found = xml.indexOf(m, at);
        if (found < 0)
            throw std::invalid_argument("a part's mark is missing");
        parts.push_back(xml.sliced(at, found - at));
        at = found + m.size();
    }
    parts.push_back(xml.sliced(at));
    return parts;
}

// One CSV field, as the data source holds it.
void appendCsvField(QByteArray& out, QStringView text) {
    // `a"b` becomes `"a""b"`. Text with none of these four characters is written bare, and an
    // empty field as nothing between its commas.
    const bool quoted =
        text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r');
    if (!quoted) {
        out.append(text.toUtf8());
        return;
    }
    out.append('"');
    out.append(text.toString().replace(QLatin1Char('"'), QStringLiteral("\"\"")).toUtf8());
    out.append('"');
}

void appendCsvLine(QByteArray& out, const std::vector<QString>& fields) {
    for (std::size_t c = 0; c < fields.size(); ++c) {
        if (c > 0)
            out.append(',');
        appendCsvField(out, fields[c]);
    }
    out.append("\r\n");
}

} // namespace

MergeDocument MergeDocument::open(const QString& path) {
    MergeDocument d;
    d.path_ = path;
    d.parts_ = readZip(path);
    const Package p(d.parts_);
    // Parsed only to refuse a file without a body now rather than at the first save; the tree is
    // then dropped and parts_ kept.
    XmlNode document = partXml(p, kDocumentPart, path);
    if (!bodyOf(document))
        throw UserError(QStringLiteral("Plik %1 nie jest dokumentem Word (.docx).\t")
                            .arg(QDir::toNativeSeparators(path)));
    return d;
}

QStringList MergeDocument::fieldNames() const {
    XmlNode document = partXml(Package(parts_), kDocumentPart, path_);
    QStringList names;
    // Giving nothing back leaves every field in place, so this is a pure listing. Names are
    // compared with case here, so `Nazwa` and `NAZWA` are both listed although saveLetters fills
    // them from the same column.
    mergeChildren(bodyOf(document)->children,
                  [&](const QString& name, const XmlNode*) -> std::optional<XmlNode> {
                      if (!names.contains(name))
                          names.append(name);
                      return std::nullopt;
                  });
    return names;
}

void MergeDocument::saveLetters(const QStringList& columns, const MergeRows& rows,
                                const QString& path, const core::Progress& progress) const {
    // All changes go to this copy, so one opened document can be saved several times.
    Package p(parts_);
    XmlNode document = partXml(p, kDocumentPart, path_);
    // The marks are later found by plain search in the written bytes, so they are chosen against
    // the document as it is written. One that also stood in the text would cut or fill the letters
    // in the wrong place.
    const std::optional<MergeMarks> marks = MergeMarks::unusedIn(writeXml(document));
    if (!marks)
        throw UserError(core::cannotWriteMessage(path));
    XmlNode* body = bodyOf(document);
    std::vector<XmlNode> content = body->children;
    std::optional<XmlNode> section;
    // Text nodes after the last element, such as line ends, would hide the section properties from
    // the test below.
    while (!content.empty() && content.back().kind != XmlNode::Kind::Element)
        content.pop_back();
    // The body's own section properties must be its last child and stand there once, so they are
    // kept out of the letter and put back after the last one.
    if (!content.empty() && content.back().is("w:sectPr")) {
        section = content.back();
        content.pop_back();
    }
    std::map<QString, int> byName;
    // emplace keeps the first entry, so of two columns that differ only by case the one further
    // left supplies the value.
    for (int c = 0; c < columns.size(); ++c)
        byName.emplace(columns[c].toLower(), c);

    // The body written once with marks where the letters differ, then cut into its parts.
    // Letters that are no bytes at all leave the body as the section alone.
    const bool letters = rows.count > 1 || (rows.count == 1 && !content.empty());
    body->children.clear();
    if (letters) {
        std::vector<XmlNode> letter = content;
        mergeChildren(
            letter, [&](const QString& name, const XmlNode* properties) -> std::optional<XmlNode> {
                auto found = byName.find(name.toLower());
                if (found == byName.end())
                    return std::nullopt;
                // With no formatting to carry over, the mark stands for a whole run; otherwise it
                // stands inside a run made here. The properties are copied, since the field that
                // owns them is about to be replaced, and go first, as w:rPr must in a run.
                if (!properties)
                    return XmlNode::textNode(marks->valueRun(found->second));
                XmlNode run = XmlNode::element(QStringLiteral("w:r"));
                run.children.push_back(*properties);
                run.children.push_back(XmlNode::textNode(marks->value(found->second)));
                return run;
            });
        if (rows.count > 1)
            stripBookmarks(letter); // names must stay unique in one document
        body->children.push_back(XmlNode::textNode(marks->letter()));
        for (XmlNode& n : letter)
            body->children.push_back(std::move(n));
        body->children.push_back(XmlNode::textNode(marks->between()));
        body->children.push_back(pageBreakParagraph());
        body->children.push_back(XmlNode::textNode(marks->after()));
    }
    if (section)
        body->children.push_back(*section);
    // Done once the body is complete and before it is written, so that the letter and what lies
    // round it all carry the mark.
    markDrawings(document, marks->drawing());
    const QByteArray marked = writeXml(document);
    LettersXml xml;
    if (letters) {
        // Three marks give four parts: the document's opening up to the body, one letter, the page
        // break, and the section with the closing tags. They are views into `marked`, which lives
        // until the package has been saved.
        const auto parts = cutAt(marked, {marks->letter(), marks->between(), marks->after()});
        xml.head = MergePattern(parts[0], *marks);
        xml.letter = MergePattern(parts[1], *marks);
        xml.between = parts[2].toByteArray();
        xml.tail = MergePattern(parts[3], *marks);
        xml.letters = rows.count;
    } else {
        xml.head = MergePattern(marked, *marks);
    }

    // The letters are no main document of a merge any more.
    if (p.has(kSettingsPart)) {
        XmlNode settings = parseXml(p.parts.at(kSettingsPart), kSettingsPart);
        std::erase_if(settings.children, [](const XmlNode& n) { return n.is("w:mailMerge"); });
        p.set(kSettingsPart, writeXml(settings));
    }
    ZipPackage zip;
    for (const QString& name : p.order) {
        if (name != kDocumentPart) {
            zip.add(name, p.parts.at(name));
            continue;
        }
        // Shared because a lambda that is to be copied cannot own a LetterPieces, which has no
        // copy. Letters are made only as next() is called, and `rows` and `progress` outlive the
        // save below.
        auto pieces = std::make_shared<LetterPieces>(std::move(xml), rows, rows.count, progress);
        zip.addPieces(name, [pieces] { return pieces->next(); });
    }
    zip.save(path, progress);
}

void MergeDocument::saveWithDataSource(const QString& path, const QString& csvPath) const {
    Package p(parts_);
    XmlNode settings = XmlNode::element(QStringLiteral("w:settings"));
    if (p.has(kSettingsPart)) {
        settings = parseXml(p.parts.at(kSettingsPart), kSettingsPart);
    } else {
        // A new part also needs a relationship from the document, or it would not be found, and a
        // content type, or the package would not be valid.
        settings.setAttribute(QStringLiteral("xmlns:w"), kWordNs);
        p.set(kDocumentRels, withRelationship(p, kDocumentRels, QStringLiteral("rIdSettings"),
                                              kRelNs + QStringLiteral("/settings"),
                                              QStringLiteral("settings.xml"), false));
        XmlNode types = partXml(p, kContentTypes, path_);
        XmlNode o = XmlNode::element(QStringLiteral("Override"));
        o.setAttribute(QStringLiteral("PartName"), QStringLiteral("/word/settings.xml"));
        o.setAttribute(QStringLiteral("ContentType"),
                       QStringLiteral("application/vnd.openxmlformats-officedocument."
                                      "wordprocessingml.settings+xml"));
        types.children.push_back(std::move(o));
        p.set(kContentTypes, writeXml(types));
    }
    // The r:id attribute set below needs this prefix to be declared at the root.
    if (settings.attribute(QStringLiteral("xmlns:r")).isEmpty())
        settings.setAttribute(QStringLiteral("xmlns:r"), kRelNs);
    // A document that was already connected must not end up with two w:mailMerge elements.
    std::erase_if(settings.children, [](const XmlNode& n) { return n.is("w:mailMerge"); });

    // Absolute, so that the link does not depend on the directory the program runs in.
    const QString native = QDir::toNativeSeparators(QFileInfo(csvPath).absoluteFilePath());
    XmlNode merge = XmlNode::element(QStringLiteral("w:mailMerge"));
    // The children are in the sequence the format's schema lays down for w:mailMerge, so a new one
    // has to go in its proper place.
    merge.children.push_back(valElement("w:mainDocumentType", QStringLiteral("formLetters")));
    merge.children.push_back(XmlNode::element(QStringLiteral("w:linkToQuery")));
    merge.children.push_back(valElement("w:dataType", QStringLiteral("textFile")));
    merge.children.push_back(valElement("w:connectString", QString()));
    merge.children.push_back(valElement("w:query", QStringLiteral("SELECT * FROM ") + native));
    XmlNode source = XmlNode::element(QStringLiteral("w:dataSource"));
    source.setAttribute(QStringLiteral("r:id"), QStringLiteral("rIdMergeSource"));
    merge.children.push_back(std::move(source));

    // Finds the place just after the last element that must come before w:mailMerge, since the
    // settings are an ordered sequence too. With zoom, mirrorMargins, defaultTabStop it is 2; with
    // none of the listed names it is 0, the very front.
    size_t at = 0;
    for (size_t i = 0; i < settings.children.size(); ++i)
        if (settings.children[i].kind == XmlNode::Kind::Element &&
            beforeMailMerge(localName(settings.children[i].name)))
            at = i + 1;
    settings.children.insert(settings.children.begin() + static_cast<std::ptrdiff_t>(at),
                             std::move(merge));
    p.set(kSettingsPart, writeXml(settings));
    // The id must equal the r:id of w:dataSource above. The target is a file URL, unlike the
    // native path in the query.
    p.set(kSettingsRels,
          withRelationship(p, kSettingsRels, QStringLiteral("rIdMergeSource"),
                           kRelNs + QStringLiteral("/mailMergeSource"),
                           QUrl::fromLocalFile(QFileInfo(csvPath).absoluteFilePath()).toString(),
                           true));
    p.save(path);
}

void writeMergeCsv(const QString& path, const QStringList& columns, const MergeRows& rows) {
    core::SafeFile file(path);
    QIODevice& out = file.device();
    QByteArray heading("\xEF\xBB\xBF");
    appendCsvLine(heading, std::vector<QString>(columns.begin(), columns.end()));
    out.write(heading);
    // The lines of kRowsAPiece rows made side by side, written in order.
    core::InOrder<QByteArray> lines(workers(), [&](QByteArray& bytes) { out.write(bytes); });
    for (std::size_t first = 0; first < rows.count; first += kRowsAPiece) {
        const std::size_t last = std::min(first + kRowsAPiece, rows.count);
        // The range is taken by value because `first` and `last` change or end with each turn of
        // the loop, while the task may run later.
        lines.add([&rows, first, last] {
            QByteArray bytes;
            std::vector<QString> values;
            for (std::size_t r = first; r < last; ++r) {
                rows.row(r, values);
                appendCsvLine(bytes, values);
            }
            return bytes;
        });
    }
    // All lines have to be written before the file is committed, or it would take its final name
    // incomplete.
    lines.finish();
    file.commit();
}

} // namespace office
