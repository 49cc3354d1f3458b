// ridarud-cli: runs a saved listing template of ridarud and writes the listing as CSV, as the
// printed report in PDF, as the formatted or plain sheet, the Word table or the mail merge.

#include "cli_options.h"
#include "data/agency_tables.h"
#include "data/code_pages.h"
#include "data/output_target.h"
#include "listings/csv_export.h"
#include "listings/listing_files.h"
#include "listings/mail_merge.h"
#include "listings/printed_report.h"
#include "listings/run.h"
#include "listings/szablon.h"
#include "listings/written_files.h"
#include "platform/core/in_order.h"
#include "platform/core/one_after_another.h"
#include "platform/core/safe_file.h"
#include "platform/core/system_error.h"
#include "platform/report/quick_report.h"
#include "platform/table/free_memory.h"
#include "platform/table/table_error.h"
#include "platform/ui/console_dialogs.h"
#include "startup/program_folder.h"
#include "startup/sciezka.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

namespace {

constexpr int kRefused = 2;
constexpr int kFailed = 1;
// CSV batches turned into text at once: the text of a batch takes longer than the query
// takes to make the next.
constexpr std::size_t kCsvThreads = 6;
constexpr qint64 kWritebackStep = 64 << 20;
constexpr std::size_t kWritesWaiting = 8;

void say(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

// The document choice of the mail merge: --dokument, or a new form letter.
void chooseDocument(const CliOptions& o, data::Program& program) {
    program.docwyb = o.dokument.isEmpty() ? listings::kNewDocument : listings::kExistingDocument;
    program.docnaz = o.dokument;
}

int runCli(const CliOptions& o) {
    data::Program program;
    program.mypath =
        o.program.isEmpty() ? startup::programFolder(QStringLiteral("ridarud")) : o.program;
    program.xdane = o.dane.isEmpty() ? startup::readXdane(program.mypath) : o.dane.trimmed();
    if (program.xdane.isEmpty()) {
        say(QStringLiteral("Brak ścieżki do danych: podaj --dane albo zapisz ją w tabeli "
                           "SCIEZKA folderu programu %1.")
                .arg(program.mypath));
        return kRefused;
    }

    // What a write of an earlier run cut short (a kill, a power cut) left in our folders.
    core::removeStaleTemporaries(listings::writtenFolders(program));
    // Before the run, so that nothing is computed for an output that would be refused: never a
    // table of the data folder or of the program folder, never through a link, never the
    // merge's own main document.
    data::checkOutputTarget(o.plik, program);
    if (o.wyjscie == QLatin1String("korespondencja")) {
        data::Program chosen = program;
        chooseDocument(o, chosen);
        listings::checkMergeTargets(listings::mergeFiles(chosen, o.plik), chosen);
    }
    program.stronaKodowa =
        o.stronaKodowa ? o.stronaKodowa : startup::storedCodePageFor(program.mypath, program.xdane);
    for (const QString& notice : data::codePageNotices(program.xdane, program.stronaKodowa))
        say(notice);

    listings::Szablon szablon(program.mypath);
    std::optional<listings::TemplateRow> chosen;
    for (auto& row : szablon.rows()) {
        if (row.tytul.trimmed() == o.szablon.trimmed()) {
            chosen = row;
            break; // two templates may share a name: the first in the picker's order
        }
    }
    if (!chosen) {
        say(QStringLiteral("Brak szablonu zestawienia: %1").arg(o.szablon.trimmed()));
        return kRefused;
    }
    if (chosen->damaged()) {
        say(QStringLiteral("Szablonu zestawienia \"%1\" nie można odczytać: %2")
                .arg(chosen->tytul.trimmed(), chosen->damage));
        return kFailed;
    }

    listings::ListingState state(
        listings::DaneEx::load(program.mypath, program.environment->sharedCollation()));
    state.pickTemplate(*chosen);
    if (o.tytul)
        state.title = *o.tytul;
    for (const QString& opis : o.sortuj) {
        if (!state.addSortEntry(opis)) {
            say(QStringLiteral("Nieznane pole sortowania: %1").arg(opis));
            return kRefused;
        }
    }

    ui::ConsoleDialogs dialogs(stderr);
    bool written = true;
    QString writeError;
    auto output = [&](listings::ListingState& s) {
        static const std::map<QString, listings::ListingFile> files = {
            {QStringLiteral("xlsx"), listings::ListingFile::FormattedSheet},
            {QStringLiteral("xlsx-prosty"), listings::ListingFile::PlainSheet},
            {QStringLiteral("docx"), listings::ListingFile::WordTable}};
        if (auto file = files.find(o.wyjscie); file != files.end()) {
            listings::writeListingFile(file->second, listings::listingOf(s), o.plik, dialogs);
        } else if (o.wyjscie == QLatin1String("korespondencja")) {
            listings::korespondencja(
                s, program, dialogs, nullptr, [&](data::Program& p) { chooseDocument(o, p); },
                o.plik);
        } else if (o.wyjscie == QLatin1String("pdf")) {
            report::QuickReport quick =
                report::QuickReport::fromTable(listings::printedReportTable(s, program.xdane));
            written = quick.writePdf(o.plik, &writeError);
        }
    };
    // CSV is written as the rows come, a batch at a time, so a large listing is never held
    // whole in memory nor as one text.
    std::optional<core::SafeFile> file;
    qint64 unsent = 0; // bytes written since the disk was last told to take them
    auto writeNow = [&](const QByteArray& bytes) {
        if (file) {
            file->device().write(bytes); // a failed write shows in commit()
            // The disk takes a large listing while the rest is made, not all at the commit.
            if ((unsent += bytes.size()) >= kWritebackStep) {
                file->startWriteback();
                unsent = 0;
            }
        } else if (written) {
            written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()),
                                  stdout) == static_cast<size_t>(bytes.size());
        }
    };
    // The bytes go out on a thread of their own while the listing makes the next.
    core::OneAfterAnother writer(kWritesWaiting);
    auto write = [&](const QByteArray& bytes) {
        writer.add([&writeNow, bytes] { writeNow(bytes); });
    };
    // A listing in its query's order comes as CSV lines; a sorted one as a batch of rows,
    // turned into text on another thread while the query makes the next. The texts are
    // written here, in order.
    core::InOrder<QByteArray> formatted(kCsvThreads, [&](QByteArray& text) { write(text); });
    const listings::RowStream csv{[&](listings::ListingState& s) {
                                      if (!o.plik.isEmpty())
                                          file.emplace(o.plik);
                                      write(listings::listingCsvHeading(s.szkielet));
                                  },
                                  [&](const table::WorkTable& rows) {
                                      formatted.add([batch = table::WorkTable(rows)] {
                                          QByteArray text;
                                          listings::appendListingCsvRows(text, batch);
                                          return text;
                                      });
                                  },
                                  write};
    const bool streamed = o.wyjscie == QLatin1String("csv");
    const listings::RunStatus status =
        streamed ? listings::runStreamed(state, program, dialogs, csv)
                 : listings::run(state, program, dialogs,
                                 listings::ChosenOutput{listings::outputNamed(o.wyjscie).value_or(
                                                            listings::OutputKind::Csv),
                                                        listings::ChoosingIn::CommandLine, output});
    formatted.finish();
    writer.finish();
    if (streamed && status == listings::RunStatus::Done) {
        if (file) {
            file->commit();
        } else {
            written = written && std::fflush(stdout) == 0;
            if (!written)
                writeError = QStringLiteral("Nie można zapisać pliku %1.").arg(o.plik);
        }
    }
    switch (status) {
    case listings::RunStatus::Done:
        break;
    case listings::RunStatus::Refused:
        return kRefused;
    case listings::RunStatus::Failed:
        return kFailed;
    }
    if (!written) {
        say(writeError);
        return kFailed;
    }
    return 0;
}

// Qt's own notices (a missing runtime folder of the offscreen platform and the like) are no
// concern of a script reading our standard error; faults still show.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        say(message);
}

} // namespace

int main(int argc, char** argv) {
    table::mapLargeBlocksOnTheirOwn();
    qInstallMessageHandler(quietMessages);
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QString error;
    auto options = parseCli(args, error);
    if (!options) {
        say(error);
        std::fputs(kUsage, stderr);
        return kRefused;
    }
    if (options->help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // The PDF is painted with fonts, which need the GUI layer, never a window.
    std::unique_ptr<QCoreApplication> app;
    if (options->wyjscie == QLatin1String("pdf")) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    try {
        return runCli(*options);
    } catch (const UserError& e) {
        say(e.message());
        return kFailed;
    } catch (const std::exception& e) { // memory and the like: never the library's English
        say(core::exceptionText(e));
        return kFailed;
    }
}
