#include "stats/group_sums.h"

#include "data/codes.h"

#include <QHash>
#include <algorithm>
#include <bit>
#include <cmath>
#include <future>
#include <set>
#include <thread>

namespace stats {

namespace {

// The group codes in the stored form of one table's code column, looked up by the leading
// bytes of a row's code: codes are hashed and compared as bytes, no string is made per row.
class CodeLookup {
public:
    CodeLookup(const table::WorkTable& t, int col, const std::vector<QString>& codes) {
        std::set<size_t> lengths;
        slots_.assign(std::bit_ceil(codes.size() * 2 + 2), -1);
        for (size_t i = 0; i < codes.size(); ++i) {
            const std::optional<QByteArray> stored = t.storedForm(col, codes[i]);
            if (!stored)
                continue; // no row can hold it
            bytes_.push_back(*stored);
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
    std::vector<int> index_;
    std::vector<int> slots_; // into bytes_, -1 when free
    std::vector<size_t> lengths_;
};

// Whether a row's kind code, as stored, is a motor kind: the prefixes compared as bytes.
class MotorKinds {
public:
    MotorKinds(const table::WorkTable& t, int col) {
        for (const char* prefix : data::kMotorKindPrefixes) {
            if (auto stored = t.storedForm(col, QString::fromLatin1(prefix)))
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

} // namespace

GroupSums::GroupSums(const std::vector<SumSource>& rows, const QString& codeField,
                     const std::vector<QString>& groupCodes, const Buckets& b)
    : parts_(b.split ? 2 : 1), months_(b.months > 0 ? b.months : 1) {
    const int groups = static_cast<int>(groupCodes.size());
    figures_.resize(static_cast<size_t>(groups * parts_ * months_));

    int decimals = 0;
    for (const auto& src : rows) {
        for (const QString& name : {src.przyp, src.ink0}) {
            const int c = name.isEmpty() ? -1 : src.table->columnIndex(name);
            if (c >= 0)
                decimals = std::max(decimals, src.table->column(c).decimals);
        }
    }
    scale_ = std::pow(10.0, std::min(decimals, 6));

    for (int g = 0; g < groups; ++g) {
        const QString& code = groupCodes[static_cast<size_t>(g)];
        auto it = std::find(codes_.begin(), codes_.end(), code);
        if (it == codes_.end()) {
            codes_.push_back(code);
            groupsByCode_.emplace_back();
            it = codes_.end() - 1;
        }
        groupsByCode_[static_cast<size_t>(it - codes_.begin())].push_back(g);
    }
    firstMonth_ = b.firstMonth.isValid() ? b.firstMonth.year() * 12 + b.firstMonth.month() - 1 : 0;
    for (const auto& src : rows)
        add(src, codeField, b);
}

void GroupSums::add(const SumSource& src, const QString& codeField, const Buckets& b) {
    const table::WorkTable& period = *src.table;
    if (period.rowCount() == 0)
        return;
    const int code = period.requireColumn(codeField);
    const int rodz = b.split ? period.requireColumn(u"rodz") : -1;
    const int sdata = b.months > 0 ? period.requireColumn(u"sdata") : -1;
    const int przyp = src.przyp.isEmpty() ? -1 : period.requireColumn(src.przyp);
    const int ink0 = src.ink0.isEmpty() ? -1 : period.requireColumn(src.ink0);
    auto scaled = [this](double v) { return static_cast<std::int64_t>(std::llround(v * scale_)); };
    const CodeLookup lookup(period, code, codes_);
    const std::optional<MotorKinds> motor =
        rodz >= 0 ? std::optional<MotorKinds>(MotorKinds(period, rodz)) : std::nullopt;
    period.passesFilter(0); // the filter is resolved once, before the rows are shared out

    auto sumRows = [&](int begin, int end, std::vector<Figures>& into) {
        for (int r = begin; r < end; ++r) {
            if (!period.passesFilter(r))
                continue;
            int month = 0;
            if (sdata >= 0) {
                const QDate d = period.date(r, sdata);
                if (!d.isValid())
                    continue;
                month = d.year() * 12 + d.month() - 1 - firstMonth_;
                if (month < 0 || month >= months_)
                    continue;
            }
            const int part = (motor && !(*motor)(period.textBytes(r, rodz))) ? 1 : 0;
            const std::string_view field = period.textBytes(r, code);
            const std::int64_t p = przyp >= 0 ? scaled(period.number(r, przyp)) : 0;
            const std::int64_t k = ink0 >= 0 ? scaled(period.number(r, ink0)) : 0;
            for (size_t len : lookup.lengths()) {
                if (field.size() < len)
                    continue;
                const int c = lookup.find(field.substr(0, len));
                if (c < 0)
                    continue;
                for (int g : groupsByCode_[static_cast<size_t>(c)]) {
                    Figures& f = into[static_cast<size_t>((g * parts_ + part) * months_ + month)];
                    f.przyp += p;
                    f.ink0 += k;
                    ++f.count;
                }
            }
        }
    };

    // Stretches of rows summed side by side, each into figures of its own, then added up:
    // the sums are exact integers, so the result does not depend on how the rows were shared.
    const int rows = period.rowCount();
    const int workers =
        rows < 50000 ? 1 : std::clamp(int(std::thread::hardware_concurrency()), 1, 16);
    if (workers == 1) {
        sumRows(0, rows, figures_);
        return;
    }
    const int step = (rows + workers - 1) / workers;
    std::vector<std::vector<Figures>> partial(static_cast<size_t>(workers),
                                              std::vector<Figures>(figures_.size()));
    std::vector<std::future<void>> running;
    for (int w = 1; w < workers; ++w)
        running.push_back(std::async(std::launch::async, sumRows, std::min(rows, w * step),
                                     std::min(rows, (w + 1) * step),
                                     std::ref(partial[static_cast<size_t>(w)])));
    sumRows(0, std::min(rows, step), partial[0]);
    for (auto& f : running)
        f.get();
    for (const auto& part : partial) {
        for (size_t i = 0; i < figures_.size(); ++i) {
            figures_[i].przyp += part[i].przyp;
            figures_[i].ink0 += part[i].ink0;
            figures_[i].count += part[i].count;
        }
    }
}

const GroupSums::Figures& GroupSums::at(int group, int part, int month) const {
    return figures_[static_cast<size_t>((group * parts_ + part) * months_ + month)];
}

double GroupSums::przyp(int group, int part, int month) const {
    return static_cast<double>(at(group, part, month).przyp) / scale_;
}

double GroupSums::ink0(int group, int part, int month) const {
    return static_cast<double>(at(group, part, month).ink0) / scale_;
}

int GroupSums::count(int group, int part, int month) const {
    return at(group, part, month).count;
}

} // namespace stats
