#pragma once

#include "listings/listing_outputs.h"
#include "listings/output_delivery.h"
#include "listings/run.h"
#include "platform/table/code_page.h"

#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace listings {

// A saved template run without the window, as ridarud-cli asks for it.
struct TemplateRun {
    QString program; // empty: ridarud's program folder (startup::programFolder)
    QString dane;    // empty: the folder stored in sciezka
    std::optional<table::CodePage> stronaKodowa; // empty: the one stored with the data folder
    QString szablon;
    std::optional<QString> tytul;
    QStringList sortuj;
    OutputKind output = OutputKind::Csv;
    QString plik;     // empty: standard output (CSV only)
    QString dokument; // the main document of the mail merge; empty: a new form letter
};

// Runs the template into the output: the program and data folders found, what an earlier write
// cut short cleared, the target refused before any work when it is a table, a link or the
// merge's own document, the code pages said, the template found by its name (the first of two
// alike), the title and sort entries of the request, then the run with its messages on
// `messages`. CSV goes out as the rows come (CsvStream); any other output as the list delivers
// it, the printed report through `printReport` (painted by the caller, which has the fonts).
// Throws UserError for a file that cannot be read or written.
RunStatus runTemplate(const TemplateRun& request,
                      std::function<void(ListingState&, const data::Program&)> printReport,
                      std::FILE* messages);

} // namespace listings
