#pragma once

#include "platform/table/code_page.h"
#include "platform/table/dbf_writer.h"
#include "platform/table/field.h"
#include "platform/table/value.h"

#include <QString>
#include <functional>
#include <vector>

// Whole-table writes of the program's own tables. The table and its memo file are written
// under temporary names beside them and renamed over them only when complete, so a failed
// write (a full disk, a crash) never destroys the table. A link, a FIFO or a folder under the
// table's or the memo's name, in any letter case, is refused: writing through a link would
// replace whatever it points at.
namespace table {

// Writes a new table holding `rows` over `path` (and its FPT memo when a column is a memo;
// a memo file left by an older table of that name is removed). Throws TableError.
void writeTable(const QString& path, const std::vector<Column>& columns,
                const std::vector<std::vector<Value>>& rows,
                const CodePage& page = CodePage::windows1250());

// The same with the records put by `fill` into a writer on the new table (appendAll, batch
// after batch, so that a big table is never whole in memory); when it throws, the table stays
// as it was.
void writeTable(const QString& path, const std::vector<Column>& columns,
                const std::function<void(DbfWriter&)>& fill,
                const CodePage& page = CodePage::windows1250());

// Changes an existing table on a copy: `change` gets a writer on the copy (which puts each
// record on disk before the header's count, as ever), and the copy is renamed over the table
// once it returns. When it throws, the table stays as it was. Throws TableError.
void changeTable(const QString& path, const std::function<void(DbfWriter&)>& change);

} // namespace table
