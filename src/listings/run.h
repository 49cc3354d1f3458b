#pragma once

#include "data/program.h"
#include "listings/listing_outputs.h"
#include "listings/query/listing_query.h"
#include "listings/listing_state.h"
#include "platform/ui/dialogs.h"

#include <functional>

namespace listings {

enum class RunStatus {
    Done,      // the result was made and handed to the output
    Refused,   // a message told the user what to change; nothing was produced
    Failed,    // a table could not be read; a message said which
    Cancelled, // "Anuluj" stopped the query; nothing was produced
};

// The chosen output, called with the result on its first row in the listing's order.
using Output = std::function<void(ListingState&)>;

inline const QString kStatusText = QStringLiteral("Trwa przepisywanie wierszy... proszę czekać ");
// The parts of the query's progress under kStatusText.
inline const QString kQueryStage = QStringLiteral("Wybieranie wierszy z tabel");
inline const QString kSortStage = QStringLiteral("Sortowanie wierszy");
inline const QString kNoField = QStringLiteral("Nie wybrano żadnego pola z listy\t");
inline const QString kNoOperator = QStringLiteral("Brak operatora logicznego w polu: ");
inline const QString kNoRows = QStringLiteral("Brak pozycji spełniających podane kryteria\t");

// "Generuj zestawienie ": checks the definition, builds `szkielet`, queries the data folder
// into a fresh result table, cleans and sorts it and calls the output. Every message goes
// through the dialogs. The state keeps the result and the run's values afterwards. The query
// and the sort run off the window's thread as a job of the dialogs, whose progress window has
// kStatusText as its step; the state is touched only on the calling thread, before the job
// and after it has ended.
RunStatus run(ListingState& state, const data::Program& program, ui::Dialogs& dialogs,
              const Output& output = {}, QueryStats* stats = nullptr);

// The output chosen for a run with what it can hold (the limits of its kind unless said).
struct ChosenOutput {
    OutputKind kind;
    ChoosingIn choosingIn;
    Output write;
    OutputLimits limits = listingOutput(kind).limits;
};

// The run for a chosen output: a listing it cannot hold is refused before any work, the
// columns before the query and the rows as soon as the query has counted them, with the
// message of tooBigFor; the result is then let go.
RunStatus run(ListingState& state, const data::Program& program, ui::Dialogs& dialogs,
              const ChosenOutput& output, QueryStats* stats = nullptr);

// An output that takes the rows as they are made, for one that only writes them out: `begin`
// once before the first rows (never when there are none), then `rows` with each batch in the
// listing's order. A listing kept in its query's order is never held whole (the state keeps
// no result then); one sorted by the sort list comes as one batch after the sort.
// With `csv`, a listing kept in its query's order comes as its CSV lines there instead (as
// appendListingCsvRows writes the rows), made straight from the tables' records; a sorted
// listing still comes to `rows`.
struct RowStream {
    std::function<void(ListingState&)> begin;
    std::function<void(const table::WorkTable&)> rows;
    std::function<void(const QByteArray&)> csv;
};

// The same run with the rows handed to the stream instead of an output.
RunStatus runStreamed(ListingState& state, const data::Program& program, ui::Dialogs& dialogs,
                      const RowStream& stream, QueryStats* stats = nullptr);

} // namespace listings
