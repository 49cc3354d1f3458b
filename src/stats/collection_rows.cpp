#include "stats/collection_rows.h"

#include "platform/table/column_store.h"
#include "platform/table/in_stretches.h"
#include "platform/table/narrow_text.h"
#include "platform/table/predicate.h"
#include "platform/table/record_cells.h"
#include "stats/policy_keys.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>

namespace stats {

namespace {

constexpr std::int64_t kStretchedFrom = 200000;
constexpr int kPiecesPerWorker = 4;

// One piece of the table's rows, read on one thread.
struct Part {
    std::vector<char> codes, kinds, keys;
    std::vector<unsigned char> keyed;
    std::vector<int> months;
    std::vector<double> przyp, ink0;
};

// Appends the parts' cells of one column, in the parts' order, each part's copied by one of
// the threads; then gives the parts' cells back.
template <class T>
void join(std::vector<T>& into, std::vector<Part>& parts, std::vector<T> Part::*column,
          int workers) {
    std::vector<size_t> at(parts.size() + 1, 0);
    for (size_t p = 0; p < parts.size(); ++p)
        at[p + 1] = at[p] + (parts[p].*column).size();
    into.resize(at.back());
    table::inStretches(workers, static_cast<std::int64_t>(parts.size()),
                       [&](int, std::int64_t first, std::int64_t end) {
                           for (auto p = static_cast<size_t>(first); p < static_cast<size_t>(end);
                                ++p) {
                               std::vector<T>& cells = parts[p].*column;
                               std::copy(cells.begin(), cells.end(), into.begin() + at[p]);
                               std::vector<T>().swap(cells);
                           }
                       });
}

bool isText(const table::DbfField& f) {
    return f.letter == 'C';
}
bool isAmount(const table::DbfField& f) {
    return f.letter == 'N' || f.letter == 'F';
}

} // namespace

std::optional<CollectionRows>
CollectionRows::gather(const table::DbfReader& pol, const table::DbfReader& rata,
                       const table::Condition& where, const table::Collation& collation,
                       const QString& codeField, bool withKind, bool withMonth) {
    const table::RecordCells cells(pol);
    CollectionRows out;
    out.pol_ = &pol;
    out.code_ = pol.requireField(codeField);
    out.kindIndex_ = withKind ? pol.requireField(u"rodz") : -1;
    const int sdata = withMonth ? pol.requireField(u"sdata") : -1;
    const int przyp = pol.requireField(u"przyp");
    const int ink0 = pol.requireField(u"ink0");
    const PolicyKeys::Layout layout = PolicyKeys::layoutOf(rata);
    std::array<int, 5> keyFields{};
    for (size_t i = 0; i < 5; ++i) {
        keyFields[i] = pol.requireField(PolicyKeys::fieldNames()[i]);
        const table::DbfField& f = pol.field(keyFields[i]);
        if (!isText(f) || !cells.direct(keyFields[i]) ||
            f.length != rata.field(layout.fields[i]).length)
            return std::nullopt;
    }
    if (!isText(pol.field(out.code_)) || !cells.direct(out.code_) ||
        (withKind && (!isText(pol.field(out.kindIndex_)) || !cells.direct(out.kindIndex_))) ||
        (withMonth && (pol.field(sdata).letter != 'D' || !cells.direct(sdata))) ||
        !isAmount(pol.field(przyp)) || !cells.direct(przyp) || !isAmount(pol.field(ink0)) ||
        !cells.direct(ink0))
        return std::nullopt;
    const table::RecordPredicate test(where, pol, collation);
    if (test.readsMemo())
        return std::nullopt;

    // Each byte of `pol` as the instalment table keeps its character, through the work
    // tables' page as a selected row's key would go, or -1: a key with such a byte is no
    // instalment's.
    std::array<short, 256> keyByte{};
    const std::array<short, 256> narrow = table::NarrowText::standard().bytesFrom(pol.codePage());
    for (size_t b = 0; b < 256; ++b) {
        const QChar c(
            table::NarrowText::standard().character(static_cast<unsigned char>(narrow[b])));
        if (c.unicode() < 0x80) {
            keyByte[b] = static_cast<short>(c.unicode());
        } else {
            const auto enc = rata.codePage().encode(QStringView(&c, 1));
            keyByte[b] = enc && enc->size() == 1 ? static_cast<unsigned char>(enc->at(0)) : -1;
        }
    }

    out.codeWidth_ = static_cast<size_t>(pol.field(out.code_).length);
    out.kindWidth_ = withKind ? static_cast<size_t>(pol.field(out.kindIndex_).length) : 0;
    out.ink0Decimals_ = pol.field(ink0).column().decimals;
    out.decimals_ = std::max(pol.field(przyp).decimals, pol.field(ink0).decimals);
    out.withMonth_ = withMonth;
    const size_t keyWidth = layout.width;

    const std::int64_t records = pol.recordCount();
    const int workers =
        records < kStretchedFrom ? 1 : std::clamp(int(std::thread::hardware_concurrency()), 1, 16);
    const int pieces = workers == 1 ? 1 : workers * kPiecesPerWorker;
    std::vector<Part> parts(static_cast<size_t>(pieces));
    table::inPieces(workers, pieces, records, [&](int p, std::int64_t first, std::int64_t end) {
        Part& part = parts[static_cast<size_t>(p)];
        // Room for every record of the piece: its cells never move while it grows, and the
        // pages of room left unwritten are never given memory.
        if (pieces > 1) {
            const auto n = static_cast<size_t>(end - first);
            part.codes.reserve(n * out.codeWidth_);
            part.kinds.reserve(n * out.kindWidth_);
            part.keys.reserve(n * keyWidth);
            part.keyed.reserve(n);
            if (withMonth)
                part.months.reserve(n);
            part.przyp.reserve(n);
            part.ink0.reserve(n);
        }
        pol.scanRange(first, end, [&](const table::RecordRef& rec) {
            if (!test(rec.data))
                return;
            part.codes.resize(part.codes.size() + out.codeWidth_);
            cells.text(rec.data, out.code_, part.codes.data() + part.codes.size() - out.codeWidth_);
            if (withKind) {
                part.kinds.resize(part.kinds.size() + out.kindWidth_);
                cells.text(rec.data, out.kindIndex_,
                           part.kinds.data() + part.kinds.size() - out.kindWidth_);
            }
            if (withMonth) {
                const QDate d = cells.date(rec.data, sdata);
                part.months.push_back(d.isValid() ? d.year() * 12 + d.month() - 1 : kNoMonth);
            }
            part.przyp.push_back(cells.number(rec.data, przyp));
            part.ink0.push_back(cells.number(rec.data, ink0));
            part.keys.resize(part.keys.size() + keyWidth);
            char* key = part.keys.data() + part.keys.size() - keyWidth;
            bool keyed = true;
            for (int f : keyFields) {
                for (char b : pol.raw(rec.data, f)) {
                    const short k = keyByte[static_cast<unsigned char>(b)];
                    keyed = keyed && k >= 0;
                    *key++ = static_cast<char>(k);
                }
            }
            part.keyed.push_back(keyed ? 1 : 0);
        });
    });
    // The columns joined one after another, each on every thread: at no time are more than
    // one column's cells held twice.
    join(out.codes_, parts, &Part::codes, workers);
    join(out.kinds_, parts, &Part::kinds, workers);
    join(out.months_, parts, &Part::months, workers);
    join(out.przyp_, parts, &Part::przyp, workers);
    join(out.ink0_, parts, &Part::ink0, workers);
    join(out.keys_, parts, &Part::keys, workers);
    join(out.keyed_, parts, &Part::keyed, workers);
    return out;
}

void CollectionRows::lowerInk0(int r, double by) {
    double& v = ink0_[static_cast<size_t>(r)];
    v = table::roundToDecimals(v - by, ink0Decimals_);
}

} // namespace stats
