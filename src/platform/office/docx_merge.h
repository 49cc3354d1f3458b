#pragma once

#include "platform/core/job.h"
#include "platform/office/zip_reader.h"

#include <QStringList>
#include <cstddef>
#include <functional>
#include <vector>

// The mail merge done by the program itself: a main document's MERGEFIELD fields are filled
// once per data row and the letters written as one .docx.
namespace office {

inline const QString kLettersStage = QStringLiteral("Przygotowanie listów");

// The rows of a merge, made one at a time as they are written: `count` rows, row `r` put by
// `row(r, values)` into `values`, one per column. It is called on several threads at once,
// each with rows and values of its own.
struct MergeRows {
    std::size_t count = 0;
    std::function<void(std::size_t r, std::vector<QString>& values)> row;
};

class MergeDocument {
public:
    // Reads a .docx main document. Throws UserError naming the file when it cannot be read.
    static MergeDocument open(const QString& path);

    // The names of the merge fields of the body, in the order met, each once (as written).
    QStringList fieldNames() const;

    // One letter per row, a page break between letters, written to `path` (through a temporary
    // name). A field whose name equals a column's, without regard to case, shows the row's
    // value in the formatting of its result; any other field is left as it is. The letters
    // are made as the package is written, a few thousand at a time, so memory does not grow
    // with their count. They are counted to `progress` (kLettersStage); when it is asked to
    // stop, the letters end there and `path` is left as it was (core::JobCancelled).
    void saveLetters(const QStringList& columns, const MergeRows& rows, const QString& path,
                     const core::Progress& progress = {}) const;

    // The main document unchanged but connected, as a form-letter merge, to the CSV file as its
    // data source, written to `path`.
    void saveWithDataSource(const QString& path, const QString& csvPath) const;

private:
    QString path_;
    ZipParts parts_;
};

// The field name of a MERGEFIELD instruction ("MERGEFIELD Nazwisko \* MERGEFORMAT", the name
// possibly quoted), empty for any other field.
QString mergeFieldName(QStringView instruction);

// Writes the rows as the CSV file of a merge's data source to `path` (through a temporary
// name): the column names as heading, fields separated by commas and quoted when they hold a
// comma, a quote or a line end; UTF-8 with its byte-order mark, lines ending with CR LF.
// Throws UserError naming the file when it cannot be written.
void writeMergeCsv(const QString& path, const QStringList& columns, const MergeRows& rows);

} // namespace office
