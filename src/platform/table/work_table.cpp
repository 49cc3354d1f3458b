/*
 * Keeps a table in memory as one ColumnStore a column, with rows_ counting the cells each of them
 * holds. Values given to appendRow, appendCell or setValue pass through normalise; rows taken from
 * another table skip it and rely on sameColumns instead. Changes to the rows or columns end in
 * changed(), which raises version_, and builtTag compares that number with a tag's builtAt to
 * decide whether to sort again. Navigation by goTop, skip and seek, like the sums and counts,
 * leaves out rows that passesFilter refuses. Row numbers are physical positions throughout.
 */
#include "platform/table/work_table.h"

#include "platform/table/free_memory.h"
#include "platform/table/predicate.h"
#include "platform/table/table_error.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace table {

// Stores are made in column order, so one index serves both vectors, and the other methods rely on
// that. A null collation is accepted; sharedCollation makes a default one when it is first needed.
WorkTable::WorkTable(QString name, std::vector<Column> columns,
                     std::shared_ptr<const Collation> collation)
    : name_(std::move(name)), columns_(std::move(columns)), collation_(std::move(collation)) {
    stores_.reserve(columns_.size());
    for (const auto& c : columns_)
        stores_.emplace_back(c);
}

const Collation& WorkTable::collation() const {
    return *sharedCollation();
}

std::shared_ptr<const Collation> WorkTable::sharedCollation() const {
    if (!collation_)
        collation_ = std::make_shared<Collation>();
    return collation_;
}

int WorkTable::columnIndex(QStringView name) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int WorkTable::requireColumn(QStringView name) const {
    int i = columnIndex(name);
    if (i < 0)
        throw TableError(QStringLiteral("Tabela %1 nie ma kolumny %2.").arg(name_, name));
    return i;
}

Value WorkTable::blankFor(const Column& c) {
    switch (c.type) {
    case FieldType::Character:
    case FieldType::Varchar:
        return Value::text(QString(c.width, QLatin1Char(' ')));
    case FieldType::Memo:
        return Value::text(QString());
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Currency:
    case FieldType::Double:
        return Value::number(0);
    case FieldType::Date:
        return Value::emptyDate();
    case FieldType::DateTime:
        return Value::dateTime(QDateTime());
    case FieldType::Logical:
        return Value::logical(false);
    default:
        return {};
    }
}

Value WorkTable::normalise(const Column& c, Value v) const {
    // Null is settled before the kinds are checked, so the cases below see only real values and
    // may throw on any kind they do not expect.
    if (v.isNull())
        return c.nullable ? Value() : blankFor(c);
    switch (c.type) {
    case FieldType::Character:
    case FieldType::Varchar: {
        if (!v.isText())
            throw TableError(
                QStringLiteral("Kolumna %1 tabeli %2 przyjmuje tylko tekst.").arg(c.name, name_));
        if (c.width <= 0 || v.toTextView().size() == c.width)
            return v; // already in the column's form, as values read from a table are
        QString s = v.toText();
        // With width 5, ABCDEFG is cut to ABCDE, while AB gains three blanks in a Character column
        // and stays AB in a Varchar one.
        if (c.width > 0 && s.size() != c.width) {
            if (s.size() > c.width)
                s.truncate(c.width);
            else if (c.type == FieldType::Character)
                s = s.leftJustified(c.width, QLatin1Char(' '));
        }
        return Value::text(std::move(s));
    }
    case FieldType::Memo:
        if (!v.isText())
            throw TableError(
                QStringLiteral("Kolumna %1 tabeli %2 przyjmuje tylko tekst.").arg(c.name, name_));
        return v;
    case FieldType::Numeric:
    case FieldType::Float:
        if (!v.isNumber())
            throw TableError(
                QStringLiteral("Kolumna %1 tabeli %2 przyjmuje tylko liczby.").arg(c.name, name_));
        // Only the decimals are applied, not the width: with two of them 2.718 becomes 2.72.
        // Integer and Currency use a fixed 0 and 4 whatever the column's own decimals are.
        return Value::number(roundToDecimals(v.toNumber(), c.decimals));
    case FieldType::Integer:
        if (!v.isNumber())
            throw TableError(
                QStringLiteral("Kolumna %1 tabeli %2 przyjmuje tylko liczby.").arg(c.name, name_));
        return Value::number(roundToDecimals(v.toNumber(), 0));
    case FieldType::Currency:
        if (!v.isNumber())
            throw TableError(
                QStringLiteral("Kolumna %1 tabeli %2 przyjmuje tylko liczby.").arg(c.name, name_));
        return Value::number(roundToDecimals(v.toNumber(), 4));
    case FieldType::Double:
        if (!v.isNumber())
            throw TableError(
                QStringLiteral("Kolumna %1 tabeli %2 przyjmuje tylko liczby.").arg(c.name, name_));
        return v;
    case FieldType::Date:
        // A date-time loses its time in a Date column, and a date gains midnight in a DateTime
        // one.
        if (v.kind() == Value::Kind::DateTime)
            return Value::date(v.toDate());
        if (!v.isDate())
            throw TableError(
                QStringLiteral("Kolumna %1 tabeli %2 przyjmuje tylko daty.").arg(c.name, name_));
        return v;
    case FieldType::DateTime:
        if (v.isDate())
            return Value::dateTime(v.toDateTime());
        if (v.kind() != Value::Kind::DateTime)
            throw TableError(QStringLiteral("Kolumna %1 tabeli %2 przyjmuje tylko daty z czasem.")
                                 .arg(c.name, name_));
        return v;
    case FieldType::Logical:
        if (!v.isLogical())
            throw TableError(
                QStringLiteral("Kolumna %1 tabeli %2 przyjmuje tylko wartości logiczne.")
                    .arg(c.name, name_));
        return v;
    default:
        return {};
    }
}

