/*
 * Adds up two amounts and a row count for each group, part (motor kinds or the rest) and month,
 * from work tables, table records or collection rows. The constructor fixes the scale, the
 * distinct codes and the first month, then passes each source to add, which picks the routine for
 * its form. Rows are matched to groups by the leading bytes of their code, and amounts are summed
 * as whole units of one common scale. Large sources are shared among threads that sum separately
 * and are merged afterwards. The accessors turn the units back into amounts.
 */
#include "stats/group_sums.h"

#include "data/codes.h"
#include "platform/table/in_stretches.h"
#include "platform/table/predicate.h"
#include "platform/table/record_cells.h"
#include "platform/table/selection.h"
#include "stats/first_records.h"

#include <QHash>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <future>
#include <set>
#include <stdexcept>
#include <unordered_set>

namespace stats {

namespace {

// The group codes in the stored form of one table's code column, looked up by the leading
// bytes of a row's code: codes are hashed and compared as bytes, no string is made per row.
class CodeLookup {
public:
    // The codes must be distinct, because find stops at the first equal entry. At least half of
    // the slots stay free (5 codes give bit_ceil(12) = 16 slots), so probing ends at a free one.
    CodeLookup(const table::ColumnStore& store, const std::vector<QString>& codes) {
        // A set, so that a length shared by several codes is tried once per row, not once per
        // code.
        std::set<size_t> lengths;
        slots_.assign(std::bit_ceil(codes.size() * 2 + 2), -1);
        for (size_t i = 0; i < codes.size(); ++i) {
            const std::optional<QByteArray> stored = store.storedForm(codes[i]);
            if (!stored)
                continue; // no row can hold it
            bytes_.push_back(*stored);
            // Skipped codes leave gaps, so the position in bytes_ can differ from the one in
            // `codes`; this keeps the latter, which callers use to index groupsByCode_.
            index_.push_back(static_cast<int>(i));
            size_t at = hash(view(bytes_.back())) & (slots_.size() - 1);
            while (slots_[at] >= 0)
                at = (at + 1) & (slots_.size() - 1);
            slots_[at] = static_cast<int>(bytes_.size() - 1);
            lengths.insert(static_cast<size_t>(stored->size()));
        }
        lengths_.assign(lengths.begin(), lengths.end());
    }

    const std::vector<size_t>& lengths() const { return lengths_; }
    // The position in `codes` of the code whose stored form is `bytes`, or -1.
    int find(std::string_view bytes) const {
        const size_t mask = slots_.size() - 1;
        for (size_t at = hash(bytes) & mask; slots_[at] >= 0; at = (at + 1) & mask) {
            // Different codes can land in the same run of slots, so the bytes decide, not the
            // hash.
            if (view(bytes_[static_cast<size_t>(slots_[at])]) == bytes)
                return index_[static_cast<size_t>(slots_[at])];
        }
        return -1;
    }

private:
    static std::string_view view(const QByteArray& b) {
        return {b.constData(), static_cast<size_t>(b.size())};
    }
    static size_t hash(std::string_view s) { return std::hash<std::string_view>{}(s); }

