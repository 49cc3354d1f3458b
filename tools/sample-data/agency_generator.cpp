/*
 * Fills a data folder with dictionaries, policies, clients and postcodes, all drawn from one seed.
 * No client record is handed from stage to stage: the policy stage and the client stage each
 * rebuild a person from the seed and the client's index, so their names and addresses agree. The
 * client stage also collects the postcode map, so it has to run before the postcode table is
 * written. Every stage appends the row and deletion counts of its tables to one list, which run()
 * returns.
 */
#include "tools/sample-data/agency_generator.h"

#include "tools/sample-data/people.h"
#include "tools/sample-data/policy_writer.h"
#include "tools/sample-data/postcode_table.h"
#include "tools/sample-data/splitmix.h"

#include <algorithm>

namespace sample {

namespace {

// Independent random streams, so the clients do not change when the policy code draws one
// number more.
enum Stream : std::uint64_t { kClients = 1, kClientUse = 2, kPolicies = 3, kDeletedClients = 4 };

// Turns a zero-based index into the text key: 0 gives "00000001", 209 gives "00000210". Eight is a
// minimum width, so index 99999999 would give nine digits. The policy writer receives this same
// function, which keeps its client numbers equal to those in `kl`.
QString clientNumber(std::int64_t client) {
    return QStringLiteral("%1").arg(client + 1, 8, 10, QLatin1Char('0'));
}

} // namespace

// 300 policies give 210 clients; 50 would give 35 and are raised to 40. The minimum also
// guarantees that clients 0 and 3, which get special treatment below, exist even in a tiny sample.
AgencyGenerator::AgencyGenerator(AgencySettings settings)
    : s_(std::move(settings)), catalog_(makeCatalog()), words_(makeWords()),
      layouts_(agencyLayouts()) {
    // Most clients hold one policy, some several; a few hold none.
    clients_ = std::max<std::int64_t>(40, s_.policies * 7 / 10);
}

// Computed afresh from the seed and index, so the answer for a client never changes within a run
// and needs no storage. Draws 0 to 5 out of 100 leave a client without policies. Client 0 is
// exempt, so at least one client can be picked.
bool AgencyGenerator::clientHasPolicies(std::int64_t client) const {
    SplitMix64 rng(streamSeed(s_.seed, kClientUse, static_cast<std::uint64_t>(client)));
    return client == 0 || rng.below(100) >= 6;
}

std::vector<TableCount> AgencyGenerator::run() {
    std::vector<TableCount> counts;
    writeDictionary(layoutOf(layouts_, QStringLiteral("tub")), catalog_.tub, counts);
    writeDictionary(layoutOf(layouts_, QStringLiteral("rodz")), catalog_.rodz, counts);
    writeDictionary(layoutOf(layouts_, QStringLiteral("agen")), catalog_.agen, counts);
    writePolicies(counts);
    std::map<QString, QString> localities;
    writeClients(counts, localities);
    counts.push_back(writeKodypocz(s_.folder, localities, s_.lastDay));
    return counts;
}

// Values are matched to fields by position alone. A row with fewer values than the layout keeps
// the blank row's content in the remaining fields; surplus values are ignored.
void AgencyGenerator::writeDictionary(const TableLayout& layout,
                                      const std::vector<DictionaryRow>& rows,
                                      std::vector<TableCount>& counts) {
    TableSink sink(s_.folder, layout, s_.lastDay);
    for (const auto& r : rows) {
        auto row = sink.blankRow();
        for (size_t i = 0; i < layout.fields.size() && i < static_cast<size_t>(r.values.size());
             ++i) {
            const QString& v = r.values[static_cast<qsizetype>(i)];
            row[i] = layout.fields[i].column.type == table::FieldType::Numeric
                         ? table::Value::number(v.toDouble())
                         : table::Value::text(v);
        }
        sink.add(std::move(row), r.deleted);
    }
    sink.flush();
    counts.push_back({layout.name, sink.rows(), sink.deleted()});
}

void AgencyGenerator::writeClients(std::vector<TableCount>& counts,
                                   std::map<QString, QString>& localities) {
    const TableLayout& layout = layoutOf(layouts_, QStringLiteral("kl"));
    const int iNr = layout.index(QStringLiteral("nrkl")),
              iNazwisko = layout.index(QStringLiteral("nazwisko")),
              iImie = layout.index(QStringLiteral("imie")),
              iPesel = layout.index(QStringLiteral("pesel")),
              iNip = layout.index(QStringLiteral("nip")),
              iUlica = layout.index(QStringLiteral("ulica")),
              iKod = layout.index(QStringLiteral("kod")),
              iMiasto = layout.index(QStringLiteral("miasto")),
              iTelefon = layout.index(QStringLiteral("telefon")),
              iDataur = layout.index(QStringLiteral("dataur"));
    TableSink sink(s_.folder, layout, s_.lastDay);
    // One sequence running through the whole loop, unlike `rng`, which restarts for each client.
    SplitMix64 deletions(streamSeed(s_.seed, kDeletedClients));
    for (std::int64_t c = 0; c < clients_; ++c) {
        SplitMix64 rng(streamSeed(s_.seed, kClients, static_cast<std::uint64_t>(c)));
        Person p = makeClient(words_, rng);
        auto row = sink.blankRow();
        auto put = [&row](int field, table::Value v) {
            row[static_cast<size_t>(field)] = std::move(v);
        };
        put(iNr, table::Value::text(clientNumber(c)));
        put(iNazwisko, table::Value::text(p.nazwisko));
        put(iImie, table::Value::text(p.imie));
        put(iPesel, table::Value::text(p.pesel));
        put(iNip, table::Value::text(p.nip));
        put(iUlica, table::Value::text(p.ulica));
        put(iKod, table::Value::text(p.kod));
        put(iMiasto, table::Value::text(p.miasto));
        // The first client with a postcode decides its locality; later ones with the same code
        // change nothing. Clients marked deleted below contribute too.
        localities.try_emplace(p.kod, p.miasto);
        put(iTelefon, table::Value::text(p.telefon));
        put(iDataur, p.dataur.isValid() ? table::Value::date(p.dataur) : table::Value::emptyDate());
        // Client 3 is deleted in every sample. The short circuit draws no number for it, so
        // swapping the operands would shift the deletions of all later clients.
        sink.add(std::move(row), c == 3 || deletions.perMille(5));
    }
    sink.flush();
    counts.push_back({layout.name, sink.rows(), sink.deleted()});
}

void AgencyGenerator::writePolicies(std::vector<TableCount>& counts) {
    auto sink = [&](const char* name) {
        return std::make_unique<TableSink>(s_.folder, layoutOf(layouts_, QString::fromLatin1(name)),
                                           s_.lastDay);
    };
    auto pol = sink("pol"), rata = sink("rata"), poj = sink("poj"), obiekty = sink("obiekty"),
         wsp = sink("wsp"), znizki = sink("znizki");
    PolicyWriter::Clients clients;
    // Draws again until a client with policies turns up; client 0 guarantees that one exists.
    // Rejected draws also advance the policies' stream.
    clients.pick = [this](SplitMix64& rng) {
        for (;;) {
            auto c = static_cast<std::int64_t>(rng.below(static_cast<std::uint64_t>(clients_)));
            if (clientHasPolicies(c))
                return c;
        }
    };
    // Must use the same stream and a fresh generator, as writeClients() does, or policies would
    // show people who differ from the client table.
    clients.person = [this](std::int64_t c) {
        SplitMix64 rng(streamSeed(s_.seed, kClients, static_cast<std::uint64_t>(c)));
        return makeClient(words_, rng);
    };
    clients.number = clientNumber;
    // The writer gets plain pointers; the sinks stay owned here and are flushed once the last
    // policy is written.
    PolicyWriter writer(catalog_, words_,
                        {pol.get(), rata.get(), poj.get(), obiekty.get(), wsp.get(), znizki.get()},
                        std::move(clients), s_.firstDay, s_.lastDay, s_.alikeInstalments);
    // Shared by all policies in turn, so an extra draw in one policy alters those after it.
    SplitMix64 rng(streamSeed(s_.seed, kPolicies));
    for (std::int64_t i = 0; i < s_.policies; ++i)
        writer.write(i, s_.policies, rng);
    for (auto* t : {pol.get(), rata.get(), poj.get(), obiekty.get(), wsp.get(), znizki.get()}) {
        t->flush();
        counts.push_back({t->layout().name, t->rows(), t->deleted()});
    }
}

} // namespace sample
