/*
 * Turns a listing into a Word mail merge that leaves a main document, the letters and a CSV of the
 * rows. korespondencja takes the document choice, writes the working copy and then calls
 * mailMerge. There mergeFiles settles the paths and checkMergeTargets refuses bad ones before the
 * merge writes any of its files. A job then writes the letters, the CSV and the main document's
 * link to that CSV, in this order. mergeFields and mergeRows are tied by column order: each
 * non-empty second name becomes one more column after the listing's own, repeating the values of
 * the column it belongs to.
 */
#include "listings/mail_merge.h"

#include "data/output_target.h"
#include "listings/listing_files.h"
#include "listings/word_table.h"
#include "listings/working_copy.h"
#include "platform/core/documents_folder.h"
#include "platform/core/kept_file.h"
#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/core/word_conversion.h"
#include "platform/office/docx_merge.h"
#include "platform/office/docx_writer.h"
#include "platform/ui/open_for_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <memory>

namespace listings {

namespace {

// Goes by the ending alone: "List.DOC" counts as old, while "list.docx" does not, as its last four
// characters are "docx".
bool isOldWordDocument(const QString& path) {
    return path.endsWith(QLatin1String(".doc"), Qt::CaseInsensitive);
}

const QString kConversionStatus =
    QStringLiteral("Trwa przekształcanie dokumentu .doc w programie LibreOffice.......... proszę "
                   "czekać..........");

} // namespace

// All names are entered in `taken` before the first description is looked at, so a description
// cannot claim the name of a later column either. Names NAZWA and ADRES with the descriptions
// "Adres" and "Adres firmy" give NAZWA no second name and ADRES the second name "Adresfirmy".
MergeFields mergeFields(const QStringList& names, const QStringList& descriptions) {
    MergeFields fields;
    QSet<QString> taken;
    for (const QString& name : names)
        taken.insert(name.toCaseFolded());
    for (qsizetype c = 0; c < names.size(); ++c) {
        // A list of descriptions shorter than the names is allowed: value() gives an empty string
        // past its end, so that column has no second name.
        QString second = descriptions.value(c);
        second.remove(QRegularExpression(QStringLiteral("\\s")));
        // One name, one column: a second name another field already answers to is not given.
        if (taken.contains(second.toCaseFolded()))
            second.clear();
        // Of two columns with the same description, only the first gets it as a second name,
        // because it is recorded here before the next column is tried.
        if (!second.isEmpty())
            taken.insert(second.toCaseFolded());
        fields.push_back({names[c], second});
    }
    return fields;
}

// The returned function keeps a reference to `result` but its own copies of `types` and `seconds`,
// so the table must outlive every use of the rows.
office::MergeRows mergeRows(const table::WorkTable& result, const QString& types,
                            const std::vector<int>& seconds) {
    // The visible rows are listed once, and copies of the function share that list. The index `i`
    // counts within it: with rows 0, 2 and 5 visible, i = 1 reads table row 2.
    auto visible = std::make_shared<const std::vector<int>>(result.visibleRows());
    const int columns = result.columnCount();
    return {visible->size(), [&result, types, seconds, visible,
                              columns](std::size_t i, std::vector<QString>& values) {
                const int r = (*visible)[i];
                values.resize(static_cast<std::size_t>(columns) + seconds.size());
                for (int c = 0; c < columns; ++c) {
                    // Columns beyond the end of `types` are formatted with a blank type.
                    const QChar type = c < types.size() ? types[c] : QChar(u' ');
                    values[static_cast<std::size_t>(c)] =
                        wordText(result.column(c), result.value(r, c), type, QString());
                }
                // Runs after the loop above because it copies texts already made there. With 3
                // columns and `seconds` {0, 2} there are 5 values: values[3] repeats values[0] and
                // values[4] repeats values[2]. A column number out of range, a negative one
                // included, gives an empty text.
                for (std::size_t k = 0; k < seconds.size(); ++k) {
                    const auto c = static_cast<std::size_t>(seconds[k]);
                    values[static_cast<std::size_t>(columns) + k] =
                        c < static_cast<std::size_t>(columns) ? values[c] : QString();
                }
            }};
}

MergeFiles mergeFiles(const data::Program& program, const QString& lettersPath,
                      const QString& rtyt) {
    MergeFiles files;
    files.letters = lettersPath.isEmpty() ? newListingFile(rtyt, kDocumentExtension, kLettersName)
                                          : QFileInfo(lettersPath).absoluteFilePath();
    // A relative `docnaz` is resolved against the current directory, so the later steps work with
    // a full path.
    if (program.docwyb == kExistingDocument) {
        files.mainDocument = QFileInfo(program.docnaz.trimmed()).absoluteFilePath();
    } else if (!lettersPath.isEmpty()) {
        // completeBaseName drops only the last suffix: letters written to "oferta.2.docx" put the
        // form letter in "oferta.2 - list seryjny.docx".
        const QFileInfo letters(files.letters);
        files.mainDocument =
            letters.dir().absoluteFilePath(letters.completeBaseName() + QStringLiteral(" - ") +
                                           kFormLetterName + QStringLiteral(".docx"));
    } else {
        files.mainDocument = newListingFile(rtyt, kDocumentExtension, kFormLetterName);
    }
    // From here on a non-empty `original` is the sign that a conversion is needed;
    // checkMergeTargets and mailMerge test nothing else for it. The .doc path moves there, and
    // `mainDocument` becomes the .docx to be made, so "umowa.doc" is merged through
    // "umowa_konwersja.docx".
    if (program.docwyb == kExistingDocument && isOldWordDocument(files.mainDocument)) {
        files.original = files.mainDocument;
        const QFileInfo original(files.original);
        const QString converted = original.completeBaseName() + QStringLiteral("_konwersja");
        if (QFileInfo(original.absolutePath()).isWritable())
            files.mainDocument =
                original.absoluteDir().absoluteFilePath(converted + QStringLiteral(".docx"));
        else if (!lettersPath.isEmpty())
            files.mainDocument = QFileInfo(files.letters)
                                     .absoluteDir()
                                     .absoluteFilePath(converted + QStringLiteral(".docx"));
        else
            files.mainDocument =
                core::newKeptFile(core::keptFilesFolder(), converted, kDocumentExtension);
    }
    files.dataSource = QDir(ui::outputFolder()).absoluteFilePath(kMergeSourceFile);
    return files;
}

void checkMergeTargets(const MergeFiles& files, const data::Program& program) {
    if (!files.original.isEmpty() && core::findSoffice().isEmpty())
        throw UserError(QStringLiteral("Dokument %1 jest zapisany w starym formacie programu Word "
                                       "(.doc). Zapisz go w programie Word jako dokument .docx i "
                                       "wybierz plik .docx.\t")
                            .arg(QDir::toNativeSeparators(files.original)));
    // `original` is not among the targets, since the merge only reads it.
    for (const QString& target : {files.dataSource, files.letters, files.mainDocument})
        data::checkOutputTarget(target, program);
    // The letters replace the file they are written to: never the user's letter itself, nor
    // the rows it is connected to, under any name (a hard link is the same file).
    if (core::sameFile(files.letters, files.mainDocument))
        throw UserError(core::cannotWriteMessage(
            files.letters, QStringLiteral("to jest dokument główny korespondencji %1")
                               .arg(QDir::toNativeSeparators(files.mainDocument))));
    // The CSV is written after the letters, so with one file for both it would overwrite them.
    if (core::sameFile(files.letters, files.dataSource))
        throw UserError(core::cannotWriteMessage(
            files.letters, QStringLiteral("to jest plik danych korespondencji %1")
                               .arg(QDir::toNativeSeparators(files.dataSource))));
}

// Returns no value only when the job was stopped; refusals and failures come as exceptions.
// `names` must have one entry per column of `result`.
std::optional<MergeFiles> mailMerge(const table::WorkTable& result, const QStringList& names,
                                    const ListingColumns& columns, const data::Program& program,
                                    ui::Dialogs& dialogs, ui::FileOpener* opener,
                                    const QString& lettersPath, const QString& rtyt) {
    const bool existing = program.docwyb == kExistingDocument;
    const MergeFiles files = mergeFiles(program, lettersPath, rtyt);
    checkMergeTargets(files, program);
    // Done only after the checks, so a refused merge creates no folder.
    QDir().mkpath(QFileInfo(files.dataSource).absolutePath());
    // A main document this merge makes (a new form letter, a conversion) is removed again when
    // "Anuluj" stops it; the user's own is written only once the letters are.
    const bool mainIsNew = !QFileInfo::exists(files.mainDocument);

    QStringList unknown;
    // Off the window's thread: the work reads the result and the names, which the window
    // leaves alone until it has ended, and fills `unknown` for the message after it.
    const QString status = files.original.isEmpty() ? kWordStatus : kConversionStatus;
    const bool done = ui::runWorkUnderStatus(dialogs, status, [&](const core::Progress& progress) {
        if (!files.original.isEmpty()) {
            progress.step(kConversionStatus);
            core::convertToDocx(core::findSoffice(), files.original, files.mainDocument);
        }
        progress.step(kWordStatus);
        if (!existing) {
            // One paragraph per column, such as "Miasto: " followed by the field. The column's
            // name stands in where the list of descriptions is too short.
            office::DocxDocument letter;
            for (int c = 0; c < names.size(); ++c)
                letter.addParagraph()
                    .text(columns.descriptions.value(c, names[c]) + QStringLiteral(": "))
                    .field(names[c]);
            letter.save(files.mainDocument);
        }
        // A new, a converted and an existing letter all continue from the file on disk, so the
        // first two must be saved before this point.
        const office::MergeDocument document = office::MergeDocument::open(files.mainDocument);
        // The second names are columns of their own after the first ones, holding the same
        // values, so that the letters here and Word's own merge over the data source know
        // both.
        QStringList all = names;
        std::vector<int> seconds; // the column of each second name
        const MergeFields fields = mergeFields(names, columns.descriptions);
        // `all` and `seconds` grow together, so the k-th second name stands at names.size() + k,
        // just where mergeRows puts its values.
        for (size_t c = 0; c < fields.size(); ++c) {
            if (!fields[c].second.isEmpty()) {
                all.append(fields[c].second);
                seconds.push_back(static_cast<int>(c));
            }
        }
        // Field names are compared without regard to letter case. An unknown one does not stop the
        // merge; it is only collected for the message.
        for (const QString& field : document.fieldNames()) {
            const bool known = std::any_of(all.begin(), all.end(), [&](const QString& n) {
                return n.compare(field, Qt::CaseInsensitive) == 0;
            });
            if (!known)
                unknown.append(field);
        }
        // The same rows serve the letters and the CSV, so both show identical texts.
        const office::MergeRows rows = mergeRows(result, columns.types, seconds);
        document.saveLetters(all, rows, files.letters, progress);
        // The rest goes to its end: letters without their data source would be no merge
        // the user can repeat in Word.
        progress.check();
        office::writeMergeCsv(files.dataSource, all, rows);
        // Comes last so that the CSV the document is connected to already exists.
        document.saveWithDataSource(files.mainDocument, files.dataSource);
    });
    if (!done) {
        if (mainIsNew)
            QFile::remove(files.mainDocument);
        return std::nullopt;
    }
    if (!files.original.isEmpty())
        dialogs.message(
            {QStringLiteral("Dokument %1 w starym formacie programu Word (.doc) przekształcono "
                            "w programie LibreOffice na dokument %2 i w nim przygotowano "
                            "korespondencję. Plik .doc pozostał bez zmian; dokument .docx "
                            "powstaje od nowa przy każdej korespondencji z pliku .doc.\t")
                 .arg(QDir::toNativeSeparators(files.original),
                      QDir::toNativeSeparators(files.mainDocument)),
             QStringLiteral("Korespondencja"), ui::Icon::Information, ui::Buttons::Ok, 0});
    if (!unknown.isEmpty())
        dialogs.message({QStringLiteral("Pola korespondencji, których nie ma w zestawieniu: %1. "
                                        "Pozostały w listach bez zmian.\t")
                             .arg(unknown.join(QStringLiteral(", "))),
                         QStringLiteral("Uwaga"), ui::Icon::Exclamation, ui::Buttons::Ok, 0});
    // Without an opener the files are still written and returned, but nothing is opened.
    if (opener)
        ui::openForUser(files.letters, *opener, dialogs);
    return files;
}

void korespondencja(const ListingData& listing, const QStringList& names, data::Program& program,
                    ui::Dialogs& dialogs, ui::FileOpener* opener, const DocumentChoice& choose,
                    const QString& lettersPath) {
    // Must come first, as the choice fills `docwyb` and `docnaz`, which the merge reads. With an
    // empty `choose` the values already in `program` hold.
    if (choose)
        choose(program, mergeFields(names, listing.columns.descriptions));
    // The working copy is made whatever the choice, off the window's thread like the merge.
    const QString xdane = program.xdane;
    // The check after the copy notices a stop asked for while it was being written; the job then
    // counts as stopped and the merge is not started.
    if (!ui::runWork(dialogs, [&](const core::Progress& progress) {
            progress.step(kWorkingCopyStatus);
            makeWorkingCopy(listing.result, names, xdane);
            progress.check();
        }))
        return;
    if (program.docwyb == kCancelled)
        return;
    mailMerge(listing.result, names, listing.columns, program, dialogs, opener, lettersPath,
              listing.rtyt);
}

} // namespace listings
