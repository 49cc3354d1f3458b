#pragma once

#include "platform/table/work_table.h"

#include <QString>
#include <optional>

namespace data {

// The postcode table the client panels look localities up in: a postcode `kod` and a
// locality `miejsc` per row, several rows for a postcode that serves several localities.
inline const QString kKodypocz = QStringLiteral("kodypocz");

// Lookups in `kodypocz` by its tag `kod`; the first row of a postcode in the tag's order
// gives its locality. The table is the host's; it stays open as long as the book lives.
class PostcodeBook {
public:
    // Adds the tag `kod` when the table lacks it. Throws table::TableError when the table
    // has no `kod` or `miejsc` field.
    explicit PostcodeBook(table::WorkTable& kodypocz);

    // The locality of a postcode without its padding, or nothing when the table has no row
    // of exactly that postcode. The table's current row is left where it was.
    std::optional<QString> locality(QStringView kod) const;

private:
    table::WorkTable* table_;
    int kod_, miejsc_;
};

// What leaving the postcode box of residence does (`jakkp` is the postcode at the panel's
// last refresh; `newkod2` says whether the lookup found it).
struct PostcodeLeave {
    QString kod;                // the postcode to keep: as typed, or empty when blank
    std::optional<QString> msc; // the new locality (upper case, or empty when not found)
    std::optional<int> newkod2; // 0 found, 1 not found; nothing when no lookup was made
};

// True when a postcode box holds no digit ("  -   " and the like).
bool postcodeBlank(QStringView kod);
PostcodeLeave leavePostcode(QStringView typed, QStringView jakkp, const PostcodeBook& book);

} // namespace data
