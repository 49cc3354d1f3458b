#include "listings/template_run.h"

#include "data/code_pages.h"
#include "data/output_target.h"
#include "listings/csv_stream.h"
#include "listings/mail_merge.h"
#include "listings/szablon.h"
#include "listings/written_files.h"
#include "platform/ui/console_dialogs.h"
#include "startup/program_folder.h"
#include "startup/sciezka.h"

namespace listings {

namespace {

void say(std::FILE* messages, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), messages);
    std::fputc('\n', messages);
}

// The document choice of the mail merge: --dokument, or a new form letter.
void chooseDocument(const TemplateRun& request, data::Program& program) {
    program.docwyb = request.dokument.isEmpty() ? kNewDocument : kExistingDocument;
    program.docnaz = request.dokument;
}

} // namespace

RunStatus runTemplate(const TemplateRun& request,
                      std::function<void(ListingState&, const data::Program&)> printReport,
                      std::FILE* messages) {
    data::Program program;
    program.mypath = request.program.isEmpty() ? startup::programFolder(QStringLiteral("ridarud"))
                                               : request.program;
    program.xdane =
        request.dane.isEmpty() ? startup::readXdane(program.mypath) : request.dane.trimmed();
    if (program.xdane.isEmpty()) {
        say(messages, QStringLiteral("Brak ścieżki do danych: podaj --dane albo zapisz ją w tabeli "
                                     "SCIEZKA folderu programu %1.")
                          .arg(program.mypath));
        return RunStatus::Refused;
    }

    // What a write of an earlier run cut short (a kill, a power cut) left in our folders.
    core::removeStaleTemporaries(writtenFolders(program));
    // Before the run, so that nothing is computed for an output that would be refused: never a
    // table of the data folder or of the program folder, never through a link, never the
    // merge's own main document.
    data::checkOutputTarget(request.plik, program);
    if (request.output == OutputKind::MailMerge) {
        data::Program chosen = program;
        chooseDocument(request, chosen);
        checkMergeTargets(mergeFiles(chosen, request.plik), chosen);
    }
    program.stronaKodowa = request.stronaKodowa
                               ? request.stronaKodowa
                               : startup::storedCodePageFor(program.mypath, program.xdane);
    for (const QString& notice : data::codePageNotices(program.xdane, program.stronaKodowa))
        say(messages, notice);

    Szablon szablon(program.mypath);
    std::optional<TemplateRow> chosen;
    for (auto& row : szablon.rows()) {
        if (row.tytul.trimmed() == request.szablon.trimmed()) {
            chosen = row;
            break; // two templates may share a name: the first in the picker's order
        }
    }
    if (!chosen) {
        say(messages,
            QStringLiteral("Brak szablonu zestawienia: %1").arg(request.szablon.trimmed()));
        return RunStatus::Refused;
    }
    if (chosen->damaged()) {
        say(messages, QStringLiteral("Szablonu zestawienia \"%1\" nie można odczytać: %2")
                          .arg(chosen->tytul.trimmed(), chosen->damage));
        return RunStatus::Failed;
    }

    ListingState state(DaneEx::load(program.mypath, program.environment->sharedCollation()));
    state.pickTemplate(*chosen);
    if (request.tytul)
        state.setTitle(*request.tytul);
    for (const QString& opis : request.sortuj) {
        if (!state.addSortEntry(opis)) {
            say(messages, QStringLiteral("Nieznane pole sortowania: %1").arg(opis));
            return RunStatus::Refused;
        }
    }

    ui::ConsoleDialogs dialogs(messages);
    if (request.output != OutputKind::Csv) {
        OutputHost host;
        host.path = request.plik;
        host.chooseDocument = [&](data::Program& p, const MergeFields&) {
            chooseDocument(request, p);
        };
        host.printReport = std::move(printReport);
        return run(
            state, program, dialogs,
            runOutput(request.output, ChoosingIn::CommandLine, program, dialogs, std::move(host)));
    }
    CsvStream csv(request.plik);
    const RunStatus status = runStreamed(state, program, dialogs, csv.rows());
    QString error;
    if (!csv.finish(status, error)) {
        say(messages, error);
        return RunStatus::Failed;
    }
    return status;
}

} // namespace listings
