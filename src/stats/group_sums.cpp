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

    std::set<qsizetype> lengths;
    slots_.assign(std::bit_ceil(static_cast<size_t>(groups) * 2 + 2), 0);
    const size_t mask = slots_.size() - 1;
    for (int g = 0; g < groups; ++g) {
        const QString& code = groupCodes[static_cast<size_t>(g)];
        size_t at = qHash(code) & mask;
        for (; slots_[at] != 0 && codes_[slots_[at] - 1] != code; at = (at + 1) & mask) {
        }
        if (slots_[at] == 0) {
            codes_.push_back(code);
            groupsByCode_.emplace_back();
            slots_[at] = static_cast<std::uint32_t>(codes_.size());
        }
        groupsByCode_[slots_[at] - 1].push_back(g);
        lengths.insert(code.size());
    }
    codeLengths_.assign(lengths.begin(), lengths.end());
    firstMonth_ = b.firstMonth.isValid() ? b.firstMonth.year() * 12 + b.firstMonth.month() - 1 : 0;
    for (const auto& src : rows)
        add(src, codeField, b);
}

const std::vector<int>* GroupSums::groupsOf(QStringView code) const {
    const size_t mask = slots_.size() - 1;
    for (size_t at = qHash(code) & mask; slots_[at] != 0; at = (at + 1) & mask) {
        if (codes_[slots_[at] - 1] == code)
            return &groupsByCode_[slots_[at] - 1];
    }
    return nullptr;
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
    auto scaled = [this](const table::Value& v) {
        return static_cast<std::int64_t>(std::llround(v.toNumber() * scale_));
    };
    period.passesFilter(0); // the filter is resolved once, before the rows are shared out

    auto sumRows = [&](int begin, int end, std::vector<Figures>& into) {
        for (int r = begin; r < end; ++r) {
            if (!period.passesFilter(r))
                continue;
            int month = 0;
            if (sdata >= 0) {
                const QDate d = period.value(r, sdata).toDate();
                if (!d.isValid())
                    continue;
                month = d.year() * 12 + d.month() - 1 - firstMonth_;
                if (month < 0 || month >= months_)
                    continue;
            }
            const int part =
                (rodz >= 0 && !data::isMotorKind(period.value(r, rodz).toText())) ? 1 : 0;
            const QString fieldText = period.value(r, code).toText();
            const QStringView field = fieldText;
            const std::int64_t p = przyp >= 0 ? scaled(period.value(r, przyp)) : 0;
            const std::int64_t k = ink0 >= 0 ? scaled(period.value(r, ink0)) : 0;
            for (qsizetype len : codeLengths_) {
                if (field.size() < len)
                    continue;
                const std::vector<int>* groups = groupsOf(field.left(len));
                if (!groups)
                    continue;
                for (int g : *groups) {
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
