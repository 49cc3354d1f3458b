#pragma once

#include "data/program.h"
#include "listings/listing_outputs.h"
#include "listings/listing_sheets.h"
#include "platform/office/docx_merge.h"
#include "platform/table/work_table.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_opener.h"

#include <functional>
#include <optional>
#include <vector>

namespace listings {

// The merge's rows, a working file of the temporary folder.
inline const QString kMergeSourceFile = QStringLiteral("yy.csv");
// What follows the listing's title in the names of a new form letter and of the letters.
inline const QString kFormLetterName = QStringLiteral("list seryjny");
inline const QString kLettersName = QStringLiteral("listy");
// The step of the job writing the merge's working copy.
inline const QString kWorkingCopyStatus =
    QStringLiteral("Trwa zapis kopii roboczej YY.......... proszę czekać..........");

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

// The rows' values as the letters show them, by the columns' types (empty dates empty), made
// as they are asked for; after them again the values of the columns `seconds` (those of the
// second names). The result must stay unchanged while they are.
office::MergeRows mergeRows(const table::WorkTable& result, const QString& types,
                            const std::vector<int>& seconds = {});

struct MergeFiles {
    QString mainDocument; // the form letter, connected to the data source
    QString original;     // the old Word document (.doc) the form letter is converted from
    QString dataSource;   // the rows as CSV
    QString letters;      // one letter per row
};

// The files of a mail merge by the document choice (`docwyb`, `docnaz`) of the listing titled
// `rtyt`: the main document (`docnaz`, or a new form letter), `yy.csv` in the temporary folder
// and the letters. With `lettersPath` (ridarud-cli's --plik) the letters go there and a new
// form letter beside them as "<letters' name> - list seryjny.docx"; without it both are new
// files of the listing in the kept files' folder ("<title> - listy 2027-01-04 14.05.docx").
// An old Word document "<name>.doc" is merged through its conversion "<name>_konwersja.docx":
// beside it where its folder can be written, so that the user finds the letter where the old
// one is, else beside the letters of `lettersPath`, else as a new file of the kept files'
// folder ("<name>_konwersja <time>.docx").
MergeFiles mergeFiles(const data::Program& program, const QString& lettersPath = {},
                      const QString& rtyt = {});

// Refuses, with a message naming the file, a merge whose main document is an old .doc where
// LibreOffice is not installed to convert it, whose
// files would be written through a link, over a FIFO, a folder or a table, or whose letters
// would replace the main document or its data source (the same file under any name).
void checkMergeTargets(const MergeFiles& files, const data::Program& program);

// The mail merge of the listing titled `rtyt` into the main document of the choice (`docwyb`
// 1: the existing .docx `docnaz`; 0: a new form letter with one line per column), its files
// as mergeFiles names them. The merge field names are `names`, one per result column, and the
// second names of mergeFields(names, the columns' descriptions). The main document keeps its
// fields and gets the rows, `yy.csv`, as its data source; the letters are written and opened.
// Fields naming no column stay visible and are listed in one message. An old .doc is
// converted by LibreOffice first (the .doc itself is never written) and a message says where
// the converted letter is. Throws UserError for an old .doc without LibreOffice, for a failed
// conversion and for a file that cannot be read or written. The work runs off the window's
// thread as a job of the dialogs, the letters counted; nothing when "Anuluj" stopped it: no
// letters then, the main document and the data source as they were, a new form letter
// removed. The messages come after the work, on the calling thread.
std::optional<MergeFiles> mailMerge(const table::WorkTable& result, const QStringList& names,
                                    const ListingColumns& columns, const data::Program& program,
                                    ui::Dialogs& dialogs, ui::FileOpener* opener,
                                    const QString& lettersPath = {}, const QString& rtyt = {});

// The document choice `wybdoc`: sets `docwyb` and `docnaz`; it shows the fields a letter may
// use.
using DocumentChoice = std::function<void(data::Program&, const MergeFields&)>;

// "Korespondencja Word": the document choice, the working copy `yy` of the listing in the data
// folder (its columns named `names`, which are the merge fields: the descriptions without
// blanks in a run, the result's own names from the preview), then the merge unless the choice
// was cancelled. The copy is written off the window's thread as a job of the dialogs; after
// "Anuluj" there (the copy is whole, replaced or not) no merge follows.
void korespondencja(const ListingData& listing, const QStringList& names, data::Program& program,
                    ui::Dialogs& dialogs, ui::FileOpener* opener, const DocumentChoice& choose,
                    const QString& lettersPath = {});

} // namespace listings
