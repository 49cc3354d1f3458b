#pragma once

#include "platform/table/code_page.h"

#include <QString>
#include <QStringList>
#include <optional>

// The command line of ridarud-cli:
//   ridarud-cli [--program DIR] [--dane DIR] [--strona-kodowa NR] --szablon NAZWA
//               [--tytul TEKST] [--sortuj OPIS,...]
//               [--wyjscie csv|pdf|xlsx|xlsx-prosty|docx|korespondencja] [--plik PLIK]
//               [--dokument DOCX]
struct CliOptions {
    QString program; // empty: ridarud's program folder (startup::programFolder)
    QString dane;    // empty: the folder stored in sciezka
    // The page every agency table is read in; none: the one stored with the data folder.
    std::optional<table::CodePage> stronaKodowa;
    QString szablon;
    std::optional<QString> tytul;
    QStringList sortuj;
    QString wyjscie = QStringLiteral("csv");
    QString plik;      // empty: standard output (csv only)
    QString dokument;  // the main document of the mail merge; empty: a new form letter
    bool help = false; // --help or -h: the usage is wanted, nothing is run
};

inline const char* kUsage =
    "ridarud-cli [--program DIR] [--dane DIR] [--strona-kodowa NR] --szablon NAZWA\n"
    "            [--tytul TEKST] [--sortuj OPIS,...]\n"
    "            [--wyjscie csv|pdf|xlsx|xlsx-prosty|docx|korespondencja] [--plik PLIK]\n"
    "            [--dokument DOCX]\n";

// The usage and every option, in Polish, for --help.
inline const char* kHelp =
    "Użycie: ridarud-cli [--program FOLDER] [--dane FOLDER] --szablon NAZWA [OPCJE]\n"
    "\n"
    "Wykonuje zapisany szablon zestawienia programu ridarud i oddaje zestawienie jako CSV,\n"
    "wydruk PDF, arkusz, tabelę Word albo korespondencję seryjną Word.\n"
    "\n"
    "Opcje:\n"
    "  --program FOLDER       folder programu z tabelami dane_ex, szablon i sciezka\n"
    "                         (domyślnie folder programu ridarud: ten, w którym leży\n"
    "                         ridarud-cli, a po instalacji ~/.local/share/talven/ridarud)\n"
    "  --dane FOLDER          folder danych agencji (domyślnie ścieżka zapisana w tabeli\n"
    "                         sciezka)\n"
    "  --strona-kodowa NR     strona kodowa tekstu wszystkich tabel agencji (np. 1250,\n"
    "                         852), wbrew ich znacznikom (domyślnie zapisana w tabeli\n"
    "                         sciezka z folderem danych, a bez niej znaczniki tabel)\n"
    "  --szablon NAZWA        nazwa szablonu; z dwóch o tej samej nazwie pierwszy na liście\n"
    "  --tytul TEKST          tytuł zestawienia (jak w oknie: wyrazy od wielkiej litery)\n"
    "  --sortuj OPIS,...      opisy pól, według których sortować, w kolejności klucza\n"
    "  --wyjscie RODZAJ       csv (domyślnie), pdf, xlsx, xlsx-prosty, docx albo\n"
    "                         korespondencja\n"
    "  --plik PLIK            plik wyniku; CSV bez tej opcji idzie na standardowe wyjście,\n"
    "                         pozostałe wyjścia jej wymagają\n"
    "  --dokument PLIK.docx   dokument główny korespondencji (bez tej opcji nowy list\n"
    "                         seryjny z polem dla każdej kolumny)\n"
    "  -h, --help             ta pomoc\n"
    "\n"
    "Wyjścia:\n"
    "  csv             w pierwszym wierszu nagłówki kolumn (opisy pól, najwyżej 20 znaków),\n"
    "                  pola rozdzielone średnikiem, liczby z kropką, daty DD-MM-RRRR\n"
    "  pdf             wydruk zestawienia; kopia robocza yy trafia do folderu danych\n"
    "  xlsx            arkusz sformatowany z sumami kolumn liczbowych\n"
    "  xlsx-prosty     arkusz niesformatowany, wiersze tak, jak są zapisane\n"
    "  docx            tabela w dokumencie Word\n"
    "  korespondencja  listy korespondencji seryjnej Word, jeden na każdy wiersz\n"
    "\n"
    "Kod wyjścia: 0 gotowe, 1 nie można odczytać lub zapisać tabeli albo pliku,\n"
    "2 odrzucone (komunikat zestawienia albo zła opcja na standardowym wyjściu błędów).\n";

inline const QStringList kOutputs = {QStringLiteral("csv"),  QStringLiteral("pdf"),
                                     QStringLiteral("xlsx"), QStringLiteral("xlsx-prosty"),
                                     QStringLiteral("docx"), QStringLiteral("korespondencja")};

// The options, or nothing with the reason in `error`.
std::optional<CliOptions> parseCli(const QStringList& args, QString& error);
