#pragma once

#include "platform/core/job.h"
#include "platform/office/worksheet.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// An xlsx workbook laid out in memory and written in one go by save() through libxlsxwriter.
namespace office {

inline const QString kSheetWriteStage = QStringLiteral("Zapis wierszy arkusza");
inline const QString kWorkbookCloseStage = QStringLiteral("Pakowanie pliku arkusza");

// A workbook with more cells than this in a sheet has its rows streamed to disk as they are
// written (libxlsxwriter's constant_memory mode, texts inline in the cells), so that memory
// stays flat whatever the rows; up to it the library holds the cells and writes one table of
// the distinct texts, as spreadsheet programs save a workbook themselves. Holding costs the
// library about 0.85 µs a cell where streamed rows cost a fifth of that: up to this count, a
// listing of some thousands of rows or any chart's table, it is at most some 15 ms, and their
// files stay as they always were.
constexpr std::int64_t kHeldCells = 20000;

class XlsxWorkbook {
public:
    Worksheet& addSheet(const QString& name);
    const std::vector<std::unique_ptr<Worksheet>>& sheets() const { return sheets_; }

    // How the cells go to the file. Held: the library holds them all. Streamed: it streams
    // the rows to disk. Spliced: the same, the long runs of produced rows written apart on
    // several threads (SheetSplice), the package deflated on several threads; the file is the
    // one Streamed writes. ByCount: Held up to kHeldCells in a sheet, else Spliced.
    enum class CellWriting { ByCount, Held, Streamed, Spliced };
    void setCellWriting(CellWriting writing) { writing_ = writing; }

    // Writes the workbook to a temporary name beside `path` and renames it over `path`.
    // Throws UserError naming the file when it cannot be written. The rows written are
    // counted to `progress` (kSheetWriteStage, then kWorkbookCloseStage); when it is asked to
    // stop, the temporary file is removed and `path` left as it was (core::JobCancelled).
    void save(const QString& path, const core::Progress& progress = {}) const;

private:
    CellWriting writing() const;

    std::vector<std::unique_ptr<Worksheet>> sheets_;
    CellWriting writing_ = CellWriting::ByCount;
};

} // namespace office
