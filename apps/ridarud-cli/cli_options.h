#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The command line of ridarud-cli:
//   ridarud-cli [--program DIR] [--dane DIR] --szablon NAZWA [--tytul TEKST] [--sortuj OPIS,...]
//               [--wyjscie csv|pdf] [--plik PLIK]
struct CliOptions {
    QString program; // empty: the executable's folder
    QString dane;    // empty: the folder stored in sciezka
    QString szablon;
    std::optional<QString> tytul;
    QStringList sortuj;
    QString wyjscie = QStringLiteral("csv");
    QString plik; // empty: standard output (csv only)
};

inline const char* kUsage =
    "ridarud-cli [--program DIR] [--dane DIR] --szablon NAZWA [--tytul TEKST] "
    "[--sortuj OPIS,...]\n"
    "            [--wyjscie csv|pdf] [--plik PLIK]\n";

// The options, or nothing with the reason in `error`.
std::optional<CliOptions> parseCli(const QStringList& args, QString& error);
