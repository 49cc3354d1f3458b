#pragma once

#include "platform/table/collation.h"
#include "platform/table/condition.h"
#include "platform/table/dbf_reader.h"
#include "stats/unset_cells.h"

#include <QString>
#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace stats {

// A period's policy rows as the collection figures read them, taken from `pol`'s records in
// flat blocks instead of a work table: each row's group code and, when asked for, kind (as
// the bytes a work table keeps), month, premium and ink0 (as their columns keep them), and
// its policy key as the instalment table stores it, for the correction. The figures come out
// the same as over the selected rows; a million rows are neither decoded into columns nor
// joined back from the stretches they were read in.
class CollectionRows {
public:
    static constexpr int kNoMonth = INT_MIN; // no valid date

    // The rows of `pol` that satisfy `where`, or nothing when some cell they need would have
    // to be decoded the selection's way (NULL-able fields, texts outside the page, memo
    // conditions, key fields of another width than the instalment table's).
    static std::optional<CollectionRows>
    gather(const table::DbfReader& pol, const table::DbfReader& rata, const table::Condition& where,
           const table::Collation& collation, const QString& codeField, bool withKind,
           bool withMonth);

    int size() const { return static_cast<int>(przyp_.size()); }
    std::string_view code(int r) const {
        return {codes_.data() + static_cast<size_t>(r) * codeWidth_, codeWidth_};
    }
    std::string_view kind(int r) const {
        return {kinds_.data() + static_cast<size_t>(r) * kindWidth_, kindWidth_};
    }
    // Whether the rows carry their kind and month (as gathered).
    bool hasKinds() const { return kindIndex_ >= 0; }
    bool hasMonths() const { return withMonth_; }
    // year * 12 + month - 1 of the row's sdata, or kNoMonth.
    int month(int r) const { return months_[static_cast<size_t>(r)]; }
    double przyp(int r) const { return przyp_[static_cast<size_t>(r)]; }
    double ink0(int r) const { return ink0_[static_cast<size_t>(r)]; }
    // ink0 lowered by an amount, kept as its column keeps it.
    void lowerInk0(int r, double by);

    const table::DbfField& codeField() const { return pol_->field(code_); }
    const table::DbfField& kindField() const { return pol_->field(kindIndex_); }
    // The most decimals of the premium and ink0 fields.
    int amountDecimals() const { return decimals_; }
    // The policy keys in the instalment table's bytes (see PolicyKeys), handed over once.
    Cells<char> takeKeys() { return std::move(keys_); }
    Cells<unsigned char> takeKeyed() { return std::move(keyed_); }

private:
    CollectionRows() = default;

    const table::DbfReader* pol_ = nullptr;
    int code_ = -1, kindIndex_ = -1;
    int ink0Decimals_ = 0, decimals_ = 0;
    bool withMonth_ = false;
    size_t codeWidth_ = 0, kindWidth_ = 0;
    Cells<char> codes_, kinds_, keys_;
    Cells<unsigned char> keyed_;
    Cells<int> months_;
    Cells<double> przyp_, ink0_;
};

} // namespace stats
