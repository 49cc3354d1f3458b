#include "listings/written_files.h"

#include "listings/listing_files.h"
#include "listings/mail_merge.h"
#include "listings/program_tables.h"
#include "listings/working_copy.h"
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
    folders.push_back(
        {program.mypath,
         tableFiles(QStringList{startup::kSciezkaTable, kDaneEx, kSzablon} + dictionaryNames()) +
             QStringList{kPlainSheetFile, kFormLetterFile, kMergeSourceFile}});
    folders.push_back({ui::outputFolder(), {kFormattedSheetFile, kWordTableFile}});
    return folders;
}

} // namespace listings
