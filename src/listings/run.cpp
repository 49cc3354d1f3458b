#include "listings/run.h"

#include "listings/condition_tree.h"
#include "listings/run_steps.h"
#include "platform/table/table_error.h"

#include <memory>

namespace listings {

namespace {

ui::Message uwaga(const QString& text, const QString& title = QStringLiteral("UWAGA")) {
    return {text, title, ui::Icon::Information, ui::Buttons::CancelTryContinue, 0};
}

// What the query's work gives back: the result (sorted and its green cards joined unless it is
// refused: no rows, or too many), the sort key, the refusal.
struct Queried {
    table::WorkTable result;
    QString sorcik;
    std::optional<QString> refusal;
};

// The query, the green cards and the sort, off the window's thread as a job of the dialogs:
// the work reads the run's own copies and values only, and the state takes its result once it
// has ended. Nothing when "Anuluj" stopped it; a fault of the query is thrown here.
std::optional<Queried> queryOffTheWindow(
    ui::Dialogs& dialogs, const data::Program& program, const ListingQuery& query,
    const RunValues& values, const std::vector<int>& greenCards, table::WorkTable sprawdz,
    table::WorkTable sprawdz2, const std::function<std::optional<QString>(std::int64_t)>& tooBig,
    QueryStats* stats) {
    const QString xdane = program.xdane, xbaza1 = values.xbaza1;
    const bool joinCards = values.xzk == 1;
    const std::shared_ptr<const table::Collation> collation =
        program.environment->sharedCollation();
    Queried out;
    const bool done = ui::runWork(dialogs, [&](const core::Progress& progress) {
        progress.step(kStatusText);
        progress.stage(kQueryStage);
        ListingQuery asked = query;
        asked.progress = progress;
        out.result = runListingQuery(xdane, asked, collation, xbaza1, stats);
        progress.check();
        const std::int64_t rows = out.result.rowCount();
        if (rows == 0 || (out.refusal = tooBig(rows)))
            return;
        if (joinCards)
            joinGreenCards(out.result, greenCards);
        if (sortsResult(sprawdz, sprawdz2, out.result.columnCount()))
            progress.stage(kSortStage);
        out.sorcik = sortResult(out.result, sprawdz, sprawdz2);
        out.result.goTop();
    });
    if (!done)
        return std::nullopt;
    return out;
}

RunStatus runListing(ListingState& state, const data::Program& program, ui::Dialogs& dialogs,
                     const Output& output, const RowStream* stream, QueryStats* stats,
                     const ChosenOutput* chosen = nullptr) {
    dialogs.showStatus(kStatusText);
    // The status window stays until the user answers a box or the run clears it.
    auto stop = [&](const ui::Message& m, RunStatus status) {
        dialogs.message(m);
        dialogs.clearStatus();
        return status;
    };

    RunValues& values = state.lastRun();
    values.rtyt = properCase(state.title());
    if (state.chosen().isEmpty())
        return stop(uwaga(kNoField, QStringLiteral("  UWAGA")), RunStatus::Refused);

    const int missing = state.checkOperators();
    if (missing >= 0)
        return stop(uwaga(kNoOperator + state.criterion(missing).field.opis), RunStatus::Refused);

    values.szkielet = buildSzkielet(state.chosen(), state.daneEx(), values.xzk);
    values.gg1 = values.szkielet.rowCount();
    values.xbaza1 = freshTableName();
    values.result.reset();
    // Reads nothing of the state: the query's work asks it off the window's thread.
    auto tooBig = [chosen, gg1 = values.gg1](std::int64_t rows) {
        return chosen ? tooBigFor(chosen->kind, chosen->limits, rows, gg1, chosen->choosingIn)
                      : std::nullopt;
    };
    auto refuseTooBig = [&](const QString& text) {
        return stop({text, QStringLiteral("UWAGA"), ui::Icon::Exclamation, ui::Buttons::Ok, 0},
                    RunStatus::Refused);
    };
    // Columns too many for the output: refused before the tables are read.
    if (auto refusal = tooBig(-1))
        return refuseTooBig(*refusal);

    ListingQuery query;
    std::optional<Queried> queried;
    query.codePage = program.stronaKodowa;
    std::vector<int> greenCards;
    query.columns = columnList(state.sprawdz(), greenCards);
    try {
        state.markParentheses();
        query.criteria = criteriaOf(state.wybor());
        query.condition = buildCondition(state.wybor());
        if (query.columns.empty())
            throw ListingRefusal(kNoField);
        // A listing kept in its query's order needs no more than its rows as they come: they
        // go straight to the stream, never all held at once.
        const int shownColumns = static_cast<int>(query.columns.size()) -
                                 (values.xzk == 1 ? static_cast<int>(greenCards.size()) : 0);
        if (stream && !sortsResult(state.sprawdz(), state.sprawdz2(), shownColumns)) {
            state.leaveTop();
            values.sorcik.clear();
            bool begun = false;
            auto begin = [&] {
                if (!begun) {
                    dialogs.clearStatus();
                    stream->begin(state);
                    begun = true;
                }
            };
            const std::int64_t rows =
                stream->csv ? streamListingCsv(
                                  program.xdane, query, program.environment->sharedCollation(),
                                  values.xbaza1,
                                  [&](const QByteArray& lines) {
                                      begin();
                                      stream->csv(lines);
                                  },
                                  values.xzk == 1 ? greenCards : std::vector<int>(), stats)
                            : streamListingQuery(
                                  program.xdane, query, program.environment->sharedCollation(),
                                  values.xbaza1,
                                  [&](const table::WorkTable& batch) {
                                      begin();
                                      if (values.xzk != 1) {
                                          stream->rows(batch);
                                          return;
                                      }
                                      table::WorkTable joined = batch;
                                      joinGreenCards(joined, greenCards);
                                      stream->rows(joined);
                                  },
                                  stats);
            if (rows == 0)
                return stop(uwaga(kNoRows), RunStatus::Refused);
            return RunStatus::Done;
        }
        queried = queryOffTheWindow(dialogs, program, query, values, greenCards, state.sprawdz(),
                                    state.sprawdz2(), tooBig, stats);
        if (!queried) { // "Anuluj"
            dialogs.clearStatus();
            return RunStatus::Cancelled;
        }
    } catch (const ListingRefusal& r) {
        if (r.row() >= 0)
            state.pointAtCriterion(r.row());
        return stop(
            {r.message(), QStringLiteral("UWAGA"), ui::Icon::Exclamation, ui::Buttons::Ok, 0},
            RunStatus::Refused);
    } catch (const table::TableError& e) {
        return stop({e.message(), QStringLiteral("Błąd"), ui::Icon::Stop, ui::Buttons::Ok, 0},
                    RunStatus::Failed);
    }

    if (queried->result.rowCount() == 0)
        return stop(uwaga(kNoRows), RunStatus::Refused);
    // Rows too many: refused before they were sorted, and let go.
    if (queried->refusal)
        return refuseTooBig(*queried->refusal);
    // Missing values were made blanks (text, numbers, dates) by the result's columns.
    state.leaveTop();
    values.result = std::move(queried->result);
    values.sorcik = queried->sorcik;
    table::WorkTable& result = *values.result;
    dialogs.clearStatus();
    if (output)
        output(state);
    if (stream) {
        stream->begin(state);
        stream->rows(result);
    }
    return RunStatus::Done;
}

} // namespace

RunStatus run(ListingState& state, const data::Program& program, ui::Dialogs& dialogs,
              const Output& output, QueryStats* stats) {
    return runListing(state, program, dialogs, output, nullptr, stats);
}

RunStatus run(ListingState& state, const data::Program& program, ui::Dialogs& dialogs,
              const ChosenOutput& output, QueryStats* stats) {
    return runListing(state, program, dialogs, output.write, nullptr, stats, &output);
}

RunStatus runStreamed(ListingState& state, const data::Program& program, ui::Dialogs& dialogs,
                      const RowStream& stream, QueryStats* stats) {
    // The empty output tests false in the shared routine, so the stream alone receives the rows.
    return runListing(state, program, dialogs, {}, &stream, stats);
}

} // namespace listings
