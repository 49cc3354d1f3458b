#include "cli_options.h"

#include "startup/sciezka.h"

std::optional<CliOptions> parseCli(const QStringList& args, QString& error) {
    CliOptions o;
    bool haveSzablon = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
            return o;
        }
        QString name = a, value;
        bool inlineValue = false;
        if (a.startsWith(QLatin1String("--")) && a.contains(QLatin1Char('='))) {
            name = a.section(QLatin1Char('='), 0, 0);
            value = a.section(QLatin1Char('='), 1);
            inlineValue = true;
        }
        static const QStringList known = {
            QStringLiteral("--program"),      QStringLiteral("--dane"),
            QStringLiteral("--szablon"),      QStringLiteral("--tytul"),
            QStringLiteral("--sortuj"),       QStringLiteral("--wyjscie"),
            QStringLiteral("--plik"),         QStringLiteral("--dokument"),
            QStringLiteral("--strona-kodowa")};
        if (!known.contains(name)) {
            error = QStringLiteral("Nieznana opcja: %1").arg(a);
            return std::nullopt;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("Opcja %1 wymaga wartości.").arg(name);
                return std::nullopt;
            }
            value = args[++i];
        }
        if (name == QLatin1String("--program"))
            o.program = value;
        else if (name == QLatin1String("--dane"))
            o.dane = value;
        else if (name == QLatin1String("--strona-kodowa")) {
            o.stronaKodowa = startup::namedCodePage(value, error);
            if (!o.stronaKodowa)
                return std::nullopt;
        } else if (name == QLatin1String("--szablon")) {
            o.szablon = value;
            haveSzablon = true;
        } else if (name == QLatin1String("--tytul"))
            o.tytul = value;
        else if (name == QLatin1String("--sortuj")) {
            for (const QString& part : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (!part.trimmed().isEmpty())
                    o.sortuj.append(part.trimmed());
            }
        } else if (name == QLatin1String("--wyjscie")) {
            o.wyjscie = value.trimmed().toLower();
            if (!kOutputs.contains(o.wyjscie)) {
                error = QStringLiteral("Nieznana postać wyjścia: %1 (%2).")
                            .arg(value, kOutputs.join(QStringLiteral(", ")));
                return std::nullopt;
            }
        } else if (name == QLatin1String("--plik"))
            o.plik = value;
        else if (name == QLatin1String("--dokument"))
            o.dokument = value;
    }
    if (!haveSzablon || o.szablon.trimmed().isEmpty()) {
        error = QStringLiteral("Brak opcji --szablon NAZWA.");
        return std::nullopt;
    }
    if (o.wyjscie != QLatin1String("csv") && o.plik.isEmpty()) {
        error = o.wyjscie == QLatin1String("pdf")
                    ? QStringLiteral("Wydruk PDF wymaga opcji --plik PLIK.")
                    : QStringLiteral("Wyjście %1 wymaga opcji --plik PLIK.").arg(o.wyjscie);
        return std::nullopt;
    }
    if (!o.dokument.isEmpty() && o.wyjscie != QLatin1String("korespondencja")) {
        error = QStringLiteral("Opcja --dokument dotyczy tylko wyjścia korespondencja.");
        return std::nullopt;
    }
    return o;
}
