#include "cli.h"

#include "cli_options.h"
#include "data/codes.h"
#include "platform/table/environment.h"
#include "platform/table/file_lookup.h"
#include "platform/table/table_error.h"
#include "startup/sciezka.h"
#include "stats/press.h"
#include "stats/sales_csv.h"
#include "stats/stat_error.h"

#include <QDir>

namespace wykresycli {

namespace {

struct Refused {
    QString message;
};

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

void checkRange(const QDate& from, const QDate& to) {
    if (from.isValid() && to.isValid() && to < from)
        throw Refused{
            QStringLiteral("Niepoprawny zakres dat. %1 - %2. Proszę poprawić daty.")
                .arg(table::Environment::formatDate(from), table::Environment::formatDate(to))};
}

QStringList codesOption(const CliOptions& o, const QString& name) {
    QStringList codes;
    for (const auto& part : o.value(name).split(QLatin1Char(','))) {
        if (part.trimmed().isEmpty())
            throw Refused{QStringLiteral("Pusty kod w opcji --%1.").arg(name)};
        codes << part.trimmed();
    }
    return codes;
}

void tick(table::WorkTable& list, int codeLength, const CliOptions& o, const QString& option,
          const QString& what) {
    if (!o.has(option))
        return;
    const QStringList unknown = stats::tickByCodes(list, codeLength, codesOption(o, option));
    if (!unknown.isEmpty())
        throw Refused{QStringLiteral("Nieznany kod %1: %2").arg(what, unknown.front())};
}

stats::PressInput pressInput(const CliOptions& o) {
    stats::PressInput in;
    in.xod1 = dateOption(o, QStringLiteral("od"));
    in.xdo1 = dateOption(o, QStringLiteral("do"));
    in.po1 = dateOption(o, QStringLiteral("po-od"));
    in.po2 = dateOption(o, QStringLiteral("po-do"));
    in.porownanie = o.has(QStringLiteral("po-od")) || o.has(QStringLiteral("po-do"));
    checkRange(in.xod1, in.xdo1);
    if (in.porownanie)
        checkRange(in.po1, in.po2);
    in.miesiace = o.has(QStringLiteral("miesiace"));
    in.portfel = o.has(QStringLiteral("portfel"));

    if (o.has(QStringLiteral("miara"))) {
        const QString m = o.value(QStringLiteral("miara")).trimmed();
        if (m.size() != 1 || m[0] < QLatin1Char('1') || m[0] > QLatin1Char('4'))
            throw Refused{QStringLiteral("Nieznana miara: \"%1\" (1 Przypis, 2 Ilość polis, "
                                         "3 Przypis i Inkaso, 4 Inkaso).")
                              .arg(o.value(QStringLiteral("miara")))};
        in.miara = m.toInt();
    }
    // Choosing the split or the number of policies moves the window's grouping to companies.
    in.grupowanie = (in.portfel || in.miara == 2) ? 3 : 1;
    if (o.has(QStringLiteral("grupa"))) {
        const QString g = o.value(QStringLiteral("grupa")).trimmed();
        if (g == QLatin1String("rodzaje"))
            in.grupowanie = 1;
        else if (g == QLatin1String("agenci"))
            in.grupowanie = 2;
        else if (g == QLatin1String("firmy"))
            in.grupowanie = 3;
        else
            throw Refused{QStringLiteral("Nieznana grupa: \"%1\" (rodzaje, agenci lub firmy).")
                              .arg(o.value(QStringLiteral("grupa")))};
    }
    return in;
}

QString requestText(const stats::StatRequest& r) {
    QString out;
    for (const auto& [name, value] : stats::requestFields(r))
        out += name + QLatin1Char('\t') + value + QLatin1Char('\n');
    return out;
}

QString oneLine(QString message) {
    message.replace(QLatin1String("\r\n"), QLatin1String(" "));
    message.replace(QLatin1Char('\r'), QLatin1Char(' '));
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return message.trimmed();
}

} // namespace

CliOutcome runCli(const QStringList& arguments, const QString& programFolder) {
    CliOutcome outcome;
    try {
        const ParsedOptions parsed = parseOptions(arguments);
        if (!parsed.error.isEmpty())
            throw Refused{parsed.error};
        const CliOptions& o = parsed.options;
        const stats::PressInput input = pressInput(o);

        QString xdane = o.has(QStringLiteral("dane")) ? o.value(QStringLiteral("dane")).trimmed()
                                                      : startup::readXdane(programFolder);
        if (xdane.isEmpty())
            throw Refused{QStringLiteral("Nie podano folderu danych: brak opcji --dane i brak "
                                         "ścieżki w tabeli sciezka obok programu.")};
        if (!QDir(table::normalizeFolder(xdane)).exists())
            throw Refused{QStringLiteral("Brak podanej ścieżki: %1").arg(xdane)};

        const table::Environment environment;
        const stats::AgencySources sources = stats::AgencySources::open(xdane);
        stats::SelectionLists lists = stats::makeSelectionLists(
            sources.tub, sources.rodz, sources.agen, environment.sharedCollation());
        stats::resetToAllRow(lists.firmusie, stats::AllRows::BeginsWithBlankAsterisk);
        stats::resetToAllRow(lists.rusie, stats::AllRows::BeginsWithBlankAsterisk);
        stats::resetToAllRow(lists.agusie, stats::AllRows::BeginsWithBlankAsterisk);
        // The window resets the kinds this way when the split or the number of policies is
        // chosen.
        if (input.portfel || input.miara == 2)
            stats::resetToAllRow(lists.rusie, stats::AllRows::ContainsAsterisk);
        tick(lists.firmusie, data::kCompanyCodeLength, o, QStringLiteral("firmy"),
             QStringLiteral("firmy"));
        tick(lists.rusie, data::kKindCodeLength, o, QStringLiteral("rodzaje"),
             QStringLiteral("rodzaju ubezpieczenia"));
        tick(lists.agusie, data::kAgentCodeLength, o, QStringLiteral("agenci"),
             QStringLiteral("agenta"));
        stats::refreshBoxes(lists);

        stats::PressResult result =
            stats::press(input, lists, sources, environment.sharedCollation());
        outcome.out = o.has(QStringLiteral("zadanie")) ? requestText(result.request)
                                                       : stats::salesCsv(result.sales);
    } catch (const Refused& e) {
        outcome.status = 2;
        outcome.err = oneLine(e.message);
    } catch (const stats::StatError& e) {
        outcome.status = 2;
        outcome.err = oneLine(e.message());
    } catch (const table::TableError& e) {
        outcome.status = 1;
        outcome.err = oneLine(e.message());
    }
    return outcome;
}

} // namespace wykresycli
