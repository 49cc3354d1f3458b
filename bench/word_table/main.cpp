// The Word table of a listing written in process, past the 100,000 rows the listings hand to
// it: its rows laid out (listings::wordTable: the cells' texts and the columns measured) and
// the document saved, for growing row counts, each in a process of its own so that its peak
// memory is its own. Six text columns as "Klienci z Krakowa" lists them. Figures are printed,
// never checked.

#include "listings/word_table.h"
#include "platform/table/work_table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

using table::Column;
using table::Value;

// Derives each cell from the row number alone, so a given count yields the same texts in each run.
// Row 4, for example, is Wójcik, Jan, ul. Królewska 5/5, 34-104, Kraków, 12 6000028.
table::WorkTable clients(int rows) {
    table::WorkTable t(QStringLiteral("wynik"), {Column::character(QStringLiteral("nazwisko"), 40),
                                                 Column::character(QStringLiteral("imie"), 20),
                                                 Column::character(QStringLiteral("ulica"), 40),
                                                 Column::character(QStringLiteral("kod"), 6),
                                                 Column::character(QStringLiteral("miasto"), 30),
                                                 Column::character(QStringLiteral("telefon"), 15)});
    // The divisors 8 and 5 in the loop are the lengths of these two arrays, so a longer or shorter
    // list needs its divisor changed with it.
    static const char* const names[] = {"Kowalski",    "Nowak",    "Wiśniewska-Dąbrowska",
                                        "Zieliński",   "Wójcik",   "Kamińska",
                                        "Lewandowski", "Szymańska"};
    static const char* const streets[] = {"ul. Długa", "al. Mickiewicza", "os. Złotego Wieku",
                                          "ul. Św. Filipa", "ul. Królewska"};
    t.reserveRows(rows);
    // The values keep to their columns: the code is always six characters (its last part runs from
    // 100 to 999), and the phone adds at most 999998 to 6000000, so it stays at seven digits.
    for (int r = 0; r < rows; ++r)
        t.appendRow({Value::text(QString::fromUtf8(names[r % 8])),
                     Value::text(r % 3 ? QStringLiteral("Jan") : QStringLiteral("Małgorzata")),
                     Value::text(QStringLiteral("%1 %2/%3")
                                     .arg(QString::fromUtf8(streets[r % 5]))
                                     .arg(r % 97 + 1)
                                     .arg(r % 13 + 1)),
                     Value::text(QStringLiteral("3%1-%2").arg(r % 10).arg(r % 900 + 100)),
                     Value::text(QStringLiteral("Kraków")),
                     Value::text(QStringLiteral("12 %1").arg(6000000 + r * 7 % 999999))});
    return t;
}

// On Linux ru_maxrss is in kilobytes. It is a high-water mark that does not fall, so the figure
// also covers the rows built by clients().
long peakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

int measure(int rows) {
    const table::WorkTable result = clients(rows);
    const listings::ListingColumns columns{{QStringLiteral("Nazwisko"), QStringLiteral("Imię"),
                                            QStringLiteral("Ulica"), QStringLiteral("Kod"),
                                            QStringLiteral("Miasto"), QStringLiteral("Telefon")},
                                           QStringLiteral("CCCCCC")};
    // The folder is deleted with its contents when dir goes out of scope, so the file's size has
    // to be read before the return.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("klienci.docx"));
    QElapsedTimer t;
    // Started only now, so that building the rows is not counted as laying out.
    t.start();
    const office::DocxDocument doc =
        listings::wordTable(result, columns, QStringLiteral("Klienci z Krakowa"));
    const double layOut = static_cast<double>(t.nsecsElapsed()) / 1e6;
    t.restart();
    doc.save(file);
    const double save = static_cast<double>(t.nsecsElapsed()) / 1e6;
    // The time per 100,000 rows makes the counts comparable: 2,692 ms for 269,205 rows is about
    // 1,000. The file's MB are millions of bytes, the peak's are 1,024 KB.
    std::printf("%9d  %9.0f  %9.0f  %9.0f  %10.0f  %8.1f  %7ld\n", rows, layOut, save,
                layOut + save, (layOut + save) * 100000.0 / rows,
                static_cast<double>(QFileInfo(file).size()) / 1e6, peakMb());
    return 0;
}

} // namespace

// Plays both parts: with --rows N it is the child that measures one count, otherwise it is the
// parent that starts itself again for each count.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--rows"))
        return measure(args[2].toInt());
    std::printf("The Word table alone, in process (listings::wordTable, then DocxDocument::save)\n"
                "     rows  lay out ms    save ms   total ms  ms/100k rows   file MB  peak MB\n");
    // The children write to the same output, so a heading still in this process's buffer would
    // come out after their rows.
    std::fflush(stdout);
    for (int rows : {100000, 269205, 1000000}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {QStringLiteral("--rows"), QString::number(rows)});
        // -1 lifts the default limit of 30 seconds. Waiting here also keeps the children from
        // running side by side and disturbing each other's times.
        child.waitForFinished(-1);
    }
    return 0;
}
