/*
 * Keeps the cells of a column in typed vectors chosen by the column's type and width, with size_
 * counting the cells. Writes go through put, which refuses a value the typed form cannot hold; set
 * then converts the whole column to Value objects and stores the value there. The column stays in
 * that form until clear brings back the one chosen at construction. Cells pass between stores as
 * raw data when form, width and text page agree, and as Value objects otherwise.
 */
#include "platform/table/column_store.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace table {

namespace {

constexpr int kMaxSlotWidth = std::numeric_limits<std::uint16_t>::max();

} // namespace

// Scales by a power of ten, rounds and scales back: 0.125 to 2 decimals becomes 12.5, then 13,
// then 0.13. Infinities, NaN and a number of decimals outside 0 to 18, the span of the table,
// return v as it is.
double roundToDecimals(double v, int decimals) {
    static constexpr double kScale[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    if (!std::isfinite(v) || decimals < 0 || decimals > 18)
        return v;
    double scale = kScale[decimals];
    double r = std::round(v * scale) / scale;
    // A small negative such as -0.004 to 2 decimals rounds to -0.0, which equals 0.0 and so is
    // replaced by the plain zero.
    return r == 0.0 ? 0.0 : r;
}

ColumnStore::ColumnStore(const Column& c) {
    width_ = c.width;
    // VarText keeps each length in 16 bits, so text columns wider than 65535, or without a
    // positive width, are held as plain values.
    const bool slotted = c.width > 0 && c.width <= kMaxSlotWidth;
    // The typed vectors have no mark for NULL, so a nullable column starts as plain values
    // whatever its type.
    if (c.nullable)
        form_ = Form::Values;
    else if (c.type == FieldType::Character && slotted)
        form_ = Form::FixedText;
    else if (c.type == FieldType::Varchar && slotted)
        form_ = Form::VarText;
    else if (isNumericType(c.type))
        form_ = Form::Number;
    else if (c.type == FieldType::Date)
        form_ = Form::Date;
    else if (c.type == FieldType::Logical)
        form_ = Form::Logical;
    else
        form_ = Form::Values;
    initial_ = form_;
}

// Adds a cell to the vector of the present form, and to the lengths too for VarText, so that they
// stay in step with size_. New text bytes are zeros until the cell is written.
void ColumnStore::grow() {
    switch (form_) {
    case Form::FixedText:
        bytes_.resize(bytes_.size() + static_cast<size_t>(width_));
        break;
    case Form::VarText:
        bytes_.resize(bytes_.size() + static_cast<size_t>(width_));
        lengths_.push_back(0);
        break;
    case Form::Number:
        numbers_.push_back(0);
        break;
    case Form::Date:
        days_.push_back(kEmptyDay);
        break;
    case Form::Logical:
        flags_.push_back(0);
        break;
    case Form::Values:
        values_.emplace_back();
        break;
    }
    ++size_;
}

// The row must exist already. A false result tells set to convert the column; the row may then be
// half written, which does not matter because set replaces it after the conversion.
bool ColumnStore::put(size_t row, const Value& v) {
    switch (form_) {
    case Form::FixedText:
    case Form::VarText: {
        if (!v.isText())
            return false;
        const QStringView t = v.toTextView();
        // FixedText keeps no length, so a text has to fill its slot exactly. At width 10, a text
        // of 9 characters is refused by FixedText but accepted by VarText.
        if (form_ == Form::FixedText ? t.size() != width_ : t.size() > width_)
            return false;
        if (form_ == Form::VarText)
            lengths_[row] = static_cast<std::uint16_t>(t.size());
        return text_->encodeInto(t, bytes_.data() + row * static_cast<size_t>(width_));
    }
    case Form::Number:
        if (!v.isNumber())
            return false;
        numbers_[row] = v.toNumber();
        return true;
    case Form::Date: {
        if (!v.isDate())
            return false;
        const QDate d = v.toDate();
        if (d.isNull()) {
            days_[row] = kEmptyDay;
            return true;
        }
        const qint64 jd = d.toJulianDay();
        // The lowest 32-bit number is taken as the mark of an empty date, so a real day must lie
        // above it and still fit 32 bits.
        if (jd <= kEmptyDay || jd > std::numeric_limits<std::int32_t>::max())
            return false;
        days_[row] = static_cast<std::int32_t>(jd);
        return true;
    }
    case Form::Logical:
        if (!v.isLogical())
            return false;
        flags_[row] = v.toBool() ? 1 : 0;
        return true;
    case Form::Values:
        values_[row] = v;
        return true;
    }
    return false;
}

Value ColumnStore::value(size_t row) const {
    switch (form_) {
    case Form::FixedText:
    case Form::VarText:
        return Value::text(text_->decode(textBytes(row)));
    case Form::Number:
        return Value::number(numbers_[row]);
    case Form::Date:
        return Value::date(date(row));
    case Form::Logical:
        return Value::logical(flags_[row] != 0);
    case Form::Values:
        break;
    }
    return values_[row];
}

// Giving up the typed form costs a pass over all the cells, but happens at most once between two
// calls of clear.
void ColumnStore::set(size_t row, const Value& v) {
    if (!put(row, v)) {
        toValues();
        values_[row] = v;
    }
}

// The cell is added first because put and toValues work only on rows that exist.
void ColumnStore::push(const Value& v) {
    grow();
    set(size_ - 1, v);
}

void ColumnStore::toValues() {
    if (form_ == Form::Values)
        return;
    std::vector<Value> values;
    values.reserve(size_);
    // value reads by the present form, so the old vectors and form_ must stay untouched until the
    // last cell is converted.
    for (size_t r = 0; r < size_; ++r)
        values.push_back(value(r));
    bytes_ = {};
    lengths_ = {};
    numbers_ = {};
    days_ = {};
    flags_ = {};
    values_ = std::move(values);
    form_ = Form::Values;
}

// Width and page count as well as form, since raw bytes copied between stores must keep their
// meaning. The initial form does not matter for that.
bool ColumnStore::sameShape(const ColumnStore& other) const {
    return form_ == other.form_ && width_ == other.width_ && text_ == other.text_;
}

void ColumnStore::pushFrom(const ColumnStore& other, size_t row) {
    if (!sameShape(other)) {
        push(other.value(row));
        return;
    }
    const size_t w = static_cast<size_t>(width_);
    switch (form_) {
    case Form::FixedText:
    case Form::VarText:
        // Row 3 of width 10 is bytes 30 to 39. A VarText row is copied with its unused tail too,
        // so that each row still begins at a multiple of the width.
        bytes_.insert(bytes_.end(), other.bytes_.begin() + static_cast<std::ptrdiff_t>(row * w),
                      other.bytes_.begin() + static_cast<std::ptrdiff_t>((row + 1) * w));
        if (form_ == Form::VarText)
            lengths_.push_back(other.lengths_[row]);
        break;
    case Form::Number:
        numbers_.push_back(other.numbers_[row]);
        break;
    case Form::Date:
        days_.push_back(other.days_[row]);
        break;
    case Form::Logical:
        flags_.push_back(other.flags_[row]);
        break;
    case Form::Values:
        values_.push_back(other.values_[row]);
        break;
    }
    ++size_;
}

namespace {

template <class T>
void appendMoved(std::vector<T>& to, std::vector<T>& from) {
    // Taking over the whole buffer spares moving the cells one by one. It is done only when the
    // target is empty and lacks the room; a target with enough reserved keeps its buffer for later
    // appends.
    if (to.empty() && to.capacity() < from.size())
        to = std::move(from);
    else
        to.insert(to.end(), std::make_move_iterator(from.begin()),
                  std::make_move_iterator(from.end()));
}

// The vectors of forms not in use are empty, so erase can pass them all without asking for the
// form.
template <class T>
void eraseCells(std::vector<T>& v, size_t first, size_t count) {
    if (v.empty())
        return;
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(first),
            v.begin() + static_cast<std::ptrdiff_t>(first + count));
}

// Here order lists old row numbers and width is the number of elements in a row: order {2, 0} puts
// old row 2 first, then row 0, and drops row 1. Elements are moved out, so a row must not be named
// twice.
template <class T>
void reorderCells(std::vector<T>& v, const std::vector<int>& order, size_t width) {
    if (v.empty())
        return;
    std::vector<T> out;
    out.reserve(order.size() * width);
    for (int i : order) {
        auto from = v.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(i) * width);
        out.insert(out.end(), std::make_move_iterator(from),
                   std::make_move_iterator(from + static_cast<std::ptrdiff_t>(width)));
    }
    v = std::move(out);
}

} // namespace