    std::vector<QByteArray> bytes_;
    // Parallel to bytes_: the position in `codes` that each stored form came from.
    std::vector<int> index_;
    std::vector<int> slots_; // into bytes_, -1 when free
    std::vector<size_t> lengths_;
};

// Whether a row's kind code, as stored, is a motor kind: the prefixes compared as bytes.
class MotorKinds {
public:
    // A prefix without a stored form in this column is left out, as no row could begin with it.
    explicit MotorKinds(const table::ColumnStore& store) {
        for (const char* prefix : data::kMotorKindPrefixes) {
            if (auto stored = store.storedForm(QString::fromLatin1(prefix)))
                prefixes_.push_back(std::move(*stored));
        }
    }
    bool operator()(std::string_view kind) const {
        for (const auto& p : prefixes_) {
            if (kind.starts_with(std::string_view(p.constData(), static_cast<size_t>(p.size()))))
                return true;
        }
        return false;
    }

private:
    std::vector<QByteArray> prefixes_;
};

// A row's figures added to every group its code begins with.
void addRow(std::vector<GroupSums::Figures>& into, const CodeLookup& lookup,
            const std::vector<std::vector<int>>& groupsByCode, int parts, int months,
            std::string_view code, int part, int month, std::int64_t przyp, std::int64_t ink0) {
    // A row counts once for each code that its own code begins with: with codes A and AB, a row
    // coded AB1 is added to the groups of both. Each distinct length costs one lookup, however
    // many codes there are.
    for (size_t len : lookup.lengths()) {
        if (code.size() < len)
            continue;
        const int c = lookup.find(code.substr(0, len));
        if (c < 0)
            continue;
        for (int g : groupsByCode[static_cast<size_t>(c)]) {
            // Figures lie by group, then part, then month: with 2 parts and 12 months, group 1,
            // part 1, month 3 is at (1 * 2 + 1) * 12 + 3 = 39. GroupSums::at uses the same
            // formula, so the two must change together.
            GroupSums::Figures& f = into[static_cast<size_t>((g * parts + part) * months + month)];
            f.przyp += przyp;
            f.ink0 += ink0;
            ++f.count;
        }
    }
}

// The first row of each combination of the key columns' stored texts, in the rows' order.
table::WorkTable firstOfEach(const table::WorkTable& rows, const QStringList& fields) {
    std::vector<int> cols;
    for (const auto& f : fields)
        cols.push_back(rows.requireColumn(f));
    table::WorkTable out(rows.name(), rows.columns(), rows.sharedCollation());
    std::unordered_set<std::string> seen;
    std::string key;
    for (int r = 0; r < rows.rowCount(); ++r) {
        key.clear();
        for (int c : cols) {
            const std::string_view bytes = rows.textBytes(r, c);
            // The length before each text keeps the borders between columns: "a","bc" gives
            // 1:a2:bc and "ab","c" gives 2:ab1:c, where plain joining would make both abc.
            key += std::to_string(bytes.size());
            key += ':';
            key += bytes;
        }
        // insert reports true only for a key not met before, so later rows of the same key are
        // dropped.
        if (seen.insert(key).second)
            out.appendRowOf(rows, r);
    }
    return out;
}

// More pieces than workers evens out the load: 4 workers share 32 pieces, and one that meets few
// matching records goes on to the next piece.
constexpr int kPiecesPerWorker = 8;

} // namespace

// The order of steps matters: figures_, the scale, codes_, groupsByCode_ and firstMonth_ are all
// read by add, so the sources are added last.
GroupSums::GroupSums(const std::vector<SumSource>& rows, const QString& codeField,
                     const std::vector<QString>& groupCodes, const Buckets& b)
    : parts_(b.split ? 2 : 1), months_(b.months > 0 ? b.months : 1) {
    const int groups = static_cast<int>(groupCodes.size());
    // Without a split or months those dimensions count as 1, so the same index formula holds; 3
    // groups split over 12 months take 3 * 2 * 12 = 72 figures.
    figures_.resize(static_cast<size_t>(groups * parts_ * months_));

    // The largest number of decimals in any source sets one scale for all of them, since their
    // units are added into the same figures. The forms of a source are tested in the same order as
    // in add.
    int decimals = 0;
    for (const auto& src : rows) {
        if (src.collected) {
            decimals = std::max(decimals, src.collected->amountDecimals());
            continue;
        }
        for (const QString& name : {src.przyp, src.ink0}) {
            if (name.isEmpty())
                continue;
            if (src.records) {
                // A name that is not found is merely passed over here; add later asks for the same
                // name with requireField or requireColumn.
                const int f = src.records->fieldIndex(name);
                if (f >= 0)
                    decimals = std::max(decimals, src.records->field(f).decimals);
            } else if (const int c = src.table->columnIndex(name); c >= 0) {
                decimals = std::max(decimals, src.table->column(c).decimals);
            }
        }
    }
    // At most 6 decimals, so the scale never exceeds 1000000 and leaves the 64-bit sums room for
    // large totals.
    scaleDecimals_ = std::min(decimals, 6);
    scale_ = std::pow(10.0, scaleDecimals_);

    for (int g = 0; g < groups; ++g) {
        const QString& code = groupCodes[static_cast<size_t>(g)];
        // Groups with equal codes share one entry: codes A, B, A give codes_ {A, B} and
        // groupsByCode_ {{0, 2}, {1}}. This provides the distinct codes CodeLookup needs, while
        // every group still gets its figures.
        auto it = std::find(codes_.begin(), codes_.end(), code);
        if (it == codes_.end()) {
            codes_.push_back(code);
            groupsByCode_.emplace_back();
            it = codes_.end() - 1;
        }
        groupsByCode_[static_cast<size_t>(it - codes_.begin())].push_back(g);
    }
    // Months are numbered year * 12 + month - 1, so they run on across a new year: December 2023
    // is 24287 and January 2024 is 24288.
    firstMonth_ = b.firstMonth.isValid() ? b.firstMonth.year() * 12 + b.firstMonth.month() - 1 : 0;
    for (const auto& src : rows)
        add(src, codeField, b);
}

template <class F>
void GroupSums::inPieces(std::int64_t count, std::int64_t from, const F& sum) {
    // Pieces handed out one after another, so that a period's records, which lie together in
    // a table in date order, are shared by all the threads; each thread sums into figures of
    // its own.
    const int workers = table::workersFor(count, from);
    if (workers == 1) {
        sum(0, count, figures_);
        return;
    }
    std::vector<std::vector<Figures>> partial(static_cast<size_t>(workers));
    table::inPiecesOnWorkers(workers, workers * kPiecesPerWorker, count,
                             [&](int w, int, std::int64_t first, std::int64_t end) {
                                 std::vector<Figures>& mine = partial[static_cast<size_t>(w)];
                                 // A worker makes its figures at its first piece. One that never
                                 // gets a piece leaves its vector empty, which is why the merge
                                 // below runs to part.size() and not to figures_.size().
                                 if (mine.empty())
                                     mine.resize(figures_.size());
                                 sum(first, end, mine);
                             });
    for (const auto& part : partial) {
        for (size_t i = 0; i < part.size(); ++i) {
            figures_[i].przyp += part[i].przyp;
            figures_[i].ink0 += part[i].ink0;
            figures_[i].count += part[i].count;
        }
    }
}

template <class F>
void GroupSums::inStretches(std::int64_t count, std::int64_t from, const F& sum) {
    // Each stretch into figures of its own, then added up: the sums are exact integers, so the
    // result does not depend on how the rows were shared.
    const int workers = table::workersFor(count, from);
    if (workers == 1) {
        sum(0, count, figures_);
        return;
    }
    // Every worker's figures are made in full beforehand, so the merge can run over
    // figures_.size() without asking whether a stretch was handed out.
    std::vector<std::vector<Figures>> partial(static_cast<size_t>(workers),
                                              std::vector<Figures>(figures_.size()));
    table::inStretches(workers, count, [&](int w, std::int64_t first, std::int64_t end) {
        sum(first, end, partial[static_cast<size_t>(w)]);
    });
    for (const auto& part : partial) {
        for (size_t i = 0; i < figures_.size(); ++i) {
            figures_[i].przyp += part[i].przyp;
            figures_[i].ink0 += part[i].ink0;
            figures_[i].count += part[i].count;
        }
    }
}

// Collected rows take precedence, then records; `table` is read only when neither is given and
// must then point to a table.
void GroupSums::add(const SumSource& src, const QString& codeField, const Buckets& b) {
    if (src.collected) {
        addCollected(*src.collected, b);
        return;
    }
    if (src.records) {
        addRecords(src, codeField, b);
        return;
    }
    // An empty table is left before its columns are asked for: period tables whose rows stay
    // elsewhere are created without any columns.
    const table::WorkTable& period = *src.table;
    if (period.rowCount() == 0)
        return;
    const int code = period.requireColumn(codeField);
    const int rodz = b.split ? period.requireColumn(u"rodz") : -1;
    // From here on -1 stands for a column that is not wanted, and the row loop tests for it.
    const int sdata = b.months > 0 ? period.requireColumn(u"sdata") : -1;
    const int przyp = src.przyp.isEmpty() ? -1 : period.requireColumn(src.przyp);
    const int ink0 = src.ink0.isEmpty() ? -1 : period.requireColumn(src.ink0);
    auto scaled = [this](double v) { return table::wholeUnits(v * scale_); };
    const CodeLookup lookup(period.columnStore(code), codes_);
    const std::optional<MotorKinds> motor =
        rodz >= 0 ? std::optional<MotorKinds>(MotorKinds(period.columnStore(rodz))) : std::nullopt;
    period.passesFilter(0); // the filter is resolved once, before the rows are shared out

    inStretches(period.rowCount(), 50000,
                [&](std::int64_t begin, std::int64_t end, std::vector<Figures>& into) {
                    for (auto r = static_cast<int>(begin); r < end; ++r) {
                        if (!period.passesFilter(r))
                            continue;
                        int month = 0;
                        // With a breakdown by months, a row without a valid date or outside the
                        // range counts nowhere. If the first month is November 2023 (24286), a row
                        // of January 2024 (24288) goes to month 2. Without a breakdown, dates are
                        // not looked at and every row falls in month 0.
                        if (sdata >= 0) {
                            const QDate d = period.date(r, sdata);
                            if (!d.isValid())
                                continue;
                            month = d.year() * 12 + d.month() - 1 - firstMonth_;
                            if (month < 0 || month >= months_)
                                continue;
                        }
                        // Part 0 holds the motor kinds, or everything when there is no split; part
                        // 1 holds the other kinds.
                        const int part = (motor && !(*motor)(period.textBytes(r, rodz))) ? 1 : 0;
                        addRow(into, lookup, groupsByCode_, parts_, months_,
                               period.textBytes(r, code), part, month,
                               przyp >= 0 ? scaled(period.number(r, przyp)) : 0,
                               ink0 >= 0 ? scaled(period.number(r, ink0)) : 0);
                    }
                });
}

// Takes one of three ways: fields that cannot be read directly go through a work table; without a
// distinct key the records are summed in one pass; with a key, the matching records are first
// noted, then the earliest of each key is summed.
void GroupSums::addRecords(const SumSource& src, const QString& codeField, const Buckets& b) {
    const table::DbfReader& pol = *src.records;
    const int code = pol.requireField(codeField);
    const int rodz = b.split ? pol.requireField(u"rodz") : -1;
    const int sdata = b.months > 0 ? pol.requireField(u"sdata") : -1;
    const int przyp = src.przyp.isEmpty() ? -1 : pol.requireField(src.przyp);
    const int ink0 = src.ink0.isEmpty() ? -1 : pol.requireField(src.ink0);
    std::vector<int> keyFields;
    for (const auto& name : src.distinctBy)
        keyFields.push_back(pol.requireField(name));
    const table::RecordCells cells(pol);
    std::vector<int> read;
    for (int f : {code, rodz, sdata, przyp, ink0})
        read.push_back(f);
    // The code field may also be part of the key, as when grouping by tu. Unused fields are
    // removed, and sorting brings repeats together for std::unique, so each field is selected
    // once.
    read.insert(read.end(), keyFields.begin(), keyFields.end());
    read.erase(std::remove(read.begin(), read.end(), -1), read.end());
    std::sort(read.begin(), read.end());
    read.erase(std::unique(read.begin(), read.end()), read.end());
    const std::shared_ptr<const table::Collation> collation =
        src.collation ? src.collation : std::make_shared<const table::Collation>();
    const table::RecordPredicate where(src.where, pol, *collation);
    if (where.readsMemo() ||
        !std::all_of(read.begin(), read.end(), [&](int f) { return cells.direct(f); })) {
        // Cells that need decoding are selected into a table and summed from it.
        table::SelectOptions options;
        for (int f : read)
            options.columns << pol.field(f).name;
        options.where = src.where;
        // The condition is applied here, so the sources built below carry none and take the work
        // table branch of add.
        const table::WorkTable rows = table::select(pol, options, collation);
        if (keyFields.empty()) {
            add(SumSource{&rows, src.przyp, src.ink0}, codeField, b);
        } else {
            // The first row per key is picked before add looks at months, so a key whose first row
            // falls outside the range is not counted through a later row. The direct way below
            // keeps the same rule.
            const table::WorkTable firsts = firstOfEach(rows, src.distinctBy);
            add(SumSource{&firsts, src.przyp, src.ink0}, codeField, b);
        }
        return;
    }

    // The records summed as they are read: a million rows are not decoded into a work table,
    // joined and read again, and only the fields the figures need are looked at.
    const table::ColumnStore codeStore(pol.field(code).column());
    const CodeLookup lookup(codeStore, codes_);
    const std::optional<MotorKinds> motor =
        rodz >= 0
            ? std::optional<MotorKinds>(MotorKinds(table::ColumnStore(pol.field(rodz).column())))
            : std::nullopt;
    const auto codeWidth = static_cast<size_t>(pol.field(code).length);
    const auto rodzWidth = rodz >= 0 ? static_cast<size_t>(pol.field(rodz).length) : 0;
    // A record's bucket (part and month), or -1 when it falls in none.
    auto bucketOf = [&](const char* record, std::string& kind) {
        // Month and part are packed into one number: with 12 months, part 1 and month 3 give 15,
        // which callers undo as 15 / 12 = 1 and 15 % 12 = 3.
        int month = 0;
        if (sdata >= 0) {
            const int m = cells.month(record, sdata);
            if (m < 0)
                return -1;
            month = m - firstMonth_;
            if (month < 0 || month >= months_)
                return -1;
        }
        int part = 0;
        if (motor) {
            // The text is written straight into the caller's buffer, which must already be as long
            // as the field; each piece brings its own, so threads do not share one.
            cells.text(record, rodz, kind.data());
            part = (*motor)(kind) ? 0 : 1;
        }
        return part * months_ + month;
    };
    // Reads the amount in units of the common scale, so it can be added to amounts from other
    // sources; a field that is not wanted gives 0, and the row still counts.
    auto amount = [&](const char* record, int field) -> std::int64_t {
        return field >= 0 ? cells.units(record, field, scaleDecimals_) : 0;
    };
    if (keyFields.empty()) {
        inPieces(pol.recordCount(), 200000,
                 [&](std::int64_t first, std::int64_t end, std::vector<Figures>& into) {
                     std::string codeBytes(codeWidth, ' '), kind(rodzWidth, ' ');
                     pol.scanRange(first, end, [&](const table::RecordRef& rec) {
                         if (!where(rec.data))
                             return;
                         const int bucket = bucketOf(rec.data, kind);
                         if (bucket < 0)
                             return;
                         cells.text(rec.data, code, codeBytes.data());
                         addRow(into, lookup, groupsByCode_, parts_, months_, codeBytes,
                                bucket / months_, bucket % months_, amount(rec.data, przyp),
                                amount(rec.data, ink0));
                     });
                 });
        return;
    }

    // One row per key: every record that satisfies the condition leaves its key, code and
    // bucket at a position of its own, those of a piece of the file packed from the piece's
    // first record on, so positions grow in file order; then one table shared by the threads
    // keeps each key's least position, its first record of all.
    const std::int64_t records = pol.recordCount();
    const int workers = table::workersFor(records, 200000);
    // Tables in date order hold a period's rows together: pieces handed out one after another
    // share them among the threads.
    const int pieces = workers == 1 ? 1 : workers * 4;
    size_t keyWidth = 0;
    // FirstRecords rounds this up to whole words: fields of 3, 4 and 10 bytes make 17 bytes, kept
    // in 3 words.
    for (int f : keyFields)
        keyWidth += static_cast<size_t>(pol.field(f).length);
    FirstRecords firsts(records, keyWidth);
    const auto room = static_cast<size_t>(records);
    // Sized for every record because the number of matches is not known yet. The arrays start
    // uninitialised, and only positions that a matching record has filled are read later.
    const auto codes = std::make_unique_for_overwrite<char[]>(room * codeWidth);
    const auto buckets = std::make_unique_for_overwrite<std::int32_t[]>(room);
    const auto przypOf =
        przyp >= 0 ? std::make_unique_for_overwrite<std::int64_t[]>(room) : nullptr;
    const auto ink0Of = ink0 >= 0 ? std::make_unique_for_overwrite<std::int64_t[]>(room) : nullptr;
    // When the page keeps every byte apart, the keys are the stored bytes, fields that lie side
    // by side in the record copied as one.
    const bool asStored = cells.bytesKeptApart();
    std::vector<std::pair<int, int>> stored; // offset and length in the record
    for (int f : keyFields) {
        const table::DbfField& field = pol.field(f);
        // Only a field that starts where the previous one ends is joined to it, which keeps the
        // key's byte order: offset 1 length 3 followed by offset 4 length 2 becomes one copy of 5
        // bytes from offset 1.
        if (!stored.empty() && stored.back().first + stored.back().second == field.offset)
            stored.back().second += field.length;
        else
            stored.emplace_back(field.offset, field.length);
    }
    // Each piece writes only its own entry, so no lock is needed.
    std::vector<std::pair<std::int64_t, std::int64_t>> kept(static_cast<size_t>(pieces));
    table::inPieces(workers, pieces, records, [&](int p, std::int64_t first, std::int64_t end) {
        // A piece over records 1000 to 1999 with three matches fills positions 1000 to 1002 and
        // notes {1000, 1003}. Matches never outnumber the records read, so a piece cannot run into
        // the next one's room.
        std::int64_t at = first;
        std::string kind(rodzWidth, ' ');
        pol.scanRange(first, end, [&](const table::RecordRef& rec) {
            if (!where(rec.data))
                return;
            std::uint64_t* words = firsts.key(at);
            // The last word is cleared before the key is copied in, because the key may fill only
            // part of it; leftover bytes there would make equal keys differ. Earlier words are
            // always filled completely.
            words[firsts.words() - 1] = 0;
            auto* key = reinterpret_cast<char*>(words);
            if (asStored) {
                for (const auto& [offset, length] : stored) {
                    std::memcpy(key, rec.data + offset, static_cast<size_t>(length));
                    key += length;
                }
            } else {
                for (int f : keyFields) {
                    cells.text(rec.data, f, key);
                    key += pol.field(f).length;
                }
            }
            const auto i = static_cast<size_t>(at);
            cells.text(rec.data, code, codes.get() + i * codeWidth);
            // Kept even when it is -1: the record still competes to be its key's first, and if it
            // wins, the key is skipped when summing.
            buckets[i] = bucketOf(rec.data, kind);
            if (przypOf)
                przypOf[i] = amount(rec.data, przyp);
            if (ink0Of)
                ink0Of[i] = amount(rec.data, ink0);
            ++at;
        });
        kept[static_cast<size_t>(p)] = {first, at};
    });
    // The matches are an upper bound for the distinct keys, so the table can be sized only after
    // all pieces have been read.
    std::int64_t rows = 0;
    for (const auto& [first, end] : kept)
        rows += end - first;
    firsts.reserve(rows, workers);
    // The range shared out here is the piece numbers, not the records: piece p offers the
    // positions it noted in kept. Pieces may finish in any order, since a key keeps its least
    // position.
    table::inPieces(workers, pieces, pieces, [&](int p, std::int64_t, std::int64_t) {
        firsts.offer(kept[static_cast<size_t>(p)].first, kept[static_cast<size_t>(p)].second);
    });
    // Each used slot stands for one key, so going through the slots adds every key once. This must
    // wait until all offers are done, as a slot can still move to an earlier position before that.
    inStretches(firsts.slotCount(), 1 << 16,
                [&](std::int64_t first, std::int64_t end, std::vector<Figures>& into) {
                    for (std::int64_t slot = first; slot < end; ++slot) {
                        const std::int64_t at = firsts.firstAt(slot);
                        if (at < 0)
                            continue;
                        const auto i = static_cast<size_t>(at);
                        if (buckets[i] < 0)
                            continue;
                        addRow(into, lookup, groupsByCode_, parts_, months_,
                               std::string_view(codes.get() + i * codeWidth, codeWidth),
                               buckets[i] / months_, buckets[i] % months_, przypOf ? przypOf[i] : 0,
                               ink0Of ? ink0Of[i] : 0);
                    }
                });
}

void GroupSums::addCollected(const CollectionRows& rows, const Buckets& b) {
    // Checked before any row is read, because the loop below takes the kind and month of the rows
    // without asking whether they were gathered.
    if ((b.split && !rows.hasKinds()) || (b.months > 0 && !rows.hasMonths()))
        throw std::logic_error("collection rows gathered without the fields their buckets read");
    auto scaled = [this](double v) { return table::wholeUnits(v * scale_); };
    const CodeLookup lookup(table::ColumnStore(rows.codeField().column()), codes_);
    const std::optional<MotorKinds> motor =
        b.split
            ? std::optional<MotorKinds>(MotorKinds(table::ColumnStore(rows.kindField().column())))
            : std::nullopt;
    inStretches(rows.size(), 50000,
                [&](std::int64_t begin, std::int64_t end, std::vector<Figures>& into) {
                    for (auto r = static_cast<int>(begin); r < end; ++r) {
                        int month = 0;
                        if (b.months > 0) {
                            // The marker for a missing month is tested before firstMonth_ is
                            // subtracted, as it is not a month number.
                            if (rows.month(r) == CollectionRows::kNoMonth)
                                continue;
                            month = rows.month(r) - firstMonth_;
                            if (month < 0 || month >= months_)
                                continue;
                        }
                        const int part = (motor && !(*motor)(rows.kind(r))) ? 1 : 0;
                        addRow(into, lookup, groupsByCode_, parts_, months_, rows.code(r), part,
                               month, scaled(rows.przyp(r)), scaled(rows.ink0(r)));
                    }
                });
}

// The indices must stay below the sizes set at construction: without a split only part 0 exists,
// and without months only month 0.
const GroupSums::Figures& GroupSums::at(int group, int part, int month) const {
    return figures_[static_cast<size_t>((group * parts_ + part) * months_ + month)];
}

double GroupSums::przyp(int group, int part, int month) const {
    // The division happens only on reading, after all adding is done: 12345 units at scale 100
    // give 123.45.
    return static_cast<double>(at(group, part, month).przyp) / scale_;
}

double GroupSums::ink0(int group, int part, int month) const {
    return static_cast<double>(at(group, part, month).ink0) / scale_;
}

int GroupSums::count(int group, int part, int month) const {
    // For a source with a distinct key this counts keys, not records; a row matching several
    // groups is counted in each, so adding the counts of groups can exceed the number of rows.
    return at(group, part, month).count;
}

} // namespace stats
