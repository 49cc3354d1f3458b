#include "listings/listing_outputs.h"

#include "listings/counted.h"
#include "platform/office/xlsx_writer.h"

#include <QStringList>

namespace listings {

namespace {

QString rowsOf(std::int64_t n) {
    return counted(n, "wiersz", "wiersze", "wierszy");
}

QString columnsOf(std::int64_t n) {
    return counted(n, "kolumnę", "kolumny", "kolumn");
}

// "Zestawienie ma 70 kolumn; tabela dokumentu Word mieści najwyżej 63 kolumny." with the
// output's own rows or columns and what is left of the limit for the listing's.
QString overLimit(std::int64_t count, std::int64_t limit, int own, const QString& holder,
                  const QString& ownNote, QString (*nouns)(std::int64_t)) {
    QString text = QStringLiteral("Zestawienie ma %1; %2 mieści najwyżej %3")
                       .arg(nouns(count), holder, nouns(limit));
    if (own > 0)
        text += QStringLiteral(" %1, czyli %2 zestawienia").arg(ownNote, nouns(limit - own));
    return text + QLatin1Char('.');
}

} // namespace

const std::vector<ListingOutput>& listingOutputs() {
    static const std::vector<ListingOutput> outputs = [] {
        const QString sheet = QStringLiteral("arkusz Excela");
        OutputLimits formatted{office::kSheetRows,
                               office::kSheetColumns,
                               4,
                               1,
                               sheet,
                               sheet,
                               QStringLiteral("razem z tytułem, pustym wierszem, nagłówkiem i "
                                              "wierszem sum"),
                               QStringLiteral("razem z kolumną Lp")};
        OutputLimits plain{office::kSheetRows,
                           office::kSheetColumns,
                           1,
                           0,
                           sheet,
                           sheet,
                           QStringLiteral("razem z nagłówkiem"),
                           {}};
        const QString word = QStringLiteral("tabela dokumentu Word");
        OutputLimits table{
            kWordRows, kWordColumns, 1, 0, word, word, QStringLiteral("razem z nagłówkiem"), {}};
        OutputLimits merge{kWordRows,
                           kWorkingCopyFields,
                           0,
                           0,
                           QStringLiteral("korespondencja Word (list na każdy wiersz)"),
                           QStringLiteral("kopia robocza YY korespondencji"),
                           {},
                           {}};
        OutputLimits preview{kPreviewRows, 0, 0, 0, QStringLiteral("Formatka"), {}, {}, {}};
        OutputLimits report{0,
                            kWorkingCopyFields,
                            0,
                            0,
                            {},
                            QStringLiteral("kopia robocza YY "
                                           "raportu"),
                            {},
                            {}};
        return std::vector<ListingOutput>{
            {OutputKind::FormattedSheet, QStringLiteral("xlsx"),
             QStringLiteral("EXCEL, arkusz sformatowany"), formatted},
            {OutputKind::PlainSheet, QStringLiteral("xlsx-prosty"),
             QStringLiteral("EXCEL, arkusz niesformatowany"), plain},
            {OutputKind::WordTable, QStringLiteral("docx"), QStringLiteral("WORD"), table},
            {OutputKind::MailMerge, QStringLiteral("korespondencja"),
             QStringLiteral("Korespondencja Word"), merge},
            {OutputKind::Preview, {}, QStringLiteral("Formatka"), preview},
            {OutputKind::PrintedReport, QStringLiteral("pdf"), kRaportCaption, report},
            {OutputKind::Csv, QStringLiteral("csv"), {}, {}},
        };
    }();
    return outputs;
}

const ListingOutput& listingOutput(OutputKind kind) {
    for (const ListingOutput& o : listingOutputs()) {
        if (o.kind == kind)
            return o;
    }
    return listingOutputs().back();
}

std::optional<OutputKind> outputNamed(const QString& name) {
    for (const ListingOutput& o : listingOutputs()) {
        if (!o.name.isEmpty() && o.name == name)
            return o.kind;
    }
    return std::nullopt;
}

bool fits(const OutputLimits& limits, std::int64_t rows, int columns) {
    if (limits.columns > 0 && std::int64_t{columns} + limits.ownColumns > limits.columns)
        return false;
    return rows < 0 || limits.rows <= 0 || rows + limits.ownRows <= limits.rows;
}

std::optional<QString> tooBigFor(OutputKind kind, const OutputLimits& limits, std::int64_t rows,
                                 int columns, ChoosingIn where) {
    if (fits(limits, rows, columns))
        return std::nullopt;
    const bool tooWide =
        limits.columns > 0 && std::int64_t{columns} + limits.ownColumns > limits.columns;
    QString text = tooWide ? overLimit(columns, limits.columns, limits.ownColumns,
                                       limits.columnsHolder, limits.ownColumnsNote, columnsOf)
                           : overLimit(rows, limits.rows, limits.ownRows, limits.rowsHolder,
                                       limits.ownRowsNote, rowsOf);
    // The outputs offered there that take it; rows not known yet are taken as none.
    QStringList others;
    for (const ListingOutput& o : listingOutputs()) {
        if (o.kind == kind || !fits(o.limits, std::max<std::int64_t>(rows, 0), columns))
            continue;
        if (where == ChoosingIn::CommandLine && !o.name.isEmpty())
            others.append(QStringLiteral("--wyjscie ") + o.name);
        else if (where == ChoosingIn::Window && !o.caption.isEmpty())
            others.append(QStringLiteral("\"%1\"").arg(o.caption));
    }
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
