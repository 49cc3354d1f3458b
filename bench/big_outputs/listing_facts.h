#pragma once

// What the benchmark learns of a listing and a sample before timing them: the template's
// columns, its rows in the CSV, the instalments a listing cannot tell apart, a form letter.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace bigoutputs {

struct TemplateColumns {
    QStringList descriptions;
    QString types; // a field type letter per column: C, N, D, ...
};

// The columns of the program folder's template `title`; nothing when there is no such
// template.
std::optional<TemplateColumns> templateColumns(const QString& programDir, const QString& title);

// The data rows of a listing's CSV (lines, a quoted line end inside a field not counted),
// the heading left out; -1 when it cannot be read.
std::int64_t csvRows(const QString& path);

// Pairs of live instalments of one policy number that show the same number, due date,
// payment date and amounts: each one makes the listing of every instalment field compare
// whole rows to drop the repeated ones.
std::int64_t alikeInstalmentPairs(const QString& dataFolder);

// A short form letter whose merge fields are every column of the template (as the working
// copy names them): the address block, a greeting, two sentences and a closing.
void writeFormLetter(const TemplateColumns& columns, const QString& path);

} // namespace bigoutputs
