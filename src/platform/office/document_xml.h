#pragma once

#include "platform/core/job.h"
#include "platform/office/docx_writer.h"
#include "platform/office/xml_out.h"

#include <QByteArray>
#include <deque>
#include <memory>
#include <vector>

namespace office {

// A4 with 2 cm margins, in twentieths of a point.
constexpr int kA4Short = 11906;
constexpr int kA4Long = 16838;
constexpr int kPageMargin = 1134;

// The pictures of the blocks in the order they stand, each that has a size: the document's
// media, numbered as DocumentXml numbers them.
std::vector<QByteArray> picturesOf(const std::deque<DocxDocument::Block>& blocks);

// word/document.xml of the blocks, a piece at a time, so that a big document is never whole
// in memory. A table's rows are written in batches side by side on several threads and
// counted to `progress` (kTableWriteStage) as they are given; what the progress throws (the
// job asked to stop) comes out of next().
class DocumentXml {
public:
    DocumentXml(const std::deque<DocxDocument::Block>& blocks, bool landscape,
                core::Progress progress = {});
    ~DocumentXml();
    DocumentXml(const DocumentXml&) = delete;
    DocumentXml& operator=(const DocumentXml&) = delete;

    // The next piece; empty once the document has all been given.
    QByteArray next();
    // The whole document.
    QByteArray whole();

private:
    struct Rows;

    // Writes the next bit: the head, a block, or a table's head, batch or end.
    void step();
    // The table's head, a batch of its rows or its end, in turn; false once it has ended.
    bool table(const Table& t);
    void tableHead(const Table& t, size_t columns);
    void paragraph(const Paragraph& p);
    void fieldChar(std::string_view type);
    void mergeField(const MergeField& f);
    void picture(const InlinePicture& p);
    void pageBreak();
    void section();

    const std::deque<DocxDocument::Block>& blocks_;
    const bool landscape_;
    const core::Progress progress_;
    XmlOut x_;
    bool started_ = false;
    bool ended_ = false;
    size_t block_ = 0;
    long long pictures_ = 0;
    std::unique_ptr<Rows> rows_; // the table under way
};

} // namespace office
