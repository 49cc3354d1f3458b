#pragma once

#include "platform/core/job.h"
#include "platform/core/safe_file.h"
#include "platform/office/worksheet.h"
#include "platform/office/zip_writer.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// The long runs of a sheet's produced rows, written apart from libxlsxwriter: their XML is made
// on several threads (streamedRows) into a working file beside the target while the library
// streams the other rows, and put in its place in the sheet's part when the workbook is packed
// again on several threads. The library's own streaming spends most of its time deflating
// the part on one thread; the part is the same either way.
namespace office {

class SheetSplice {
public:
    // Produced rows in runs of fewer rows than this go through the library.
    static constexpr int kShortestRun = 1024;

    struct Run {
        int firstRow = 0;
        int lastRow = 0;
        qint64 at = 0; // the run's XML in the working file
        qint64 size = 0;
    };

    // The runs of the sheet's produced rows that hold nothing set apart from them: no cell set
    // one by one, no row style or height, no merged cell. The working file lies beside `target`.
    SheetSplice(const Worksheet& sheet, const QString& target);

    const std::vector<Run>& runs() const { return runs_; }
    // Whether a run was written apart (write()); the others went through the library.
    bool spliced() const {
        return std::any_of(runs_.begin(), runs_.end(), [](const Run& r) { return r.size >= 0; });
    }

    // Writes the rows of runs()[index], made on several threads, their styles' numbers given
    // on this thread by `xfIndex` (a style key of StreamedRows) in the order the cells come,
    // their progress counted to `progress`. False when the library would refuse one of its
    // cells; `tooLong` then says whether for a text over its length.
    bool write(size_t index, const Worksheet& sheet, const SheetStyles& styles,
               const std::function<int(int)>& xfIndex, const core::Progress& progress,
               bool& tooLong);

    // The sheet's part as the library wrote it without the runs, with them put in their places
    // and the dimension over both.
    ZipPackage::Pieces part(const QByteArray& written) const;

private:
    std::vector<Run> runs_;
    std::unique_ptr<core::TempTarget> file_;
    // The cells of the runs, as the library counts them for the sheet's dimension.
    int firstRow_ = -1;
    int lastRow_ = -1;
    int firstColumn_ = -1;
    int lastColumn_ = -1;
};

} // namespace office
