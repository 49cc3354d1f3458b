/*
 * Lets SQL conditions use the listing's own comparison rules. Three SQL functions share one
 * callback, compare, and differ only in the criterion type held by the Context registered with
 * each. For a row, compare turns the sign and value arguments into a Criterion, or takes the one
 * kept from an earlier row, and passes it with the column's cell to satisfies.
 */
#include "listings/sql_functions.h"

#include "listings/criterion.h"

#include <memory>
#include <sqlite3.h>

namespace listings {

namespace {

struct Context {
    const table::Collation* collation;
    CriterionType type;
};

// The text is fetched before the byte count because fetching may convert the value and change its
// length. NULL gives an empty view. The view points into SQLite's memory, so anything kept longer
// has to be copied.
std::string_view textArg(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    int n = sqlite3_value_bytes(v);
    return p ? std::string_view(p, static_cast<size_t>(n)) : std::string_view();
}

Criterion criterionOf(CriterionType type, int sign, sqlite3_value* value) {
    Criterion c;
    c.type = type;
    c.sign = static_cast<Sign>(sign);
    if (type == CriterionType::Number) {
        c.number = sqlite3_value_double(value);
        return c;
    }
    std::string_view t = textArg(value);
    // Both forms are kept: the text "ab  " stays whole in text, while collated gets "ab" without
    // the trailing blanks.
    c.text = std::string(t);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    c.collated = QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    return c;
}

void deleteCriterion(void* p) {
    std::unique_ptr<Criterion>(static_cast<Criterion*>(p)).reset();
}

void compare(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 3) {
        sqlite3_result_error(ctx, "lst_*: three arguments expected", -1);
        return;
    }
    const auto* context = static_cast<const Context*>(sqlite3_user_data(ctx));
    sqlite3_value* column = argv[0];
    // Tested before the sign, so a NULL column gives 0 even when the sign is out of range.
    if (sqlite3_value_type(column) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0); // no matching row: satisfies no comparison
        return;
    }
    const int sign = sqlite3_value_int(argv[1]);
    if (sign < 0 || sign > 5) {
        sqlite3_result_error(ctx, "lst_*: bad sign", -1);
        return;
    }
    // The parsed criterion is kept with the statement while its value stays bound.
    const auto* kept = static_cast<const Criterion*>(sqlite3_get_auxdata(ctx, 2));
    std::unique_ptr<Criterion> local;
    // SQLite may drop the kept criterion at any time, and it is tied to the value argument alone.
    // A changed sign therefore has to be noticed here, or rows would be compared with the old one.
    if (!kept || static_cast<int>(kept->sign) != sign || kept->type != context->type) {
        local = std::make_unique<Criterion>(criterionOf(context->type, sign, argv[2]));
        kept = local.get();
        // SQLite gets its own copy because it may free what it is given at once; this call goes on
        // using local.
        auto copy = std::make_unique<Criterion>(*local);
        sqlite3_set_auxdata(ctx, 2, copy.release(), deleteCriterion);
    }
    bool holds = false;
    switch (sqlite3_value_type(column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        holds = satisfies(*kept, Cell::Kind::Number, {}, sqlite3_value_double(column),
                          *context->collation);
        break;
    // Dates arrive here too when the column holds text, and so do blobs.
    default:
        holds = satisfies(*kept, Cell::Kind::Text, textArg(column), 0, *context->collation);
        break;
    }
    sqlite3_result_int(ctx, holds ? 1 : 0);
}

void deleteContext(void* p) {
    std::unique_ptr<Context>(static_cast<Context*>(p)).reset();
}

} // namespace

void registerListingFunctions(const SqlDatabase& db, const table::Collation& collation) {
    struct Def {
        const char* name;
        CriterionType type;
    };
    for (Def d : {Def{"lst_text", CriterionType::Text}, Def{"lst_number", CriterionType::Number},
                  Def{"lst_date", CriterionType::Date}}) {
        auto context = std::make_unique<Context>(Context{&collation, d.type});
        // SQLite owns the context from here and frees it with the database (also on failure).
        int rc =
            sqlite3_create_function_v2(db.handle(), d.name, 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       context.release(), compare, nullptr, nullptr, deleteContext);
        // A failure leaves the functions registered earlier in the loop in place.
        if (rc != SQLITE_OK)
            throw SqlError(std::string("SQLite: cannot register ") + d.name);
    }
}

} // namespace listings
