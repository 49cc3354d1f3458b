#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The command line of ridarud-cli:
//   ridarud-cli [--program DIR] [--dane DIR] --szablon NAZWA [--tytul TEKST] [--sortuj OPIS,...]
//               [--wyjscie csv|pdf|xlsx|xlsx-prosty|docx|korespondencja] [--plik PLIK]
//               [--dokument DOCX]
struct CliOptions {
    QString program; // empty: the executable's folder
    QString dane;    // empty: the folder stored in sciezka
    QString szablon;
    std::optional<QString> tytul;
    QStringList sortuj;
    QString wyjscie = QStringLiteral("csv");
    QString plik;     // empty: standard output (csv only)
    QString dokument; // the main document of the mail merge; empty: a new form letter
};

inline const char* kUsage =
    "ridarud-cli [--program DIR] [--dane DIR] --szablon NAZWA [--tytul TEKST] "
    "[--sortuj OPIS,...]\n"
    "            [--wyjscie csv|pdf|xlsx|xlsx-prosty|docx|korespondencja] [--plik PLIK]\n"
    "            [--dokument DOCX]\n";

inline const QStringList kOutputs = {QStringLiteral("csv"),  QStringLiteral("pdf"),
                                     QStringLiteral("xlsx"), QStringLiteral("xlsx-prosty"),
                                     QStringLiteral("docx"), QStringLiteral("korespondencja")};

// The options, or nothing with the reason in `error`.
std::optional<CliOptions> parseCli(const QStringList& args, QString& error);
