#include "stats/group_sums.h"

#include "data/codes.h"

#include <algorithm>
#include <cmath>
#include <set>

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
    for (int g = 0; g < groups; ++g) {
        byCode_[groupCodes[static_cast<size_t>(g)]].push_back(g);
        lengths.insert(groupCodes[static_cast<size_t>(g)].size());
    }
    codeLengths_.assign(lengths.begin(), lengths.end());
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
    auto scaled = [this](const table::Value& v) {
        return static_cast<std::int64_t>(std::llround(v.toNumber() * scale_));
    };

    for (int r = 0; r < period.rowCount(); ++r) {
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
        const int part = (rodz >= 0 && !data::isMotorKind(period.value(r, rodz).toText())) ? 1 : 0;
        const QString field = period.value(r, code).toText();
        const std::int64_t p = przyp >= 0 ? scaled(period.value(r, przyp)) : 0;
        const std::int64_t k = ink0 >= 0 ? scaled(period.value(r, ink0)) : 0;
        for (qsizetype len : codeLengths_) {
            if (field.size() < len)
                continue;
            auto it = byCode_.constFind(len == field.size() ? field : field.left(len));
            if (it == byCode_.constEnd())
                continue;
            for (int g : *it) {
                Figures& f = figures_[static_cast<size_t>((g * parts_ + part) * months_ + month)];
                f.przyp += p;
                f.ink0 += k;
                ++f.count;
            }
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
