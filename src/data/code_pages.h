#pragma once

#include "platform/table/code_page.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The code pages the agency tables of a data folder are read in: by their marks, or all in the
// one page the data-folder setting gives.
namespace data {

// A table of the data folder and the page its header's mark gives it (Windows-1250 when it is
// unmarked or the mark is unknown).
struct TablePage {
    QString fileName;
    table::CodePage page;
};

// The agency tables of the folder with the pages their marks give them, in the order of
// agencyTableNames(). A table that cannot be read is left out: the run that reads it says what
// is wrong with it.
std::vector<TablePage> markedPages(const QString& xdane);

// The folder's tables read by their marks in more than one page.
struct MixedPages {
    QString text;               // one sentence naming each page and its tables, most first
    table::CodePage mostTables; // the page most are marked with (Windows-1250 of as many)
};

// Nothing when a page is set for the folder (every table is read in it) or when the marks give
// every table one page.
std::optional<MixedPages> mixedPages(const QString& xdane,
                                     const std::optional<table::CodePage>& setting);

// The sentence as the command-line tools print it: with the option that sets the page.
QString mixedPagesLine(const MixedPages& mixed);

// What the command-line tools say on standard error before a run, once: a line for each table
// whose mark is unknown (which page its text is read in) and one for pages that differ. With a
// page set for the folder, nothing: the marks are not read.
QStringList codePageNotices(const QString& xdane, const std::optional<table::CodePage>& setting);

} // namespace data