void WorkTable::addColumn(const Column& column) {
    if (columnIndex(column.name) >= 0)
        throw TableError(QStringLiteral("Tabela %1 ma już kolumnę %2.").arg(name_, column.name));
    columns_.push_back(column);
    // The existing rows are filled before the store joins the others, which keeps every store as
    // long as rows_. They get the type's blank even when the column accepts nulls.
    ColumnStore cells(column);
    const Value blank = blankFor(column);
    for (int r = 0; r < rows_; ++r)
        cells.push(blank);
    stores_.push_back(std::move(cells));
    filterNode_.reset();
    changed();
}

void WorkTable::removeColumn(QStringView name) {
    int i = requireColumn(name);
    columns_.erase(columns_.begin() + i);
    stores_.erase(stores_.begin() + i);
    // Later columns move down a place: removing B from A, B, C takes C from position 2 to 1. The
    // resolved filter holds positions, so it has to be made again from the condition.
    filterNode_.reset();
    changed();
}

void WorkTable::appendCell(int col, const Value& v) {
    stores_[static_cast<size_t>(col)].push(normalise(columns_[static_cast<size_t>(col)], v));
}

// To be called once every store has the new row's cell. With 3 rows before, rows_ becomes 4 and
// current_ 3, the new row's position.
void WorkTable::rowAppended() {
    ++rows_;
    changed();
    current_ = rows_ - 1;
}

int WorkTable::appendRow() {
    for (size_t i = 0; i < columns_.size(); ++i)
        stores_[i].push(blankFor(columns_[i]));
    rowAppended();
    return current_;
}

int WorkTable::appendRow(std::vector<Value> values) {
    if (values.size() > columns_.size())
        throw TableError(QStringLiteral("Za dużo wartości dla tabeli %1.").arg(name_));
    // Every value is checked before any is stored, so a refused row leaves no cells behind.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = normalise(columns_[i], std::move(values[i]));
    // Columns past the supplied values get the type's blank, even nullable ones, whereas a Null
    // passed for a nullable column stays Null.
    for (size_t i = 0; i < columns_.size(); ++i)
        stores_[i].push(i < values.size() ? values[i] : blankFor(columns_[i]));
    rowAppended();
    return current_;
}

