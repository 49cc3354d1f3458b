#include "listings/written_files.h"

#include "listings/listing_outputs.h"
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
    // The program folder's tables, the form letter and its rows, and the files the outputs of
    // the list write into each folder.
    QStringList programFiles =
        tableFiles(QStringList{startup::kSciezkaTable, kDaneEx, kSzablon} + dictionaryNames()) +
        QStringList{kFormLetterFile, kMergeSourceFile};
    QStringList documents;
    for (const ListingOutput& output : listingOutputs()) {
        if (output.file)
            (output.file->folder == OutputFolder::Program ? programFiles : documents)
                .append(output.file->name);
    }
    folders.push_back({program.mypath, programFiles});
    folders.push_back({ui::outputFolder(), documents});
    return folders;
}

} // namespace listings
