#pragma once

#include "listings/template_run.h"

#include <QString>
#include <QStringList>
#include <optional>

// The command line of ridarud-cli:
//   ridarud-cli [--program DIR] [--dane DIR] [--strona-kodowa NR] --szablon NAZWA
//               [--tytul TEKST] [--sortuj OPIS,...] [--wyjscie RODZAJ] [--plik PLIK]
//               [--dokument DOCX]
// with the outputs of the listings' one list as RODZAJ.
struct CliOptions {
    listings::TemplateRun run;
    bool help = false; // --help or -h: the usage is wanted, nothing is run
};

// The usage, shown under a refused command line.
QString usageText();
// The usage and every option, in Polish, for --help.
QString helpText();

// The options, or nothing with the reason in `error`.
std::optional<CliOptions> parseCli(const QStringList& args, QString& error);