// Compares by position what decides the form of a cell, and leaves the names out. Tables that
// agree here can exchange cells without normalise.
bool WorkTable::sameColumns(const WorkTable& other) const {
    bool same = other.columns_.size() == columns_.size();
    for (size_t i = 0; same && i < columns_.size(); ++i)
        same = other.columns_[i].type == columns_[i].type &&
               other.columns_[i].width == columns_[i].width &&
               other.columns_[i].decimals == columns_[i].decimals &&
               other.columns_[i].nullable == columns_[i].nullable;
    return same;
}

int WorkTable::appendRowOf(const WorkTable& other, int row) {
    if (!sameColumns(other))
        throw TableError(QStringLiteral("Wiersze tabeli %1 mają inne kolumny niż tabela %2.")
                             .arg(other.name_, name_));
    for (size_t i = 0; i < stores_.size(); ++i)
        stores_[i].pushFrom(other.stores_[i], static_cast<size_t>(row));
    rowAppended();
    return current_;
}

void WorkTable::appendRowsOf(WorkTable&& other) {
    if (!sameColumns(other))
        throw TableError(QStringLiteral("Wiersze tabeli %1 mają inne kolumny niż tabela %2.")
                             .arg(other.name_, name_));
    if (other.rows_ == 0)
        return;
    for (size_t i = 0; i < stores_.size(); ++i)
        stores_[i].append(std::move(other.stores_[i]));
    // The count has to be read before clear() sets it to zero.
    rows_ += other.rows_;
    other.clear();
    changed();
    current_ = rowCount() - 1;
}

void WorkTable::appendRowsOf(std::vector<WorkTable>& parts) {
    // All parts are checked and counted before a cell moves, so a part with other columns leaves
    // every table as it was. With 10 rows here and parts of 3 and 4, total is 17 and current_ ends
    // at 16.
    int total = rows_;
    for (const auto& part : parts) {
        if (!sameColumns(part))
            throw TableError(QStringLiteral("Wiersze tabeli %1 mają inne kolumny niż tabela %2.")
                                 .arg(part.name_, name_));
        total += part.rows_;
    }
    if (total == rows_)
        return;
    for (size_t i = 0; i < stores_.size(); ++i) {
        stores_[i].reserve(static_cast<size_t>(total));
        for (auto& part : parts)
            stores_[i].append(std::move(part.stores_[i]));
        giveBackFreeMemory();
    }
    // The count changes only when every column is joined; during the loop above the stores differ
    // in length.
    rows_ = total;
    for (auto& part : parts)
        part.clear();
    changed();
    current_ = rowCount() - 1;
}

void WorkTable::reserveRows(int rows) {
    for (auto& cells : stores_)
        cells.reserve(static_cast<size_t>(rows));
}

void WorkTable::removeRow(int row) {
    for (auto& cells : stores_)
        cells.erase(static_cast<size_t>(row));
    --rows_;
    // A position past the new end becomes EOF: with 5 rows and current_ at 4, removing one leaves
    // 4 rows and sets -1.
    if (current_ >= rowCount())
        current_ = -1;
    changed();
}

// Columns, filter, tags and the chosen order stay; only the rows go.
void WorkTable::clear() {
    for (auto& cells : stores_)
        cells.clear();
    rows_ = 0;
    current_ = -1;
    changed();
}

std::vector<Value> WorkTable::row(int r) const {
    std::vector<Value> out;
    out.reserve(stores_.size());
    for (const auto& cells : stores_)
        out.push_back(cells.value(static_cast<size_t>(r)));
    return out;
}

void WorkTable::setValue(int row, int col, Value v) {
    // The value is normalised before the store is touched, so a refused one throws with the old
    // cell and version_ unchanged.
    stores_[static_cast<size_t>(col)].set(
        static_cast<size_t>(row), normalise(columns_[static_cast<size_t>(col)], std::move(v)));
    changed();
}

// Only the condition is stored here; its columns are looked up at the first passesFilter, so an
// unknown name is reported there. Tags need no new sort, because they order all rows, filtered or
// not.
void WorkTable::setFilter(const Condition& condition) {
    filter_ = condition;
    filterNode_.reset();
}

void WorkTable::clearFilter() {
    filter_.reset();
    filterNode_.reset();
}

bool WorkTable::passesFilter(int row) const {
    if (!filter_)
        return true;
    if (!filterNode_)
        filterNode_ =
            resolveCondition(*filter_, [this](const QString& n) { return requireColumn(n); });
    return evaluateRow(*filterNode_, *this, row, collation());
}

