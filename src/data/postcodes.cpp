/*
 * Finds the locality of a postcode through a table tag and works out what changes when the
 * postcode box is left. leavePostcode asks the book only when the postcode differs from the
 * earlier one.
 */
#include "data/postcodes.h"

#include "platform/table/text.h"

namespace data {

namespace {

const QString kTag = QStringLiteral("kod");

} // namespace

PostcodeBook::PostcodeBook(table::WorkTable& kodypocz)
    : table_(&kodypocz), kod_(kodypocz.requireColumn(QStringLiteral("kod"))),
      miejsc_(kodypocz.requireColumn(QStringLiteral("miejsc"))) {
    if (!kodypocz.hasTag(kTag))
        kodypocz.addTag(kTag, QStringList{QStringLiteral("kod")});
}

std::optional<QString> PostcodeBook::locality(QStringView kod) const {
    const QString wanted = table::trimEnd(kod);
    // An empty text is a prefix of every key, so it must not reach the seek.
    if (wanted.isEmpty())
        return std::nullopt;
    const int before = table_->currentRow();
    const int row = table_->seek(wanted, false, kTag);
    // The seek moves the current row, which other users of the table rely on; the found row is
    // read by its number afterwards.
    table_->goTo(before);
    // The seek finds the first key that begins with the text; only the same postcode counts.
    if (row < 0 || table::trimEnd(table_->value(row, kod_).toTextView()) != wanted)
        return std::nullopt;
    return table::trimEnd(table_->value(row, miejsc_).toTextView());
}

bool postcodeBlank(QStringView kod) {
    for (QChar c : kod) {
        if (c.isDigit())
            return false;
    }
    return true;
}

PostcodeLeave leavePostcode(QStringView typed, QStringView jakkp, const PostcodeBook& book) {
    const bool blank = postcodeBlank(typed);
    PostcodeLeave out;
    out.kod = blank ? QString() : table::trimEnd(typed);
    // Both sides are reduced alike, so "  -   " and an empty text count as no change.
    const QString before = postcodeBlank(jakkp) ? QString() : table::trimEnd(jakkp);
    if (out.kod == before)
        return out;
    if (auto found = book.locality(out.kod)) {
        out.msc = found->toUpper();
        out.newkod2 = 0;
    } else {
        // An empty text, unlike no value, clears the locality. A postcode that was just erased
        // ends here too.
        out.msc = QString();
        out.newkod2 = 1;
    }
    return out;
}

} // namespace data
