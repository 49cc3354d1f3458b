#pragma once

#include "platform/table/field.h"
#include "platform/table/narrow_text.h"
#include "platform/table/value.h"

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace table {

// A number rounded half away from zero to some decimals, as numeric columns keep it; 0 for -0.
double roundToDecimals(double v, int decimals);

// The cells of one work-table column in a typed form: text as bytes of the standard narrow
// page in one block (fixed slots of the column's width), numbers as doubles, dates as day
// numbers, logicals as bytes. Cells the typed form cannot hold (a NULL, a character the page
// lacks, a text of another width) turn the column into plain values, so nothing is ever lost.
// Values handed in are already in the column's form.
class ColumnStore {
public:
    explicit ColumnStore(const Column& column);

    size_t size() const { return size_; }
    Value value(size_t row) const;
    void set(size_t row, const Value& v);
    void push(const Value& v);
    // A cell of another store of the same column.
    void pushFrom(const ColumnStore& other, size_t row);
    // Moves every cell of other, a store of the same column, to the end.
    void append(ColumnStore&& other);
    // Room for this many cells in all, so that appending them moves nothing.
    void reserve(size_t cells);
    void erase(size_t row);
    void clear();
    // Cells in the given order of their old positions.
    void reorder(const std::vector<int>& order);

    // Typed reads.
    bool isNarrowText() const { return form_ == Form::FixedText || form_ == Form::VarText; }
    bool isNumbers() const { return form_ == Form::Number; }
    bool isDates() const { return form_ == Form::Date; }
    // The page of a narrow text store's bytes.
    const NarrowText& narrowText() const { return *text_; }
    // The stored bytes of a text cell: narrow bytes, or the UTF-16 of a plain text value.
    std::string_view textBytes(size_t row) const;
    // The bytes a text would be stored as here (as textBytes gives them), or nothing when no
    // cell of this column can hold it.
    std::optional<QByteArray> storedForm(QStringView text) const;
    double number(size_t row) const {
        return form_ == Form::Number ? numbers_[row] : value(row).toNumber();
    }
    QDate date(size_t row) const;

    // Typed appends for a reader that has the cell in the column's form already.
    // A fixed-width text slot to fill with narrow bytes; nullptr when the store has no slots.
    char* pushTextSlot();
    void pushNumber(double v); // a Number store; else as a value
    void pushDate(QDate d);

private:
    enum class Form { FixedText, VarText, Number, Date, Logical, Values };
    static constexpr std::int32_t kEmptyDay = INT32_MIN;

    void grow(); // one more cell, blank
    // Stores v in the typed form; false when it cannot hold it.
    bool put(size_t row, const Value& v);
    void toValues();
    bool sameShape(const ColumnStore& other) const;

    Form form_;
    Form initial_;
    int width_ = 0;
    size_t size_ = 0;
    const NarrowText* text_ = &NarrowText::standard();
    std::vector<char> bytes_;            // FixedText, VarText: width_ bytes a cell
    std::vector<std::uint16_t> lengths_; // VarText
    std::vector<double> numbers_;
    std::vector<std::int32_t> days_;
    std::vector<std::uint8_t> flags_; // Logical
    std::vector<Value> values_;
};

} // namespace table
