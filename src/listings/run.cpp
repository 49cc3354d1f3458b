#include "listings/run.h"

#include "listings/condition_tree.h"
#include "listings/run_steps.h"
#include "platform/table/table_error.h"

namespace listings {

namespace {

ui::Message uwaga(const QString& text, const QString& title = QStringLiteral("UWAGA")) {
    return {text, title, ui::Icon::Information, ui::Buttons::CancelTryContinue, 0};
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

    state.rtyt = properCase(state.title);
    if (state.chosen.isEmpty())
        return stop(uwaga(kNoField, QStringLiteral("  UWAGA")), RunStatus::Refused);

    int missing = checkOperators(state.wybor);
    if (missing >= 0) {
        state.czylog = 1;
        state.wyborRow = missing;
        state.focus = Focus::CriteriaGrid;
        return stop(uwaga(kNoOperator +
                          state.wybor.value(missing, QStringLiteral("opis")).toText().trimmed()),
                    RunStatus::Refused);
    }
    state.czylog = 0;

    state.szkielet = buildSzkielet(state.chosen, state.daneEx, state.xzk);
    state.gg1 = state.szkielet.rowCount();
    state.xbaza1 = freshTableName();
    state.result.reset();
    auto tooBig = [&](std::int64_t rows) {
        return chosen ? tooBigFor(chosen->kind, chosen->limits, rows, state.gg1, chosen->choosingIn)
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
    query.codePage = program.stronaKodowa;
    std::vector<int> greenCards;
    query.columns = columnList(state.sprawdz, greenCards);
    try {
        markParentheses(state.wybor);
        query.criteria = criteriaOf(state.wybor);
        query.condition = buildCondition(state.wybor);
        if (query.columns.empty())
            throw ListingRefusal(kNoField);
        // A listing kept in its query's order needs no more than its rows as they come: they
        // go straight to the stream, never all held at once.
        const int shownColumns = static_cast<int>(query.columns.size()) -
                                 (state.xzk == 1 ? static_cast<int>(greenCards.size()) : 0);
        if (stream && !sortsResult(state.sprawdz, state.sprawdz2, shownColumns)) {
            state.onTop = false;
            state.sorcik.clear();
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
                                  state.xbaza1,
                                  [&](const QByteArray& lines) {
                                      begin();
                                      stream->csv(lines);
                                  },
                                  state.xzk == 1 ? greenCards : std::vector<int>(), stats)
                            : streamListingQuery(
                                  program.xdane, query, program.environment->sharedCollation(),
                                  state.xbaza1,
                                  [&](const table::WorkTable& batch) {
                                      begin();
                                      if (state.xzk != 1) {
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
        state.result = runListingQuery(program.xdane, query, program.environment->sharedCollation(),
                                       state.xbaza1, stats);
    } catch (const ListingRefusal& r) {
        if (r.row() >= 0) {
            state.wyborRow = r.row();
            state.focus = Focus::CriteriaGrid;
        }
        return stop(
            {r.message(), QStringLiteral("UWAGA"), ui::Icon::Exclamation, ui::Buttons::Ok, 0},
            RunStatus::Refused);
    } catch (const table::TableError& e) {
        return stop({e.message(), QStringLiteral("Błąd"), ui::Icon::Stop, ui::Buttons::Ok, 0},
                    RunStatus::Failed);
    }

    table::WorkTable& result = *state.result;
    if (result.rowCount() == 0) {
        state.result.reset();
        return stop(uwaga(kNoRows), RunStatus::Refused);
    }
    // Rows too many: refused before they are sorted or written, and let go.
    if (auto refusal = tooBig(result.rowCount())) {
        state.result.reset();
        return refuseTooBig(*refusal);
    }
    // Missing values were made blanks (text, numbers, dates) by the result's columns.
    state.onTop = false;
    if (state.xzk == 1)
        joinGreenCards(result, greenCards);
    state.sorcik = sortResult(result, state.sprawdz, state.sprawdz2);
    result.goTop();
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
    return runListing(state, program, dialogs, {}, &stream, stats);
}

} // namespace listings