void ColumnStore::append(ColumnStore&& other) {
    if (other.size_ == 0)
        return;
    if (!sameShape(other)) {
        for (size_t r = 0; r < other.size_; ++r)
            push(other.value(r));
    } else {
        appendMoved(bytes_, other.bytes_);
        appendMoved(lengths_, other.lengths_);
        appendMoved(numbers_, other.numbers_);
        appendMoved(days_, other.days_);
        appendMoved(flags_, other.flags_);
        appendMoved(values_, other.values_);
        size_ += other.size_;
    }
    // Moving leaves cells in an unspecified state or vectors at their old size; clearing makes
    // other an empty store again, ready for use.
    other.clear();
}

void ColumnStore::reserve(size_t cells) {
    // A negative width would become a huge size_t, so it counts as zero.
    const size_t w = static_cast<size_t>(std::max(width_, 0));
    switch (form_) {
    case Form::FixedText:
        bytes_.reserve(cells * w);
        break;
    case Form::VarText:
        bytes_.reserve(cells * w);
        lengths_.reserve(cells);
        break;
    case Form::Number:
        numbers_.reserve(cells);
        break;
    case Form::Date:
        days_.reserve(cells);
        break;
    case Form::Logical:
        flags_.reserve(cells);
        break;
    case Form::Values:
        values_.reserve(cells);
        break;
    }
}

