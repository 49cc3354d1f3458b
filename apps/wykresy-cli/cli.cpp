/*
 * Carries one run of wykresy-cli from its arguments to the text and status it ends with, printing
 * nothing itself. The options are parsed and turned into choices, then the folders and code page
 * are settled, the agency tables opened, the selection lists ticked and the sales computed. The
 * result comes out as CSV, as the fields of the request or as chart files. Refusals and failures
 * are thrown from wherever they are found, and runCli alone turns them into a status and a
 * message.
 */
#include "cli.h"

#include "chart_files.h"
#include "cli_options.h"
#include "data/agency_tables.h"
#include "data/code_pages.h"
#include "data/codes.h"
#include "platform/core/system_error.h"
#include "platform/core/user_error.h"
#include "platform/table/environment.h"
#include "platform/table/file_lookup.h"
#include "platform/table/table_error.h"
#include "startup/sciezka.h"
#include "stats/criteria_state.h"
#include "stats/press.h"
#include "stats/sales_csv.h"
#include "stats/stat_error.h"

#include <QDir>
#include <array>
#include <optional>
#include <utility>

namespace wykresycli {

namespace {

// Thrown for input the command line itself gets wrong. It has no base class, so the handler for
// std::exception would not catch it; runCli has one of its own, giving status 2.
struct Refused {
    QString message;
};

// An option not given yields a null date and is no error here, since the press decides which dates
// it needs. Text that cannot be read as a date is refused with the option's name.
QDate dateOption(const CliOptions& o, const QString& name) {
    if (!o.has(name))
        return {};
    auto d = table::Environment::parseDate(o.value(name));
    if (!d)
        throw Refused{QStringLiteral("Niepoprawna data w opcji --%1: \"%2\" (oczekiwano "
                                     "DD-MM-RRRR).")
                          .arg(name, o.value(name))};
    return *d;
}

// Empty parts are kept by the split so that they can be refused: "01,,02" fails on its middle
// part, and an empty value fails too, as it splits into one empty part.
QStringList codesOption(const CliOptions& o, const QString& name) {
    QStringList codes;
    for (const auto& part : o.value(name).split(QLatin1Char(','))) {
        if (part.trimmed().isEmpty())
            throw Refused{QStringLiteral("Pusty kod w opcji --%1.").arg(name)};
        codes << part.trimmed();
    }
    return codes;
}

// Without the option the list keeps the ticks it already has. Of several unknown codes the first
// is reported, which keeps the message short.
void tick(table::WorkTable& list, int codeLength, const CliOptions& o, const QString& option,
          const QString& what) {
    if (!o.has(option))
        return;
    const QStringList unknown = stats::tickByCodes(list, codeLength, codesOption(o, option));
    if (!unknown.isEmpty())
        throw Refused{QStringLiteral("Nieznany kod %1: %2").arg(what, unknown.front())};
}

// The values of --grupa.
const std::array<std::pair<QLatin1String, stats::Grouping>, 3> kGroupingWords{{
    {QLatin1String("rodzaje"), stats::Grouping::Kinds},
    {QLatin1String("agenci"), stats::Grouping::Agents},
    {QLatin1String("firmy"), stats::Grouping::Companies},
}};

// --miara: one digit, the measure's code.
std::optional<stats::Measure> measureOption(const QString& value) {
    // The length is tested first, so m[0] is never read from an empty text. "12" and "+1" are
    // refused, while '2' minus '0' gives code 2; whether a digit stands for a measure is left to
    // measureFromCode.
    const QString m = value.trimmed();
    if (m.size() != 1 || m[0] < QLatin1Char('0') || m[0] > QLatin1Char('9'))
        return std::nullopt;
    return stats::measureFromCode(m[0].unicode() - '0');
}

// The word must match exactly after trimming, so "Firmy" with a capital is not found.
std::optional<stats::Grouping> groupingOption(const QString& value) {
    const QString g = value.trimmed();
    for (const auto& [word, grouping] : kGroupingWords) {
        if (g == word)
            return grouping;
    }
    return std::nullopt;
}

// The choices of the command line as the window's options; the breakdown, the period and an
// explicit grouping are taken as given. The press checks them as it checks the window's: the
// dates given and in order, and what the window never lets through together.
struct Choices {
    stats::Measure measure = stats::Measure::Premium;
    // Left empty when --grupa is absent, and then the grouping that follows from the measure and
    // the split is kept.
    std::optional<stats::Grouping> grouping;
    bool split = false;
    stats::Breakdown breakdown = stats::Breakdown::Totals;
    stats::Period period = stats::Period::Single;
    QDate xod1, xdo1, po1, po2;
};

// Reads the options without touching a folder or a table, so runCli can call it before it works
// out the program folder. The first bad value throws Refused.
Choices choices(const CliOptions& o) {
    Choices c;
    c.xod1 = dateOption(o, QStringLiteral("od"));
    c.xdo1 = dateOption(o, QStringLiteral("do"));
    c.po1 = dateOption(o, QStringLiteral("po-od"));
    c.po2 = dateOption(o, QStringLiteral("po-do"));
    // One of the two dates is enough to ask for a comparison. With --po-od alone, po2 stays null
    // and goes on to the press, instead of the lone date being ignored.
    if (o.has(QStringLiteral("po-od")) || o.has(QStringLiteral("po-do")))
        c.period = stats::Period::Comparison;
    if (o.has(QStringLiteral("miesiace")))
        c.breakdown = stats::Breakdown::Months;
    c.split = o.has(QStringLiteral("portfel"));

    if (o.has(QStringLiteral("miara"))) {
        const auto measure = measureOption(o.value(QStringLiteral("miara")));
        if (!measure)
            throw Refused{QStringLiteral("Nieznana miara: \"%1\" (1 Przypis, 2 Ilość polis, "
                                         "3 Przypis i Inkaso, 4 Inkaso).")
                              .arg(o.value(QStringLiteral("miara")))};
        c.measure = *measure;
    }
    if (o.has(QStringLiteral("grupa"))) {
        c.grouping = groupingOption(o.value(QStringLiteral("grupa")));
        if (!c.grouping)
            throw Refused{QStringLiteral("Nieznana grupa: \"%1\" (rodzaje, agenci lub firmy).")
                              .arg(o.value(QStringLiteral("grupa")))};
    }
    return c;
}

// The measure and the split chosen as in the window, which moves the grouping and resets the
// kinds; then the rest as given.
stats::PressInput applyChoices(const Choices& c, stats::CriteriaState& state) {
    state.chooseMeasure(c.measure);
    if (c.split)
        state.setSplit(true);
    state.xod1 = c.xod1;
    state.xdo1 = c.xdo1;
    state.po1 = c.po1;
    state.po2 = c.po2;
    // Taken after the measure, split and dates are set, so that it carries them. The breakdown,
    // period and explicit grouping are then written over this copy and do not change the state.
    stats::PressInput in = state.pressInput();
    in.breakdown = c.breakdown;
    in.period = c.period;
    if (c.grouping)
        in.grouping = *c.grouping;
    return in;
}

// One field a line, the name and the value parted by a tab.
QString requestText(const stats::StatRequest& r) {
    QString out;
    for (const auto& [name, value] : stats::requestFields(r))
        out += name + QLatin1Char('\t') + value + QLatin1Char('\n');
    return out;
}

QString oneLine(QString message) {
    // The pair goes first, so that a Windows line end becomes one space; replacing the single
    // characters first would leave two.
    message.replace(QLatin1String("\r\n"), QLatin1String(" "));
    message.replace(QLatin1Char('\r'), QLatin1Char(' '));
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return message.trimmed();
}

} // namespace

CliOutcome runCli(const QStringList& arguments, const QString& programFolder) {
    // The lambda holds a reference to the caller's string, which is enough because the call ends
    // before this function returns. Being a lambda, it selects the overload taking a
    // std::function.
    return runCli(arguments, [&programFolder] { return programFolder; });
}

CliOutcome runCli(const QStringList& arguments, const std::function<QString()>& programFolder) {
    CliOutcome outcome;
    // Declared outside the try so that notices gathered before a failure are still there when the
    // message is put together at the end.
    QStringList notices;
    try {
        const ParsedOptions parsed = parseOptions(arguments);
        if (parsed.help) {
            outcome.out = helpText();
            return outcome;
        }
        if (!parsed.error.isEmpty())
            throw Refused{parsed.error};
        const CliOptions& o = parsed.options;
        // Comes before the program folder is asked for, so a bad date, measure or grouping is
        // refused without creating that folder.
        const Choices chosen = choices(o);

        QString mypath;
        try {
            mypath = programFolder();
        } catch (const UserError& e) { // the user's folder for the tables cannot be made
            // Caught here because the handler at the end gives a UserError status 2, while a
            // folder that cannot be made is a failure with status 1.
            outcome.status = 1;
            outcome.err = oneLine(e.message());
            return outcome;
        }
        // The stored folder is read just when --dane is absent; a blank --dane is refused below,
        // not replaced by the stored one.
        QString xdane = o.has(QStringLiteral("dane")) ? o.value(QStringLiteral("dane")).trimmed()
                                                      : startup::readXdane(mypath);
        if (xdane.isEmpty())
            throw Refused{QStringLiteral("Nie podano folderu danych: brak opcji --dane i brak "
                                         "ścieżki w tabeli sciezka folderu programu %1.")
                              .arg(QDir::toNativeSeparators(mypath))};
        if (!QDir(table::normalizeFolder(xdane)).exists())
            throw Refused{QStringLiteral("Brak podanej ścieżki: %1").arg(xdane)};

        data::Program program;
        program.mypath = mypath;
        program.xdane = xdane;
        if (o.has(QStringLiteral("strona-kodowa"))) {
            QString refusal;
            program.stronaKodowa =
                startup::namedCodePage(o.value(QStringLiteral("strona-kodowa")), refusal);
            if (!program.stronaKodowa)
                throw Refused{refusal};
        } else {
            // Looked up with the data folder as well as the program folder, so the stored page is
            // asked for the folder in use, including one given with --dane.
            program.stronaKodowa = startup::storedCodePageFor(mypath, xdane);
        }
        // Done before the tables are opened, so a bad target costs no computation. A refusal here
        // also comes without notices, which are gathered next.
        checkChartFileTargets(o, program);
        notices = data::codePageNotices(xdane, program.stronaKodowa);

        const table::Environment environment;
        const stats::AgencySources sources =
            stats::AgencySources::open(xdane, program.stronaKodowa);
        stats::CriteriaState state(stats::makeSelectionLists(
            sources.tub, sources.rodz, sources.agen, environment.sharedCollation()));
        // Has to come before the ticking below: choosing the measure and the split resets the
        // kinds, which would undo ticks made from --rodzaje.
        const stats::PressInput input = applyChoices(chosen, state);
        // A reference into the state, so the ticks set here are the ones refreshBoxes and the
        // press work with.
        stats::SelectionLists& lists = state.lists();
        tick(lists.firmusie, data::kCompanyCodeLength, o, QStringLiteral("firmy"),
             QStringLiteral("firmy"));
        tick(lists.rusie, data::kKindCodeLength, o, QStringLiteral("rodzaje"),
             QStringLiteral("rodzaju ubezpieczenia"));
        tick(lists.agusie, data::kAgentCodeLength, o, QStringLiteral("agenci"),
             QStringLiteral("agenta"));
        state.refreshBoxes();

        stats::PressResult result =
            stats::press(input, lists, sources, environment.sharedCollation());
        // Chart files take precedence: with one of them asked for, the output is the list of
        // written paths and --zadanie has no effect.
        if (wantsChartFiles(o))
            outcome.out = writeChartFiles(o, result);
        else
            outcome.out = o.has(QStringLiteral("zadanie")) ? requestText(result.request)
                                                           : stats::salesCsv(result.sales);
    } catch (const Refused& e) {
        // Handlers are tried from the top, so the general one for std::exception has to stay last.
        // Status 2 means the input was refused, status 1 that the run failed.
        outcome.status = 2;
        outcome.err = oneLine(e.message);
    } catch (const stats::StatError& e) {
        outcome.status = 2;
        outcome.err = oneLine(e.message());
    } catch (const table::TableError& e) {
        outcome.status = 1;
        outcome.err = oneLine(e.message());
    } catch (const UserError& e) { // the chart's options and files
        outcome.status = 2;
        outcome.err = oneLine(e.message());
    } catch (const std::exception& e) { // memory and the like: never the library's English
        outcome.status = 1;
        outcome.err = oneLine(core::exceptionText(e));
    }
    // Said once, before any error, whatever the run's end.
    if (!notices.isEmpty())
        outcome.err = notices.join(QLatin1Char('\n')) +
                      (outcome.err.isEmpty() ? QString() : QLatin1Char('\n') + outcome.err);
    return outcome;
}

} // namespace wykresycli
