#pragma once

#include "platform/office/zip_reader.h"

#include <QStringList>
#include <vector>

// The mail merge done by the program itself: a main document's MERGEFIELD fields are filled
// once per data row and the letters written as one .docx.
namespace office {

class MergeDocument {
public:
    // Reads a .docx main document. Throws UserError naming the file when it cannot be read.
    static MergeDocument open(const QString& path);

    // The names of the merge fields of the body, in the order met, each once (as written).
    QStringList fieldNames() const;

    // One letter per row, a page break between letters, written to `path` (through a temporary
    // name). A field whose name equals a column's, without regard to case, shows the row's
    // value in the formatting of its result; any other field is left as it is.
    void saveLetters(const QStringList& columns, const std::vector<QStringList>& rows,
                     const QString& path) const;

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

// The rows as the CSV file of a merge's data source: the column names as heading, fields
// separated by commas and quoted when they hold a comma, a quote or a line end; UTF-8 with its
// byte-order mark, lines ending with CR LF.
QByteArray mergeCsv(const QStringList& columns, const std::vector<QStringList>& rows);

} // namespace office
