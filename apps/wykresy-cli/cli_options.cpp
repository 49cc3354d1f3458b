/*
 * Splits the command line of wykresy-cli into named values and flags, and holds its help text. Two
 * lists decide which names exist and whether they take a value; the parser checks the form of the
 * arguments and leaves the meaning of the values to the code that reads them. It stops at the
 * first problem, with the reason in the result's error, or at a request for help. Callers look the
 * options up by name without the dashes.
 */
#include "cli_options.h"

namespace wykresycli {

namespace {

// Options that need a value. The other files ask for them by these same strings, so a name changed
// here must be changed there too, or the option is accepted and then never found.
const QStringList kValueOptions{
    QStringLiteral("dane"),
    QStringLiteral("strona-kodowa"),
    QStringLiteral("od"),
    QStringLiteral("do"),
    QStringLiteral("po-od"),
    QStringLiteral("po-do"),
    QStringLiteral("grupa"),
    QStringLiteral("miara"),
    QStringLiteral("firmy"),
    QStringLiteral("rodzaje"),
    QStringLiteral("agenci"),
    // The chart's files.
    QStringLiteral("html"),
    QStringLiteral("docx"),
    QStringLiteral("xlsx"),
    QStringLiteral("obraz"),
    QStringLiteral("pdf"),
    QStringLiteral("rodzaj"),
    QStringLiteral("rozmiar"),
};
// Options that are simply present or absent; giving one a value is an error.
const QStringList kFlags{QStringLiteral("miesiace"), QStringLiteral("portfel"),
                         QStringLiteral("zadanie"), QStringLiteral("procenty")};

} // namespace

// Expects the arguments without the program name, hence the start at 0. After an error the options
// read so far remain in the result, so `error` and `help` have to be looked at before `options` is
// used.
ParsedOptions parseOptions(const QStringList& args) {
    ParsedOptions parsed;
    CliOptions& o = parsed.options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Ends the reading at once, so whatever follows is not checked. An error in an earlier
        // argument is reported instead of the help.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            parsed.help = true;
            return parsed;
        }
        // Refuses loose words, options with a single dash and a bare "--", whose size is 2 and
        // which would leave an empty name.
        if (!arg.startsWith(QLatin1String("--")) || arg.size() == 2) {
            parsed.error = QStringLiteral("Nieoczekiwany argument: %1").arg(arg);
            return parsed;
        }
        QString name = arg.mid(2);
        // An optional tells "--firmy=", an empty value that was given, from "--firmy", where the
        // value has to be the next argument.
        std::optional<QString> inlineValue;
        // Cuts at the first equals sign: "--html=a=b" gives the name html and the value "a=b". The
        // value is copied before the name is shortened, as the cut removes it.
        if (qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
            inlineValue = name.mid(eq + 1);
            name.truncate(eq);
        }
        // A second use is refused whichever way it is written, so "--od" and "--od=" count as the
        // same option. Neither value silently wins.
        if (o.has(name)) {
            parsed.error = QStringLiteral("Opcja --%1 podana więcej niż raz.").arg(name);
            return parsed;
        }
        if (kFlags.contains(name)) {
            if (inlineValue) {
                parsed.error = QStringLiteral("Opcja --%1 nie przyjmuje wartości.").arg(name);
                return parsed;
            }
            o.flags.insert(name);
        } else if (kValueOptions.contains(name)) {
            // A value attached with an equals sign is taken as it stands, even empty or with
            // leading dashes.
            if (inlineValue) {
                // Stored untrimmed; the readers of the values trim where they need to.
                o.values[name] = *inlineValue;
            } else if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"))) {
                // The next argument serves as the value unless it starts with two dashes, and the
                // index moves past it. In "--html --docx a.docx" the first option therefore lacks
                // a value, instead of swallowing the second.
                o.values[name] = args[++i];
            } else {
                parsed.error = QStringLiteral("Brak wartości opcji --%1.").arg(name);
                return parsed;
            }
        } else {
            // Quotes the name without any attached value, which was cut off above.
            parsed.error = QStringLiteral("Nieznana opcja: --%1").arg(name);
            return parsed;
        }
    }
    return parsed;
}

