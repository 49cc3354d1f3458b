#pragma once

#include "tools/sample-data/catalog.h"
#include "tools/sample-data/layouts.h"
#include "tools/sample-data/table_sink.h"
#include "tools/sample-data/words.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

namespace sample {

struct TableCount {
    QString name;
    std::int64_t rows = 0;
    std::int64_t deleted = 0;
};

struct AgencySettings {
    QString folder;
    std::int64_t policies = 0;
    std::uint64_t seed = 1;
    std::int64_t alikeInstalments = 0; // see SampleOptions
    QDate firstDay;                    // first sale date of the sample
    QDate lastDay; // the sample's "today": last sale date, header date of every table
};

// Writes the ten agency tables of a sample data folder and the postcode table `kodypocz`.
class AgencyGenerator {
public:
    explicit AgencyGenerator(AgencySettings settings);

    std::vector<TableCount> run();

    // Clients are made from their number alone, so a policy can ask for its client's
    // address or name at any time and the client table agrees.
    std::int64_t clientCount() const { return clients_; }

private:
    void writeDictionary(const TableLayout& layout, const std::vector<DictionaryRow>& rows,
                         std::vector<TableCount>& counts);
    // Gathers the clients' postcodes with their localities for the postcode table.
    void writeClients(std::vector<TableCount>& counts, std::map<QString, QString>& localities);
    void writePolicies(std::vector<TableCount>& counts);
    bool clientHasPolicies(std::int64_t client) const;

    AgencySettings s_;
    Catalog catalog_;
    Words words_;
    std::vector<TableLayout> layouts_;
    std::int64_t clients_ = 0;
};

} // namespace sample