QString keyText(const Column& c, const Value& v) {
    switch (c.type) {
    case FieldType::Date: {
        // An empty date still takes eight places, so in a key joined from several columns the
        // parts after it do not shift.
        QDate d = v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(8, QLatin1Char(' '));
    }
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Currency:
    case FieldType::Double:
        // With width 8 and 2 decimals, 12.5 gives three blanks and 12.50. A longer number is not
        // cut, and a Null reads as 0, so both share a key.
        return QString::number(v.toNumber(), 'f', c.decimals)
            .rightJustified(c.width, QLatin1Char(' '));
    case FieldType::Logical:
        return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    default:
        return v.toText();
    }
}

// Replaces a tag of the same name in any letter case. The new one starts with a builtAt unlike
// version_, so its first use sorts it.
void WorkTable::addTag(const QString& tag, KeyFunction key) {
    Tag t;
    t.key = std::move(key);
    tags_[tag.toLower()] = std::move(t);
}

void WorkTable::addTag(const QString& tag, const QStringList& columns) {
    std::vector<int> idx;
    for (const auto& c : columns)
        idx.push_back(requireColumn(c));
    addTag(tag, [idx](const WorkTable& t, int row) {
        QString k;
        for (int i : idx)
            k += keyText(t.column(i), t.value(row, i));
        return k;
    });
}

bool WorkTable::hasTag(QStringView tag) const {
    return tags_.contains(tag.toString().toLower());
}

const WorkTable::Tag& WorkTable::builtTag(const QString& tag) const {
    auto it = tags_.find(tag.toLower());
    if (it == tags_.end())
        throw TableError(QStringLiteral("Tabela %1 nie ma indeksu %2.").arg(name_, tag));
    const Tag& t = it->second;
    // Sorting waits until the tag is asked for, so a run of appended rows costs one sort at the
    // next use, not one a row.
    if (t.builtAt != version_) {
        const int n = rowCount();
        std::vector<QString> keys(static_cast<size_t>(n));
        // The collation's sort keys are made once a row, so the sort itself compares plain bytes.
        std::vector<QByteArray> sortKeys(static_cast<size_t>(n));
        const Collation& coll = collation();
        for (int r = 0; r < n; ++r) {
            keys[static_cast<size_t>(r)] = t.key(*this, r);
            sortKeys[static_cast<size_t>(r)] = coll.sortKey(keys[static_cast<size_t>(r)]);
        }
        t.order.resize(static_cast<size_t>(n));
        std::iota(t.order.begin(), t.order.end(), 0);
        // Stability keeps equal keys in physical order: keys B, A, B give the order 1, 0, 2.
        std::stable_sort(t.order.begin(), t.order.end(), [&](int a, int b) {
            return sortKeys[static_cast<size_t>(a)] < sortKeys[static_cast<size_t>(b)];
        });
        t.keys.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            t.keys[static_cast<size_t>(i)] =
                std::move(keys[static_cast<size_t>(t.order[static_cast<size_t>(i)])]);
        // Set last, so when a key function throws midway the tag still counts as out of date and
        // the next use builds it again.
        t.builtAt = version_;
    }
    return t;
}

void WorkTable::setOrder(const QString& tag) {
    // An unknown tag throws before order_ changes.
    if (!tag.isEmpty())
        builtTag(tag); // refuses an unknown tag now
    order_ = tag;
}

QString WorkTable::keyOf(const QString& tag, int row) const {
    auto it = tags_.find(tag.toLower());
    if (it == tags_.end())
        throw TableError(QStringLiteral("Tabela %1 nie ma indeksu %2.").arg(name_, tag));
    return it->second.key(*this, row);
}

std::vector<int> WorkTable::visibleRows() const {
    std::vector<int> out;
    out.reserve(static_cast<size_t>(rows_));
    if (order_.isEmpty()) {
        for (int r = 0; r < rowCount(); ++r) {
            if (passesFilter(r))
                out.push_back(r);
        }
    } else {
        for (int r : builtTag(order_).order) {
            if (passesFilter(r))
                out.push_back(r);
        }
    }
    return out;
}

