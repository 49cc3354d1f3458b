#pragma once

#include "data/program.h"
#include "listings/listing_outputs.h"
#include "listings/listing_sheets.h"
#include "platform/table/work_table.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_opener.h"

#include <functional>
#include <vector>

namespace listings {

inline const QString kFormLetterFile = QStringLiteral("korespondencja.docx");
inline const QString kMergeSourceFile = QStringLiteral("yy.csv");

// `docwyb` of the document choice.
enum Docwyb { kExistingDocument = 1, kNewDocument = 0, kCancelled = 3 };

// A merge field of the listing: the working copy's column name, and the column's description
// without its blanks (Polish letters kept), which a letter may use as a second name of the same
// field. The second name is empty where it reads as the first (letter case aside) or as
// another field's name.
struct MergeField {
    QString name;
    QString second;
};
using MergeFields = std::vector<MergeField>;
MergeFields mergeFields(const QStringList& names, const QStringList& descriptions);

// The rows' values as the letters show them, by the columns' types (empty dates empty).
std::vector<QStringList> mergeRows(const table::WorkTable& result, const QString& types);

struct MergeFiles {
    QString mainDocument; // the form letter, connected to the data source
    QString original;     // the old Word document (.doc) the form letter is converted from
    QString dataSource;   // the rows as CSV beside it
    QString letters;      // one letter per row
};

// The files of a mail merge by the document choice (`docwyb`, `docnaz`): the main document,
// `yy.csv` beside it and the letters (`lettersPath`, or "<name>_listy.docx" beside it). An old
// Word document "<name>.doc" is merged through its conversion "<name>_konwersja.docx": beside
// it where its folder can be written, so that the user finds the letter where the old one is,
// else in the program folder, which the new form letter uses too and which outlives a
// temporary folder.

MergeFiles mergeFiles(const data::Program& program, const QString& lettersPath = {});

// Refuses, with a message naming the file, a merge whose main document is an old .doc where
// LibreOffice is not installed to convert it, whose
// files would be written through a link, over a FIFO, a folder or a table, or whose letters
// would replace the main document or its data source (the same file under any name).
void checkMergeTargets(const MergeFiles& files, const data::Program& program);

// The mail merge of the listing into the main document of the choice (`docwyb` 1: the
// existing .docx `docnaz`; 0: a new form letter `korespondencja.docx` in the program folder
// with one line per column). The merge field names are `names`, one per result column, and the
// second names of mergeFields(names, the columns' descriptions). The
// main document keeps its fields and gets the rows as `yy.csv` beside it as its data source;
// the letters (beside it as "<name>_listy.docx" unless `lettersPath` is given) are written and
// opened. Fields naming no column stay visible and are listed in one message. An old .doc is
// converted by LibreOffice first (the .doc itself is never written) and a message says where
// the converted letter is. Throws UserError for an old .doc without LibreOffice, for a failed
// conversion and for a file that cannot be read or written.
MergeFiles mailMerge(const table::WorkTable& result, const QStringList& names,
                     const ListingColumns& columns, const data::Program& program,
                     ui::Dialogs& dialogs, ui::FileOpener* opener, const QString& lettersPath = {});

// The document choice `wybdoc`: sets `docwyb` and `docnaz`; it shows the fields a letter may
// use.
using DocumentChoice = std::function<void(data::Program&, const MergeFields&)>;

// "Korespondencja Word": the document choice, the working copy `yy` of the listing in the data
// folder (its columns named `names`, which are the merge fields: the descriptions without
// blanks in a run, the result's own names from the preview), then the merge unless the choice
// was cancelled.
void korespondencja(const ListingData& listing, const QStringList& names, data::Program& program,
                    ui::Dialogs& dialogs, ui::FileOpener* opener, const DocumentChoice& choose,
                    const QString& lettersPath = {});

} // namespace listings
