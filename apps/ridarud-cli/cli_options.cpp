/*
 * Turns the argument list into a request for a listing run and builds the Polish texts shown for
 * help or after a refusal. The reader walks the arguments once, storing values as it recognises
 * them, then checks the rules that span several options. The first problem found ends the reading
 * with a message and no options. The output names come from the listings' own list, both for the
 * texts and for what --wyjscie accepts, so the two stay in step.
 */
#include "cli_options.h"

#include "startup/sciezka.h"

// The output names are joined with a bar, so a new output shows up here without an edit. The
// option names are typed by hand and have to follow the list in parseCli.
QString usageText() {
    return QStringLiteral(
               "ridarud-cli [--program DIR] [--dane DIR] [--strona-kodowa NR] --szablon NAZWA\n"
               "            [--tytul TEKST] [--sortuj OPIS,...]\n"
               "            [--wyjscie %1] [--plik PLIK]\n"
               "            [--dokument DOCX]\n")
        .arg(listings::outputNames().join(QLatin1Char('|')));
}

// Builds the block of outputs first, then puts it in place of the single %1 of the long text. A
// default or an option changed in parseCli has to be changed in this text by hand.
QString helpText() {
    QString outputs;
    // The result of outputNamed is dereferenced unchecked, which relies on every name in
    // outputNames being found by it.
    for (const QString& name : listings::outputNames()) {
        // The name in a column of its own; a help of several lines goes on under its first.
        const QString help = listings::listingOutput(*listings::outputNamed(name)).help;
        // The negative width pads the name on the right to 15 characters. Two spaces, the 15 and
        // one more space make 18, the indent given to the further lines of a help; change one and
        // the other must follow.
        outputs += QStringLiteral("  %1 ").arg(name, -15) +
                   QString(help).replace(QLatin1Char('\n'),
                                         QStringLiteral("\n") + QString(18, QLatin1Char(' '))) +
                   QLatin1Char('\n');
    }
    return QStringLiteral(
               "Użycie: ridarud-cli [--program FOLDER] [--dane FOLDER] --szablon NAZWA [OPCJE]\n"
               "\n"
               "Wykonuje zapisany szablon zestawienia programu ridarud i oddaje zestawienie jako "
               "CSV,\n"
               "wydruk PDF, arkusz, tabelę Word albo korespondencję seryjną Word.\n"
               "\n"
               "Opcje:\n"
               "  --program FOLDER       folder programu z tabelami dane_ex, szablon i sciezka\n"
               "                         (domyślnie folder programu ridarud: ten, w którym leży\n"
               "                         ridarud-cli, a po instalacji "
               "~/.local/share/talven/ridarud)\n"
               "  --dane FOLDER          folder danych agencji (domyślnie ścieżka zapisana w "
               "tabeli\n"
               "                         sciezka)\n"
               "  --strona-kodowa NR     strona kodowa tekstu wszystkich tabel agencji (np. "
               "1250,\n"
               "                         852), wbrew ich znacznikom (domyślnie zapisana w "
               "tabeli\n"
               "                         sciezka z folderem danych, a bez niej znaczniki tabel)\n"
               "  --szablon NAZWA        nazwa szablonu; z dwóch o tej samej nazwie pierwszy na "
               "liście\n"
               "  --tytul TEKST          tytuł zestawienia (jak w oknie: wyrazy od wielkiej "
               "litery);\n"
               "                         stoi w nagłówku pierwszej strony wydruku pdf, nad "
               "arkuszem\n"
               "                         sformatowanym i nad tabelą Word\n"
               "  --sortuj OPIS,...      opisy pól, według których sortować, w kolejności "
               "klucza\n"
               "  --wyjscie RODZAJ       postać wyniku, jedna z wymienionych niżej (domyślnie "
               "csv)\n"
               "  --plik PLIK            plik wyniku, zapisany dokładnie pod tą nazwą; CSV bez "
               "tej\n"
               "                         opcji idzie na standardowe wyjście, pozostałe wyjścia "
               "jej\n"
               "                         wymagają\n"
               "  --dokument PLIK.docx   dokument główny korespondencji (bez tej opcji nowy list\n"
               "                         seryjny z polem dla każdej kolumny, obok listów jako\n"
               "                         \"PLIK - list seryjny.docx\"); stary dokument .doc\n"
               "                         przekształca na .docx LibreOffice, jeśli jest\n"
               "                         zainstalowany (obok niego NAZWA_konwersja.docx)\n"
               "  -h, --help             ta pomoc\n"
               "\n"
               "Wyjścia:\n"
               "%1"
               "\n"
               "Kod wyjścia: 0 gotowe, 1 nie można odczytać lub zapisać tabeli albo pliku,\n"
               "2 odrzucone (komunikat zestawienia albo zła opcja na standardowym wyjściu "
               "błędów).\n")
        .arg(outputs);
}

