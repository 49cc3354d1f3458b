#pragma once

#include "platform/office/worksheet.h"

#include <cstdint>
#include <string>
#include <vector>

// A sheet's rows in the XML form libxlsxwriter gives a sheet whose rows it streams to disk
// (its constant_memory form: each text inline in its cell), made on any thread. The style of a
// cell is the workbook's, known only to the thread that writes the workbook: the rows leave a
// place for it, filled in there in the order the cells come.
namespace office {

struct StreamedRows {
    // Where a cell's style attribute goes, and which style: a style index of the pass over the
    // sheet, twice over, plus one for a date.
    struct StyleSlot {
        size_t at = 0;
        int key = 0;
    };
    std::string xml;
    std::vector<StyleSlot> styleSlots;
    // The cells written, as the library counts them for the sheet's dimension.
    int firstRow = -1; // -1: none
    int lastRow = -1;
    int firstColumn = -1;
    int lastColumn = -1;
    // A cell the library would refuse: a text over its length, a column past the last.
    bool refused = false;
    bool tooLong = false;
};

// The rows from `firstRow` to `lastRow` of the sheet.
StreamedRows streamedRows(const Worksheet& sheet, const SheetStyles& styles, int firstRow,
                          int lastRow);

// The rows' XML with every style attribute put in: `xfIndex(key)` gives the workbook's number
// of a style, 0 for the default one (no attribute).
template <typename XfIndex>
std::string withStyles(const StreamedRows& rows, XfIndex&& xfIndex) {
    std::string out;
    out.reserve(rows.xml.size() + rows.styleSlots.size() * 8);
    size_t from = 0;
    for (const StreamedRows::StyleSlot& slot : rows.styleSlots) {
        out.append(rows.xml, from, slot.at - from);
        if (const int xf = xfIndex(slot.key); xf != 0) {
            out += " s=\"";
            out += std::to_string(xf);
            out += '"';
        }
        from = slot.at;
    }
    out.append(rows.xml, from, std::string::npos);
    return out;
}

} // namespace office
