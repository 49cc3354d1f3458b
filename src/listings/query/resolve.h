#pragma once

// The first stage of the query: the listing's columns and criteria found in the agency
// tables, the condition split into the parts each table applies alone, and the engine that
// joins the copies.

#include "listings/query/listing_query.h"
#include "listings/query/tables.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace listings::querying {

// A field of an agency table the listing names.
struct Resolved {
    TableId table;
    int field; // in the table file
    int slot;  // of a criterion: its place among the fields its table's copy decodes
};

// One agency table as the listing uses it.
struct PlannedTable {
    TableId id = Kl;
    bool used = false;
    std::unique_ptr<table::DbfReader> reader;
    std::vector<int> fields;              // fields the criteria compare, by slot
    std::vector<const CondNode*> filters; // parts of the condition over this table alone
    bool listed = false;                  // the listing shows fields of it
    bool inner = false;                   // joined without keeping rows that have no match

    int slot(int field);
};

// The fields the joins and the policies' order read.
struct KeyFields {
    int klKey = -1, polClient = -1, polNumber = -1, polAgent = -1, agenName = -1;
    std::array<int, TableCount> childKey{}; // a policy child's policy number
    std::array<int, 5> polOrder{};          // tu, ser, pol, rodz, rek
};

// What every later stage reads of the listing.
struct Plan {
    const ListingQuery* query = nullptr;
    std::shared_ptr<const table::Collation> collation;
    std::array<PlannedTable, TableCount> tables;
    std::vector<Resolved> columns;  // the listing's, in order
    std::vector<Resolved> criteria; // criteria[i] of query->criteria[i]
    KeyFields keys;
    // The join keys compared as stored, not decoded.
    bool storedKeys = false;
    // The policies only order the clients: each client's first policy is all they need.
    bool orderOnly = false;
    // Parts of the condition that span tables, left to the query's statement.
    std::vector<const CondNode*> residual;
    QueryEngine engine = QueryEngine::Memory;
    // The tables whose fields the listing shows, in join order, and the place there of each
    // column's table.
    std::vector<TableId> shown;
    std::vector<int> shownAt;
    // The last copied table joined by the policy number.
    std::optional<TableId> lastPolicyChild;

    const PlannedTable& table(TableId t) const { return tables[static_cast<size_t>(t)]; }
    // Tables joined by the policy number are copied: the policies need their numbers.
    bool policyChildren() const { return lastPolicyChild.has_value(); }
    // Whether decoded fields (by slot, see PlannedTable::fields) satisfy a part of the
    // condition that reads their table alone.
    bool passes(const CondNode& part, const std::vector<Cell>& cells) const;
};

// Opens the tables the listing uses. Throws ListingRefusal for a table or column that does
// not exist or a column whose type does not fit its criterion, table::TableError for a table
// file that cannot be read.
Plan resolve(const QString& xdane, const ListingQuery& query,
             std::shared_ptr<const table::Collation> collation);

} // namespace listings::querying
