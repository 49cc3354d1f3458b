/*
 * Sorts the arguments into value options and flags by the two name lists below and stops at the
 * first fault, with its message in `error`. Names are stored without "--", as CliOptions looks
 * them up. The values are not examined here; that is left to the code that uses them. A new option
 * has to be entered in one of the lists, or it is refused as unknown.
 */
#include "cli_options.h"

namespace wykresycli {

namespace {

const QStringList kValueOptions{
    QStringLiteral("dane"),
    QStringLiteral("od"),
    QStringLiteral("do"),
    QStringLiteral("po-od"),
    QStringLiteral("po-do"),
    QStringLiteral("grupa"),
    QStringLiteral("miara"),
    QStringLiteral("firmy"),
    QStringLiteral("rodzaje"),
    QStringLiteral("agenci"),
    // The chart's files.
    QStringLiteral("html"),
    QStringLiteral("docx"),
    QStringLiteral("xlsx"),
    QStringLiteral("obraz"),
    QStringLiteral("rodzaj"),
    QStringLiteral("rozmiar"),
};
const QStringList kFlags{QStringLiteral("miesiace"), QStringLiteral("portfel"),
                         QStringLiteral("zadanie"), QStringLiteral("procenty")};

} // namespace

ParsedOptions parseOptions(const QStringList& args) {
    ParsedOptions parsed;
    CliOptions& o = parsed.options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1String("--")) || arg.size() == 2) {
            parsed.error = QStringLiteral("Nieoczekiwany argument: %1").arg(arg);
            return parsed;
        }
        QString name = arg.mid(2);
        std::optional<QString> inlineValue;
        // Cut at the first =, so --html=a=b gives html and a=b; --html= gives an empty value that
        // still counts as given.
        if (qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
            inlineValue = name.mid(eq + 1);
            name.truncate(eq);
        }
        // Covers flags and values alike, since has() looks in both.
        if (o.has(name)) {
            parsed.error = QStringLiteral("Opcja --%1 podana więcej niż raz.").arg(name);
            return parsed;
        }
        if (kFlags.contains(name)) {
            if (inlineValue) {
                parsed.error = QStringLiteral("Opcja --%1 nie przyjmuje wartości.").arg(name);
                return parsed;
            }
            o.flags.insert(name);
        } else if (kValueOptions.contains(name)) {
            // An argument beginning with -- is not taken as the value, so "--html --docx x" is
            // refused at html; such a value has to be joined with =.
            if (inlineValue) {
                o.values[name] = *inlineValue;
            } else if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"))) {
                o.values[name] = args[++i];
            } else {
                parsed.error = QStringLiteral("Brak wartości opcji --%1.").arg(name);
                return parsed;
            }
        } else {
            parsed.error = QStringLiteral("Nieznana opcja: --%1").arg(name);
            return parsed;
        }
    }
    return parsed;
}

} // namespace wykresycli
