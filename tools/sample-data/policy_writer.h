#pragma once

#include "tools/sample-data/catalog.h"
#include "tools/sample-data/people.h"
#include "tools/sample-data/splitmix.h"
#include "tools/sample-data/table_sink.h"

#include <QDate>
#include <functional>
#include <memory>

namespace sample {

// Writes the policies and what hangs off them: policy rows (pol), instalments (rata),
// vehicles (poj), property items (obiekty), co-owners (wsp) and discounts (znizki).
class PolicyWriter {
public:
    struct Sinks {
        TableSink *pol, *rata, *poj, *obiekty, *wsp, *znizki;
    };
    // Picks the client of a new policy and tells who that client is.
    struct Clients {
        std::function<std::int64_t(SplitMix64&)> pick;
        std::function<Person(std::int64_t)> person;
        std::function<QString(std::int64_t)> number;
    };

    // `alike`: how many package policies get a second kind whose instalments repeat the
    // first kind's (SampleOptions::alikeInstalments).
    PolicyWriter(const Catalog& catalog, const Words& words, Sinks sinks, Clients clients,
                 QDate firstDay, QDate lastDay, std::int64_t alike = 0);
    ~PolicyWriter();

    // Policy `index` of `total`: sale dates rise with the index, so the file is in roughly
    // the order the agency entered its policies.
    void write(std::int64_t index, std::int64_t total, SplitMix64& rng);

private:
    struct Row; // one policy row as planned
    struct Policy;
    struct Fields; // field positions of the tables written, found once
    struct Instalment;

    void planRows(Policy& p, SplitMix64& rng) const;
    void writeRow(const Policy& p, const Row& r, SplitMix64& rng);
    std::int64_t writeInstalments(const Policy& p, const Row& r, std::int64_t premium,
                                  SplitMix64& rng);
    void writeVehicles(const Policy& p, SplitMix64& rng);
    void writeItems(const Policy& p, SplitMix64& rng);
    void writeCoOwners(const Policy& p, SplitMix64& rng);
    void writeDiscounts(const Policy& p, SplitMix64& rng);

    const Catalog& catalog_;
    const Words& words_;
    Sinks sinks_;
    std::unique_ptr<const Fields> f_;
    Clients clients_;
    QDate firstDay_, lastDay_;
    std::vector<int> companyWeights_, agentWeights_;
    std::vector<std::int64_t> counters_;
    // Policies still to be made alike, and what the first kind of the one being written got.
    std::int64_t alike_ = 0;
    std::int64_t alikeDue_ = 0;
    std::int64_t firstPremium_ = 0;
    std::vector<Instalment> firstInstalments_;
};

} // namespace sample