// Values are stored in the order given, so a repeated option replaces the earlier value, except
// --sortuj, which adds to it. `error` is meant to be read when nothing is returned.
std::optional<CliOptions> parseCli(const QStringList& args, QString& error) {
    CliOptions o;
    bool haveSzablon = false;
    // Starts at 1 because args[0] is the program's own name.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Help returns at once, before the checks after the loop, so it needs no --szablon. A bad
        // option standing before it is still refused first.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
            return o;
        }
        QString name = a, value;
        bool inlineValue = false;
        // Splits at the first equals sign and keeps any later ones: "--tytul=a=b" gives the name
        // --tytul and the value "a=b".
        if (a.startsWith(QLatin1String("--")) && a.contains(QLatin1Char('='))) {
            name = a.section(QLatin1Char('='), 0, 0);
            value = a.section(QLatin1Char('='), 1);
            inlineValue = true;
        }
        static const QStringList known = {
            QStringLiteral("--program"),      QStringLiteral("--dane"),
            QStringLiteral("--szablon"),      QStringLiteral("--tytul"),
            QStringLiteral("--sortuj"),       QStringLiteral("--wyjscie"),
            QStringLiteral("--plik"),         QStringLiteral("--dokument"),
            QStringLiteral("--strona-kodowa")};
        // Checked before a value is taken, so an unknown option is reported as such even when it
        // is the last argument. The message quotes the whole argument, with any value attached to
        // it.
        if (!known.contains(name)) {
            error = QStringLiteral("Nieznana opcja: %1").arg(a);
            return std::nullopt;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("Opcja %1 wymaga wartości.").arg(name);
                return std::nullopt;
            }
            // Moves the index past the value so that the loop does not read it as an option. The
            // next argument is taken whatever it looks like, even with leading dashes.
            value = args[++i];
        }
        listings::TemplateRun& r = o.run;
        if (name == QLatin1String("--program"))
            r.program = value;
        else if (name == QLatin1String("--dane"))
            r.dane = value;
        else if (name == QLatin1String("--strona-kodowa")) {
            // namedCodePage gets `error` to put its reason in, so the refusal below adds no text
            // of its own.
            r.stronaKodowa = startup::namedCodePage(value, error);
            if (!r.stronaKodowa)
                return std::nullopt;
        } else if (name == QLatin1String("--szablon")) {
            r.szablon = value;
            haveSzablon = true;
        } else if (name == QLatin1String("--tytul"))
            r.tytul = value;
        else if (name == QLatin1String("--sortuj")) {
            // Empty and blank parts are dropped and the rest keep their order, which is the order
            // of the sort key: "A, ,B" gives A, then B. A comma always separates, so a description
            // containing one cannot be given.
            for (const QString& part : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (!part.trimmed().isEmpty())
                    r.sortuj.append(part.trimmed());
            }
        } else if (name == QLatin1String("--wyjscie")) {
            // Spaces around the name and capital letters are forgiven here, while the refusal
            // quotes the value as typed.
            const auto kind = listings::outputNamed(value.trimmed().toLower());
            if (!kind) {
                error = QStringLiteral("Nieznana postać wyjścia: %1 (%2).")
                            .arg(value, listings::outputNames().join(QStringLiteral(", ")));
                return std::nullopt;
            }
            r.output = *kind;
        } else if (name == QLatin1String("--plik"))
            r.plik = value;
        else if (name == QLatin1String("--dokument"))
            r.dokument = value;
    }
    // From here on the options are judged together, which has to wait for the end of the loop
    // because they may come in any order.
    const listings::TemplateRun& r = o.run;
    // A name of nothing but spaces counts as missing. Otherwise the name is passed on untrimmed.
    if (!haveSzablon || r.szablon.trimmed().isEmpty()) {
        error = QStringLiteral("Brak opcji --szablon NAZWA.");
        return std::nullopt;
    }
    // CSV alone may go without a file. An empty --plik= counts as no file for the other outputs.
    if (r.output != listings::OutputKind::Csv && r.plik.isEmpty()) {
        error = r.output == listings::OutputKind::PrintedReport
                    ? QStringLiteral("Wydruk PDF wymaga opcji --plik PLIK.")
                    : QStringLiteral("Wyjście %1 wymaga opcji --plik PLIK.")
                          .arg(listings::listingOutput(r.output).name);
        return std::nullopt;
    }
    // The main document has a use in the mail merge alone, so elsewhere it is refused rather than
    // silently ignored. An empty --dokument= passes as not given.
    if (!r.dokument.isEmpty() && r.output != listings::OutputKind::MailMerge) {
        error = QStringLiteral("Opcja --dokument dotyczy tylko wyjścia %1.")
                    .arg(listings::listingOutput(listings::OutputKind::MailMerge).name);
        return std::nullopt;
    }
    return o;
}