void ColumnStore::erase(size_t row) {
    const size_t w = static_cast<size_t>(std::max(width_, 0));
    if (isNarrowText())
        eraseCells(bytes_, row * w, w);
    eraseCells(lengths_, row, 1);
    eraseCells(numbers_, row, 1);
    eraseCells(days_, row, 1);
    eraseCells(flags_, row, 1);
    eraseCells(values_, row, 1);
    --size_;
}

void ColumnStore::clear() {
    bytes_ = {};
    lengths_ = {};
    numbers_ = {};
    days_ = {};
    flags_ = {};
    values_ = {};
    size_ = 0;
    form_ = initial_;
}

void ColumnStore::reorder(const std::vector<int>& order) {
    if (isNarrowText())
        reorderCells(bytes_, order, static_cast<size_t>(width_));
    reorderCells(lengths_, order, 1);
    reorderCells(numbers_, order, 1);
    reorderCells(days_, order, 1);
    reorderCells(flags_, order, 1);
    reorderCells(values_, order, 1);
    // The order may name fewer rows than there were, so its length is the new size.
    size_ = order.size();
}

// The view points at stored text and must not be used after the store changes. Its length depends
// on the form: ABC takes 3 bytes in a VarText store but 6 as a plain value in UTF-16. Number, date
// and logical stores give an empty view.
std::string_view ColumnStore::textBytes(size_t row) const {
    const size_t w = static_cast<size_t>(width_);
    switch (form_) {
    case Form::FixedText:
        return {bytes_.data() + row * w, w};
    case Form::VarText:
        return {bytes_.data() + row * w, lengths_[row]};
    case Form::Values: {
        const QStringView t = values_[row].toTextView();
        return {reinterpret_cast<const char*>(t.utf16()), static_cast<size_t>(t.size()) * 2};
    }
    default:
        return {};
    }
}

// The result matches textBytes only for the present form, so it has to be made anew once the
// column has turned into plain values.
std::optional<QByteArray> ColumnStore::storedForm(QStringView text) const {
    if (isNarrowText()) {
        QByteArray out(text.size(), Qt::Uninitialized);
        if (!text_->encodeInto(text, out.data()))
            return std::nullopt;
        return out;
    }
    if (form_ == Form::Values)
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return std::nullopt;
}

QDate ColumnStore::date(size_t row) const {
    if (form_ != Form::Date)
        return value(row).toDate();
    return days_[row] == kEmptyDay ? QDate() : QDate::fromJulianDay(days_[row]);
}

// The new slot holds zeros, and the caller has to fill all width_ bytes. The pointer is good only
// until the next cell is added, as bytes_ may then move.
char* ColumnStore::pushTextSlot() {
    if (form_ != Form::FixedText)
        return nullptr;
    grow();
    return bytes_.data() + (size_ - 1) * static_cast<size_t>(width_);
}

void ColumnStore::pushNumber(double v) {
    if (form_ != Form::Number) {
        push(Value::number(v));
        return;
    }
    numbers_.push_back(v);
    ++size_;
}

void ColumnStore::pushDate(QDate d) {
    // Goes through put for its handling of the empty date and its check of the day's range.
    push(Value::date(d));
}

} // namespace table
