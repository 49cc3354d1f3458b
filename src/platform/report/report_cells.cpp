/*
 * Turns the cells of a report into glyphs while shaping each distinct text of a column once on an
 * open line. The constructor gives every filled cell a number in one list of texts, shape()
 * measures those texts, and fit() lays out again the ones that cannot simply be moved into place
 * in their column. The calls have to come in that order, and rowHeights() and at() read what fit()
 * leaves. The list does not change after construction, so a number means the same text in every
 * table.
 */
#include "platform/report/report_cells.h"

#include "platform/table/in_stretches.h"

#include <QHash>
#include <algorithm>
#include <cstddef>
#include <numeric>
#include <thread>

namespace report {

namespace {

constexpr int kRowsPerPiece = 4000;

int cores() {
    // hardware_concurrency() may answer 0 when the number is not known.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The distinct texts of a column in the order they are met, found by their hash in a table of
// their numbers: no text is copied to look it up, and the table grows with the texts found.
class DistinctTexts {
public:
    explicit DistinctTexts(std::vector<QString>& texts) : texts_(texts), slots_(kFirstSlots, 0) {}

    quint32 idOf(const QString& text) {
        const size_t hash = qHash(text);
        // Starts at the low bits of the hash, which needs a table size that is a power of two, and
        // steps on past other texts, going round at the end. The search ends because add() keeps
        // slots empty.
        for (size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            const quint32 slot = slots_[at];
            if (slot == 0)
                return add(text, hash, at);
            if (hashes_[slot - 1] == hash && texts_[slot - 1] == text)
                return slot - 1;
        }
    }

private:
    static constexpr size_t kFirstSlots = 1024; // a power of two

    quint32 add(const QString& text, size_t hash, size_t at) {
        const auto id = static_cast<quint32>(texts_.size());
        texts_.push_back(text);
        hashes_.push_back(hash);
        slots_[at] = id + 1;
        // At most half the slots taken, so that a text is found in a step or two.
        if (texts_.size() * 2 > slots_.size()) {
            // The 513th text makes 1026 against 1024 slots, and the table goes to 2048. A text's
            // slot depends on the table's size, so all are placed anew, from the kept hashes
            // rather than by hashing again.
            std::vector<quint32> wider(slots_.size() * 2, 0);
            for (quint32 i = 0; i < texts_.size(); ++i) {
                size_t to = hashes_[i] & (wider.size() - 1);
                while (wider[to] != 0)
                    to = (to + 1) & (wider.size() - 1);
                wider[to] = i + 1;
            }
            slots_ = std::move(wider);
        }
        return id;
    }

    std::vector<QString>& texts_;
    std::vector<size_t> hashes_; // of each text found
    std::vector<quint32> slots_; // a text's number + 1, 0 for none
};

} // namespace

ReportCells::ReportCells(const std::vector<QStringList>& rows, int columns)
    : rows_(rows.size()), ids_(static_cast<size_t>(columns)),
      first_(static_cast<size_t>(columns) + 1, 0) {
    // A column a thread: each finds the distinct texts of its own column.
    std::vector<std::vector<QString>> found(static_cast<size_t>(columns));
    // A column writes only to its own entries of ids_ and `found`, so the threads need no lock.
    table::inPieces(std::min(columns, cores()), columns, columns,
                    [&](int, std::int64_t first, std::int64_t end) {
                        for (auto c = static_cast<int>(first); c < end; ++c) {
                            auto& ids = ids_[static_cast<size_t>(c)];
                            DistinctTexts distinct(found[static_cast<size_t>(c)]);
                            ids.assign(rows.size(), kEmpty);
                            for (size_t r = 0; r < rows.size(); ++r) {
                                const QStringList& row = rows[r];
                                // A row with fewer cells than columns keeps kEmpty for the rest,
                                // the same as an empty text.
                                if (c < row.size() && !row[c].isEmpty())
                                    ids[r] = distinct.idOf(row[c]);
                            }
                        }
                    });
    // Columns with 5, 2 and 4 texts give 0, 5, 7, 11: the second column's own numbers 0 and 1
    // become 5 and 6 below. The last entry is the total, and lets every column's texts be read as
    // first_[c] up to first_[c + 1]. The same text in two columns is kept twice, since their
    // widths may differ.
    for (size_t c = 0; c < found.size(); ++c)
        first_[c + 1] = first_[c] + found[c].size();
    texts_.reserve(first_.back());
    for (size_t c = 0; c < found.size(); ++c) {
        texts_.insert(texts_.end(), std::make_move_iterator(found[c].begin()),
                      std::make_move_iterator(found[c].end()));
        const auto offset = static_cast<quint32>(first_[c]);
        for (quint32& id : ids_[c]) {
            if (id != kEmpty)
                id += offset;
        }
    }
}

// Goes by the number of characters, not by width, so it can be asked before shape(). Fewer texts
// come back when the column has fewer, and none for a negative count.
std::vector<QString> ReportCells::longest(int column, int count) const {
    const auto c = static_cast<size_t>(column);
    std::vector<size_t> order(first_[c + 1] - first_[c]);
    std::iota(order.begin(), order.end(), first_[c]);
    const auto kept = std::min(order.size(), static_cast<size_t>(std::max(count, 0)));
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(kept), order.end(),
                      [&](size_t a, size_t b) { return texts_[a].size() > texts_[b].size(); });
    std::vector<QString> out;
    for (size_t i = 0; i < kept; ++i)
        out.push_back(texts_[order[i]]);
    return out;
}

void ReportCells::shape(const QFont& font, const QPaintDevice& like, int workers) {
    font_ = font;
    std::vector<ShapedTexts::Wanted> wanted;
    wanted.reserve(texts_.size());
    for (const QString& text : texts_)
        wanted.push_back({&text, ShapedTexts::kUnbounded, false});
    wide_ = ShapedTexts(wanted, font, like, workers);
    widest_.assign(ids_.size(), 0.0);
    for (size_t c = 0; c < ids_.size(); ++c) {
        for (size_t i = first_[c]; i < first_[c + 1]; ++i)
            widest_[c] = std::max(widest_[c], wide_[i].advance);
    }
}

void ReportCells::fit(const std::vector<double>& widths, const std::vector<bool>& right, double pad,
                      const QPaintDevice& like, int workers) {
    textWidths_.clear();
    for (double w : widths)
        textWidths_.push_back(w - pad);
    right_ = right;
    fittedOf_.assign(texts_.size(), -1);
    wraps_.assign(texts_.size(), false);
    std::vector<ShapedTexts::Wanted> wanted;
    for (size_t c = 0; c < ids_.size(); ++c) {
        for (size_t i = first_[c]; i < first_[c + 1]; ++i) {
            const ShapedTexts::Text& t = wide_[i];
            // With a width of 100 and a pad of 10 an advance of 88.9 fits and 89 does not. A text
            // that fits and is plain stays with its glyphs in wide_ and is only shifted by at().
            // One that fits but is not plain is laid out again without counting as wrapped, so it
            // does not raise its row.
            const bool fits = fitsOnOneLine(texts_[i], t.advance, widths[c], pad);
            if (fits && t.plain)
                continue;
            fittedOf_[i] = static_cast<qint32>(wanted.size());
            wraps_[i] = !fits;
            wanted.push_back({&texts_[i], textWidths_[c], right_[c]});
        }
    }
    fitted_ = ShapedTexts(wanted, font_, like, workers);
}

std::vector<double> ReportCells::rowHeights(double line, int workers) const {
    std::vector<double> heights(rows_, line);
    const auto rows = static_cast<std::int64_t>(rows_);
    // 9000 rows make 3 pieces. Each piece changes only the heights of its own rows and goes
    // through them a column at a time.
    table::inPieces(
        workers, static_cast<int>((rows + kRowsPerPiece - 1) / kRowsPerPiece), rows,
        [&](int, std::int64_t first, std::int64_t end) {
            for (const auto& ids : ids_) {
                for (auto r = static_cast<size_t>(first); r < static_cast<size_t>(end); ++r) {
                    const quint32 id = ids[r];
                    if (id != kEmpty && wraps_[id])
                        heights[r] = std::max(heights[r],
                                              fitted_[static_cast<size_t>(fittedOf_[id])].height);
                }
            }
        });
    return heights;
}

ReportCells::Glyphs ReportCells::at(int row, int column) const {
    const auto c = static_cast<size_t>(column);
    const quint32 id = ids_[c][static_cast<size_t>(row)];
    if (id == kEmpty)
        return {};
    // A text laid out in its column is already aligned there, so its shift is 0; one taken from
    // the open line gets its alignment from the shift.
    if (const qint32 fitted = fittedOf_[id]; fitted >= 0)
        return {&fitted_, &fitted_[static_cast<size_t>(fitted)], 0};
    const ShapedTexts::Text& t = wide_[id];
    return {&wide_, &t, ShapedTexts::shift(t, textWidths_[c], right_[c])};
}

} // namespace report
