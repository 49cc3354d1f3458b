#pragma once

#include "platform/table/dbf_reader.h"

#include <QDate>
#include <array>
#include <cstdint>
#include <string_view>

namespace table {

// An amount already scaled to units of its last decimal, as a whole number of units. One
// beyond 2^53 units, which no field of an agency's tables holds (a damaged "1e20"), has no
// exact whole number and would overflow the sums: it is unreadable, the blank 0.
std::int64_t wholeUnits(double scaled);

// A field's cells read from a record exactly as a selection stores them in a column of the
// field's own form, with no work table: for a pass that only sums or buckets them. Texts come
// out as the bytes of the work tables' page, numbers rounded to the field's decimals.
class RecordCells {
public:
    explicit RecordCells(const DbfReader& reader);

    // Whether a field's cells read this way: a text each of whose bytes has one in the work
    // tables' page, a number, a date, none of them NULL-able. Other fields must be selected.
    bool direct(int field) const;

    // A text field's bytes, as many as the field is wide, written to out.
    void text(const char* record, int field, char* out) const {
        for (char b : reader_.raw(record, field))
            *out++ = static_cast<char>(bytes_[static_cast<unsigned char>(b)]);
    }
    // Whether no two stored bytes become one byte of the page: two texts are then equal
    // exactly when their stored bytes are, and can be compared as stored.
    bool bytesKeptApart() const { return apart_; }
    // A number as its column keeps it; an unreadable one is the blank 0.
    double number(const char* record, int field) const;
    // wholeUnits(number() * 10^decimals), the amount in units of the last decimal: where the
    // field keeps that many decimals and the stored text is a plain decimal with no more, its
    // digits are read as one integer, with no double parsed, rounded and scaled per record.
    std::int64_t units(const char* record, int field, int decimals) const;
    QDate date(const char* record, int field) const;
    // A date's month as year * 12 + month - 1, or -1 where date() gives no valid date: a
    // record's month without a QDate made for it.
    int month(const char* record, int field) const;

private:
    const DbfReader& reader_;
    std::array<short, 256> bytes_{}; // the page's byte of each byte of the reader's page
    bool wholePage_ = false;
    bool apart_ = false;
};

} // namespace table
