#include "stats/collection_rows.h"

#include "platform/table/column_store.h"
#include "platform/table/field_decode.h"
#include "platform/table/in_stretches.h"
#include "platform/table/narrow_text.h"
#include "platform/table/predicate.h"
#include "platform/table/record_cells.h"
#include "stats/policy_keys.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace stats {

namespace {

constexpr std::int64_t kStretchedFrom = 200000;
// Small pieces: on a loaded machine a thread held up in one piece delays the pass only by a
// piece's records, the others taking the rest.
constexpr int kPiecesPerWorker = 16;

// One piece of the table's rows, read on one thread.
struct Part {
    Cells<char> codes, kinds, keys;
    Cells<unsigned char> keyed;
    Cells<int> months;
    Cells<double> przyp, ink0;
};

// Where each part's cells of a column go in the joined column, and room made for them.
template <class T>
std::vector<size_t> placeColumn(Cells<T>& into, const std::vector<Part>& parts,
                                Cells<T> Part::*column) {
    std::vector<size_t> at(parts.size() + 1, 0);
    for (size_t p = 0; p < parts.size(); ++p)
        at[p + 1] = at[p] + (parts[p].*column).size();
    into.resize(at.back());
    return at;
}

// A part's cells of a column copied to their place and given back.
template <class T>
void moveCells(Cells<T>& into, const std::vector<size_t>& at, Part& part, size_t p,
               Cells<T> Part::*column) {
    Cells<T>& cells = part.*column;
    std::copy(cells.begin(), cells.end(), into.begin() + static_cast<std::ptrdiff_t>(at[p]));
    Cells<T>().swap(cells);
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
    const int workers = table::workersFor(records, kStretchedFrom);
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
                const int month = table::storedMonth(pol.raw(rec.data, sdata));
                part.months.push_back(month >= 0 ? month : kNoMonth);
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
    // The parts joined on every thread at once, each part's cells copied by one of them
    // into room that no thread zeroed first.
    const auto codesAt = placeColumn(out.codes_, parts, &Part::codes);
    const auto kindsAt = placeColumn(out.kinds_, parts, &Part::kinds);
    const auto keysAt = placeColumn(out.keys_, parts, &Part::keys);
    const auto keyedAt = placeColumn(out.keyed_, parts, &Part::keyed);
    const auto monthsAt = placeColumn(out.months_, parts, &Part::months);
    const auto przypAt = placeColumn(out.przyp_, parts, &Part::przyp);
    const auto ink0At = placeColumn(out.ink0_, parts, &Part::ink0);
    table::inPieces(workers, pieces, pieces, [&](int p, std::int64_t, std::int64_t) {
        Part& part = parts[static_cast<size_t>(p)];
        const auto i = static_cast<size_t>(p);
        moveCells(out.codes_, codesAt, part, i, &Part::codes);
        moveCells(out.kinds_, kindsAt, part, i, &Part::kinds);
        moveCells(out.keys_, keysAt, part, i, &Part::keys);
        moveCells(out.keyed_, keyedAt, part, i, &Part::keyed);
        moveCells(out.months_, monthsAt, part, i, &Part::months);
        moveCells(out.przyp_, przypAt, part, i, &Part::przyp);
        moveCells(out.ink0_, ink0At, part, i, &Part::ink0);
    });
    return out;
}

void CollectionRows::lowerInk0(int r, double by) {
    double& v = ink0_[static_cast<size_t>(r)];
    v = table::roundToDecimals(v - by, ink0Decimals_);
}

} // namespace stats
