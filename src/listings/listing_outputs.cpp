/*
 * Builds the one table of outputs a listing can go to and answers questions from it: which names
 * and buttons exist, whether a listing fits, and what to say when it doesn't. Each entry pairs its
 * limits with either a file writer or a send function; the CSV entry has neither. The lookups walk
 * the same static table in its order, so the place of an entry decides the order of buttons, names
 * and suggestions. A size check goes through `fits`, and a refusal is then worded by `overLimit`
 * with the outputs that would take the listing.
 */
#include "listings/listing_outputs.h"

#include "listings/counted.h"
#include "listings/listing_files.h"
#include "listings/mail_merge.h"
#include "listings/output_delivery.h"
#include "listings/word_table.h"
#include "platform/office/xlsx_writer.h"

#include <QStringList>

namespace listings {

namespace {

// The three forms are the Polish ones for one, for a few and for many: 1 wiersz, 3 wiersze, 70
// wierszy.
QString rowsOf(std::int64_t n) {
    return counted(n, "wiersz", "wiersze", "wierszy");
}

// "kolumnę" is in the accusative because the count follows "ma" or "mieści" in the refusal.
QString columnsOf(std::int64_t n) {
    return counted(n, "kolumnę", "kolumny", "kolumn");
}

// "Zestawienie ma 70 kolumn; tabela dokumentu Word mieści najwyżej 63 kolumny." with the
// output's own rows or columns and what is left of the limit for the listing's.
QString overLimit(std::int64_t count, std::int64_t limit, int own, const QString& holder,
                  const QString& ownNote, QString (*nouns)(std::int64_t)) {
    QString text = QStringLiteral("Zestawienie ma %1; %2 mieści najwyżej %3")
                       .arg(nouns(count), holder, nouns(limit));
    // The limit counts the output's own rows or columns too, so what is left for the listing is
    // spelled out. A Word table holds 100000 rows with 1 of its own: the text gives 100000 "razem
    // z nagłówkiem", then 99999 for the listing. With nothing of its own the two numbers would be
    // equal, and the addition is left out.
    if (own > 0)
        text += QStringLiteral(" %1, czyli %2 zestawienia").arg(ownNote, nouns(limit - own));
    return text + QLatin1Char('.');
}

// The writers of the file outputs.
void writeFormattedSheet(const ListingData& l, const QString& path, const core::Progress& p) {
    // The sheet is built whole and then saved; both steps report to the same progress.
    formattedSheet(l.result, l.columns, l.rtyt, p).save(path, p);
}

void writePlainSheet(const ListingData& l, const QString& path, const core::Progress& p) {
    plainSheet(l.result, l.columns, p).save(path, p);
}

void writeWordTable(const ListingData& l, const QString& path, const core::Progress& p) {
    wordTable(l.result, l.columns, l.rtyt, p).save(path, p);
}

// The other outputs: what the host does itself, or the mail merge.
void sendMerge(const OutputJob& job) {
    korespondencja(job.listing, job.copyNames, job.program, job.dialogs, job.host.opener,
                   job.host.chooseDocument, job.host.path);
}

void sendPreview(const OutputJob& job) {
    // A host that sets no preview gets nothing: the call returns without a message.
    if (job.host.preview)
        job.host.preview(job.state);
}

void sendPrintedReport(const OutputJob& job) {
    if (job.host.printReport)
        job.host.printReport(job.state, job.program);
}

} // namespace

const std::vector<ListingOutput>& listingOutputs() {
    // Built on the first call and not changed afterwards, so references and pointers to its
    // entries stay valid until the program ends.
    static const std::vector<ListingOutput> outputs = [] {
        const QString sheet = QStringLiteral("arkusz Excela");
        const QString word = QStringLiteral("tabela dokumentu Word");
        const QString excel = QStringLiteral("EXCEL");
        const QString withHeading = QStringLiteral("razem z nagłówkiem");
        std::vector<ListingOutput> list;
        // The limits are given by position: rows, columns, own rows, own columns, the two holders,
        // the two notes. The 4 own rows are the title, the blank row, the heading and the totals;
        // the 1 own column is Lp. These numbers must follow what the sheet writer adds, or a
        // listing at the edge is accepted and doesn't fit.
        list.push_back({
            .kind = OutputKind::FormattedSheet,
            .name = QStringLiteral("xlsx"),
            .caption = QStringLiteral("EXCEL, arkusz sformatowany"),
            .option = excel,
            .help = QStringLiteral("arkusz sformatowany z sumami kolumn liczbowych"),
            .limits = {office::kSheetRows, office::kSheetColumns, 4, 1, sheet, sheet,
                       QStringLiteral("razem z tytułem, pustym wierszem, nagłówkiem i wierszem "
                                      "sum"),
                       QStringLiteral("razem z kolumną Lp")},
            .file = OutputFile{kSheetExtension, kExcelStatus, writeFormattedSheet},
        });
        // Shares its option text with the formatted sheet, so `windowOptions` gives one button for
        // both; the caption still tells them apart in refusals.
        list.push_back({
            .kind = OutputKind::PlainSheet,
            .name = QStringLiteral("xlsx-prosty"),
            .caption = QStringLiteral("EXCEL, arkusz niesformatowany"),
            .option = excel,
            .help = QStringLiteral("arkusz niesformatowany, wiersze tak, jak są zapisane"),
            .limits =
                {office::kSheetRows, office::kSheetColumns, 1, 0, sheet, sheet, withHeading, {}},
            .file = OutputFile{kSheetExtension, kExcelStatus, writePlainSheet},
        });
        list.push_back({
            .kind = OutputKind::WordTable,
            .name = QStringLiteral("docx"),
            .caption = QStringLiteral("WORD"),
            .option = QStringLiteral("WORD"),
            .help = QStringLiteral("tabela w dokumencie Word"),
            .limits = {kWordRows, kWordColumns, 1, 0, word, word, withHeading, {}},
            .file = OutputFile{kDocumentExtension, kWordStatus, writeWordTable},
        });
        list.push_back({
            .kind = OutputKind::MailMerge,
            .name = QStringLiteral("korespondencja"),
            .caption = QStringLiteral("Korespondencja Word"),
            .option = QStringLiteral("Korespondencja Word"),
            .help = QStringLiteral("listy korespondencji seryjnej Word, jeden na każdy wiersz"),
            // Letters are written as they are made, in the memory of a few batches: any
            // number of rows, as the printed report.
            .limits = {0,
                       kWorkingCopyFields,
                       0,
                       0,
                       QStringLiteral("korespondencja Word (list na każdy wiersz)"),
                       QStringLiteral("kopia robocza YY korespondencji"),
                       {},
                       {}},
            .send = sendMerge,
        });
        // Without a name it can't be chosen or suggested on the command line. Its columns are
        // unlimited, so the column texts stay empty.
        list.push_back({
            .kind = OutputKind::Preview,
            .caption = QStringLiteral("Formatka"),
            .option = QStringLiteral("Formatka"),
            .limits = {kPreviewRows, 0, 0, 0, QStringLiteral("Formatka"), {}, {}, {}},
            .send = sendPreview,
        });
        list.push_back({
            .kind = OutputKind::PrintedReport,
            .name = QStringLiteral("pdf"),
            .caption = kRaportCaption,
            .option = kRaportCaption,
            .help = QStringLiteral("wydruk zestawienia: na pierwszej stronie tytuł i data, na "
                                   "każdej\nnagłówki kolumn i \"Strona N z M\", na końcu sumy "
                                   "kolumn\nliczbowych; kopia robocza yy trafia do folderu danych"),
            .limits = {0,
                       kWorkingCopyFields,
                       0,
                       0,
                       {},
                       QStringLiteral("kopia robocza YY raportu"),
                       {},
                       {}},
            .send = sendPrintedReport,
            .paints = true,
        });
        // Written as the rows come (CsvStream), never from a whole result.
        list.push_back({
            .kind = OutputKind::Csv,
            .name = QStringLiteral("csv"),
            .help = QStringLiteral("w pierwszym wierszu nagłówki kolumn (opisy pól, najwyżej 20 "
                                   "znaków),\npola rozdzielone średnikiem, liczby z kropką, daty "
                                   "DD-MM-RRRR"),
        });
        return list;
    }();
    return outputs;
}

const ListingOutput& listingOutput(OutputKind kind) {
    for (const ListingOutput& o : listingOutputs()) {
        if (o.kind == kind)
            return o;
    }
    // Reached only for a kind with no entry: the last one, CSV, stands in, so the reference is
    // always valid.
    return listingOutputs().back();
}

std::optional<OutputKind> outputNamed(const QString& name) {
    for (const ListingOutput& o : listingOutputs()) {
        // The preview's name is empty; without the first test an empty `name` would select it. The
        // comparison is case-sensitive.
        if (!o.name.isEmpty() && o.name == name)
            return o.kind;
    }
    return std::nullopt;
}

QStringList outputNames() {
    QStringList names = {listingOutput(OutputKind::Csv).name};
    for (const ListingOutput& o : listingOutputs()) {
        // CSV was put first above, and `contains` keeps it from being added again when the loop
        // reaches its entry.
        if (!o.name.isEmpty() && !names.contains(o.name))
            names.append(o.name);
    }
    return names;
}

std::vector<const ListingOutput*> windowOptions() {
    std::vector<const ListingOutput*> options;
    for (const ListingOutput& o : listingOutputs()) {
        // The first entry of an option wins: "EXCEL" yields the formatted sheet, and the plain one
        // is skipped.
        const bool taken = std::any_of(options.begin(), options.end(), [&](const ListingOutput* p) {
            return p->option == o.option;
        });
        if (!o.option.isEmpty() && !taken)
            options.push_back(&o);
    }
    return options;
}

bool fits(const OutputLimits& limits, std::int64_t rows, int columns) {
    // Widened to 64 bits before adding, so a huge column count can't overflow. Columns are tested
    // even when the rows are unknown.
    if (limits.columns > 0 && std::int64_t{columns} + limits.ownColumns > limits.columns)
        return false;
    // For a Word table 99999 rows fit (99999 + 1 = 100000) and 100000 do not.
    return rows < 0 || limits.rows <= 0 || rows + limits.ownRows <= limits.rows;
}

// `limits` may differ from the list's entry for `kind`; the alternatives are still judged by their
// own entries.
std::optional<QString> tooBigFor(OutputKind kind, const OutputLimits& limits, std::int64_t rows,
                                 int columns, ChoosingIn where) {
    if (fits(limits, rows, columns))
        return std::nullopt;
    // When both sizes are exceeded only the columns are reported. Unknown (negative) rows can fail
    // `fits` by width alone, so a negative count never reaches the text.
    const bool tooWide =
        limits.columns > 0 && std::int64_t{columns} + limits.ownColumns > limits.columns;
    QString text = tooWide ? overLimit(columns, limits.columns, limits.ownColumns,
                                       limits.columnsHolder, limits.ownColumnsNote, columnsOf)
                           : overLimit(rows, limits.rows, limits.ownRows, limits.rowsHolder,
                                       limits.ownRowsNote, rowsOf);
    // The outputs offered there that take it; rows not known yet are taken as none.
    QStringList others;
    for (const ListingOutput& o : listingOutputs()) {
        // The refused output is skipped by kind, since its listed limits might accept what the
        // given `limits` refused.
        if (o.kind == kind || !fits(o.limits, std::max<std::int64_t>(rows, 0), columns))
            continue;
        if (where == ChoosingIn::CommandLine && !o.name.isEmpty())
            others.append(QStringLiteral("--wyjscie ") + o.name);
        else if (where == ChoosingIn::Window && !o.caption.isEmpty())
            others.append(QStringLiteral("\"%1\"").arg(o.caption));
    }
    // The CSV entry has no caption, so the loop passes over it in the window; it is added by hand,
    // which also keeps the list from being empty there.
    if (where == ChoosingIn::Window)
        others.append(QStringLiteral("plik CSV z ridarud-cli (--wyjscie csv)"));
    return text + QStringLiteral("\rZestawienie tej wielkości przyjmą: %1.\t")
                      .arg(others.join(QStringLiteral(", ")));
}

std::optional<QString> tooBigFor(OutputKind kind, std::int64_t rows, int columns,
                                 ChoosingIn where) {
    return tooBigFor(kind, listingOutput(kind).limits, rows, columns, where);
}

} // namespace listings
