#include "listings/written_files.h"

#include "listings/mail_merge.h"
#include "listings/program_tables.h"
#include "listings/working_copy.h"
#include "platform/core/documents_folder.h"
#include "platform/ui/open_for_user.h"
#include "startup/sciezka.h"

namespace listings {

namespace {

QStringList tableFiles(const QStringList& tables) {
    QStringList names;
    for (const QString& t : tables)
        names << t + QStringLiteral(".dbf") << t + QStringLiteral(".fpt");
    return names;
}

} // namespace

std::vector<core::WrittenFolder> writtenFolders(const data::Program& program) {
    std::vector<core::WrittenFolder> folders;
    if (!program.xdane.isEmpty())
        folders.push_back({program.xdane, tableFiles({kWorkingCopy})});
    // Our temporary files of any name go from each folder; the names are the files written
    // there under fixed names, now or by an earlier version (which left its temporary files
    // unmarked): the program's tables, and the sheets, the document and the form letter that
    // once lay in the program folder and the temporary folder.
    folders.push_back(
        {program.mypath,
         tableFiles(QStringList{startup::kSciezkaTable, kDaneEx, kSzablon} + dictionaryNames()) +
             QStringList{QStringLiteral("zeszyt1.xlsx"), QStringLiteral("korespondencja.docx"),
                         kMergeSourceFile}});
    folders.push_back({ui::outputFolder(),
                       {kMergeSourceFile, QStringLiteral("zestawienie.xlsx"),
                        QStringLiteral("zestawienie.docx")}});
    folders.push_back({core::keptFilesFolder(), {}});
    return folders;
}

} // namespace listings