// Plain text with nothing filled in, unlike a list built from the tables above. New options,
// grouping words, measures and defaults such as the 800x600 picture have to be written in by hand
// to keep the help true.
QString helpText() {
    return QStringLiteral(
        "Użycie: wykresy-cli [--dane FOLDER] --od DD-MM-RRRR --do DD-MM-RRRR [OPCJE]\n"
        "\n"
        "Liczy tabelę sprzedaży programu wykresy, tak jak przycisk \"Twórz wykresy\", i wypisuje\n"
        "ją jako CSV (pola rozdzielone średnikiem, liczby z kropką) albo zapisuje pliki okna\n"
        "wykresu.\n"
        "\n"
        "Okres i wybór:\n"
        "  --dane FOLDER          folder danych agencji (domyślnie ścieżka zapisana w tabeli\n"
        "                         sciezka w folderze programu)\n"
        "  --strona-kodowa NR     strona kodowa tekstu wszystkich tabel agencji (np. 1250,\n"
        "                         852), wbrew ich znacznikom (domyślnie zapisana w tabeli\n"
        "                         sciezka z folderem danych, a bez niej znaczniki tabel)\n"
        "  --od DD-MM-RRRR        pierwszy dzień okresu\n"
        "  --do DD-MM-RRRR        ostatni dzień okresu\n"
        "  --po-od DD-MM-RRRR     pierwszy dzień okresu porównywanego\n"
        "  --po-do DD-MM-RRRR     ostatni dzień okresu porównywanego\n"
        "  --miesiace             w rozbiciu na miesiące\n"
        "  --portfel              struktura sprzedaży: komunikacja i pozostałe\n"
        "  --grupa rodzaje|agenci|firmy\n"
        "                         grupowanie (domyślnie rodzaje; firmy przy --portfel\n"
        "                         i przy --miara 2)\n"
        "  --miara 1|2|3|4        1 Przypis, 2 Ilość polis, 3 Przypis i Inkaso, 4 Inkaso\n"
        "                         (domyślnie 1)\n"
        "  --firmy KOD,...        firmy zaznaczone kodami (domyślnie wszystkie)\n"
        "  --rodzaje KOD,...      rodzaje ubezpieczeń zaznaczone kodami (domyślnie wszystkie)\n"
        "  --agenci KOD,...       agenci zaznaczeni kodami (domyślnie wszyscy)\n"
        "  --zadanie              pola zadania zamiast tabeli\n"
        "\n"
        "Pliki okna wykresu (wypisuje ścieżki zapisanych plików zamiast tabeli):\n"
        "  --html FOLDER          raport Charts.html z obrazem _TempChart.Png w folderze\n"
        "  --docx PLIK            dokument Word z wykresem i tabelą\n"
        "  --xlsx PLIK            skoroszyt z wartościami (arkusz Arkusz1)\n"
        "  --procenty             w skoroszycie procenty każdej serii\n"
        "  --obraz PLIK           obraz w formacie z rozszerzenia: bmp, jpg, gif, tif, png, emf\n"
        "  --pdf PLIK             wydruk wykresu do pliku PDF: strona A4 w poziomie, jak\n"
        "                         przycisk \"Drukuj wykres\"\n"
        "  --rodzaj N             rodzaj wykresu: 1, 2 albo 4 do 14 (domyślnie ten, z którym\n"
        "                         otwiera się okno wykresu)\n"
        "  --rozmiar SZERxWYS     rozmiar obrazu w pikselach (domyślnie 800x600; wydruku\n"
        "                         nie zmienia)\n"
        "\n"
        "  -h, --help             ta pomoc\n"
        "\n"
        "Kod wyjścia: 0 gotowe, 1 nie można odczytać tabel agencji, 2 odrzucone opcje\n"
        "lub połączenie wyborów (jeden wiersz komunikatu na standardowym wyjściu błędów).\n");
}

} // namespace wykresycli