void WorkTable::goTop() {
    auto rows = visibleRows();
    current_ = rows.empty() ? -1 : rows.front();
}

// Counts places among the visible rows: with rows 1, 4, 6 and current row 4, skip(1) goes to 6,
// skip(-1) to 1 and skip(2) to EOF. From EOF it does not move, not even backwards.
void WorkTable::skip(int n) {
    if (current_ < 0)
        return;
    auto rows = visibleRows();
    auto it = std::find(rows.begin(), rows.end(), current_);
    // goTo can land on a row the filter hides. Such a row has no place to count from, so the move
    // ends at EOF.
    if (it == rows.end()) {
        current_ = -1;
        return;
    }
    auto pos = (it - rows.begin()) + n;
    current_ = (pos < 0 || pos >= static_cast<std::ptrdiff_t>(rows.size()))
                   ? -1
                   : rows[static_cast<size_t>(pos)];
}

void WorkTable::goTo(int row) {
    current_ = (row >= 0 && row < rowCount()) ? row : -1;
}

int WorkTable::seek(QStringView prefix, bool ignoreCase, const QString& tag) {
    const QString& name = tag.isEmpty() ? order_ : tag;
    if (name.isEmpty())
        throw TableError(QStringLiteral("Tabela %1 nie ma ustawionego indeksu.").arg(name_));
    const Tag& t = builtTag(name);
    const Collation& coll = collation();
    // Keys are in collation order, so their leading parts are in letter order: find the first
    // whose leading part is not below the prefix, then walk while the letters still agree.
    auto lead = [&](const QString& key) { return QStringView(key).left(prefix.size()); };
    // For keys ADAM, ALA, BAR and prefix AL the leading parts are AD, AL, BA, so the search stops
    // at position 1. An empty prefix agrees with every key and yields the first row that passes
    // the filter.
    auto it = std::partition_point(t.keys.begin(), t.keys.end(), [&](const QString& key) {
        return coll.comparePrimary(lead(key), prefix) < 0;
    });
    for (; it != t.keys.end() && coll.comparePrimary(lead(*it), prefix) == 0; ++it) {
        // Agreement in the collation does not settle the match: the key must begin with the prefix
        // itself, apart from case when asked. A miss only moves on, since a later key may still
        // match.
        bool match = ignoreCase ? QStringView(*it).startsWith(prefix, Qt::CaseInsensitive)
                                : QStringView(*it).startsWith(prefix);
        int row = t.order[static_cast<size_t>(it - t.keys.begin())];
        if (match && passesFilter(row)) {
            current_ = row;
            return row;
        }
    }
    current_ = -1;
    return -1;
}

double WorkTable::sumIf(int col, const std::function<bool(int)>& pred) const {
    double total = 0;
    for (int r = 0; r < rowCount(); ++r) {
        // The filter is asked first, so pred is not called for rows it hides.
        if (passesFilter(r) && pred(r))
            total += number(r, col);
    }
    return total;
}

int WorkTable::countIf(const std::function<bool(int)>& pred) const {
    int n = 0;
    for (int r = 0; r < rowCount(); ++r) {
        if (passesFilter(r) && pred(r))
            ++n;
    }
    return n;
}

double WorkTable::sum(int col, const Condition& condition) const {
    RowPredicate pred(condition, *this, collation());
    return sumIf(col, [&pred](int r) { return pred(r); });
}

int WorkTable::count(const Condition& condition) const {
    RowPredicate pred(condition, *this, collation());
    return countIf([&pred](int r) { return pred(r); });
}

// The comparator gets row numbers from before the sort and may read the table, since no cell moves
// until the whole order is known. One order is then applied to every store, which keeps each row's
// cells together.
void WorkTable::sortRows(const std::function<bool(int, int)>& less) {
    std::vector<int> idx(static_cast<size_t>(rows_));
    std::iota(idx.begin(), idx.end(), 0);
    std::stable_sort(idx.begin(), idx.end(), less);
    for (auto& cells : stores_)
        cells.reorder(idx);
    // The old position may now hold another row, so the current row is dropped.
    current_ = -1;
    changed();
}

} // namespace table
