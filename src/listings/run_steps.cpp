/*
 * Turns the lists the user filled in into a query's columns and criteria, and shapes the table
 * that comes back. A green card travels through as two neighbouring columns whose first position
 * is recorded, and the joining step relies on that pairing. The test for sorting and the sort
 * itself build their key parts with one helper, so they agree on whether a key exists. That helper
 * takes row c of sprawdz to be column c of the result, which is why green cards have to be joined
 * before sorting.
 */
#include "listings/run_steps.h"

#include "listings/program_tables.h"
#include "listings/value_text.h"
#include "platform/table/environment.h"

#include <QUuid>
#include <functional>

namespace listings {

using table::Value;

QString properCase(const QString& title) {
    QString t = title.trimmed();
    if (t.isEmpty())
        return QStringLiteral(" ");
    bool start = true;
    for (qsizetype i = 0; i < t.size(); ++i) {
        QChar c = t[i];
        // A space is the one thing that starts a new word: "jan NOWAK-kowal" becomes "Jan
        // Nowak-kowal", the letter after the hyphen staying small.
        if (c == QLatin1Char(' ')) {
            start = true;
            continue;
        }
        t[i] = start ? c.toUpper() : c.toLower();
        start = false;
    }
    return t;
}

int checkOperators(table::WorkTable& wybor) {
    const int n = wybor.rowCount();
    if (n == 0)
        return -1;
    // The last row is left out because its operator would join it to nothing; a single criterion
    // therefore passes without one.
    for (int r = 0; r + 1 < n; ++r) {
        if (logicalOperator(wybor, r).isEmpty())
            return r;
    }
    // Reached once the earlier rows have passed, so a refused table is left unchanged.
    wybor.setValue(n - 1, QStringLiteral("logicz"), Value::text(QString()));
    return -1;
}

table::WorkTable buildSzkielet(const QStringList& chosen, const DaneEx& daneEx, int& xzk) {
    table::WorkTable t(QStringLiteral("szkielet"),
                       {table::Column::character(QStringLiteral("opis"), 20),
                        table::Column::character(QStringLiteral("pole"), 8),
                        table::Column::character(QStringLiteral("baza"), 10),
                        table::Column::character(QStringLiteral("typ_pola"), 2)},
                       daneEx.table().sharedCollation());
    // Reset on each call, so the flag reflects this list and not an earlier run.
    xzk = 0;
    for (const QString& item : chosen) {
        int found = daneEx.find(item);
        // An item without a dane_ex row adds no row and cannot set the flag, so the table may be
        // shorter than the chosen list.
        if (found < 0)
            continue;
        FieldEntry e = daneEx.entry(found);
        t.appendRow({Value::text(e.opis), Value::text(e.pole), Value::text(e.baza),
                     Value::text(e.typPola)});
        if (e.opis.startsWith(kZielonaKartaPrefix))
            xzk = 1;
    }
    t.goTop();
    return t;
}

std::vector<QueryColumn> columnList(const table::WorkTable& sprawdz, std::vector<int>& greenCards) {
    std::vector<QueryColumn> out;
    greenCards.clear();
    for (int r = 0; r < sprawdz.rowCount(); ++r) {
        FieldEntry e = fieldEntryOf(sprawdz, r);
        if (e.opis.startsWith(kAgentPrefix)) {
            out.push_back({e.opis, QStringLiteral("agen"), QStringLiteral("nazwa")});
        } else if (e.opis.startsWith(kZielonaKartaPrefix)) {
            // Taken before the two pushes, so it points at the first part. For the entries name,
            // card, date the columns are name 0, card 1 and 2, date 3, and the recorded position
            // is 1.
            greenCards.push_back(static_cast<int>(out.size()));
            out.push_back({e.opis, QStringLiteral("pol"), QStringLiteral("zk_n")});
            out.push_back({e.opis, QStringLiteral("pol"), QStringLiteral("h_nas2")});
        } else {
            out.push_back({e.opis, e.baza, e.pole});
        }
    }
    return out;
}

// Rows are checked in order and the first bad one ends the work by throwing, with its row number
// so that the caller can point to it. Within a row the field is checked first, then the sign, then
// the value.
std::vector<Criterion> criteriaOf(const table::WorkTable& wybor) {
    std::vector<Criterion> out;
    for (int r = 0; r < wybor.rowCount(); ++r) {
        FieldEntry e = fieldEntryOf(wybor, r);
        Criterion c;
        c.row = r;
        c.opis = e.opis;
        c.baza = e.baza.toLower();
        c.pole = e.pole;
        const QString sign = wybor.value(r, QStringLiteral("operator")).toText().trimmed();
        const QString kryt = wybor.value(r, QStringLiteral("kryt")).toText();
        if (e.baza.isEmpty() || e.pole.isEmpty())
            throw ListingRefusal(
                QStringLiteral("Pole kryterium: %1 nie występuje na liście pól do wyboru.")
                    .arg(e.opis),
                r);
        if (sign.isEmpty())
            throw ListingRefusal(
                QStringLiteral("Brak znaku porównania w kryterium: %1").arg(e.opis), r);
        auto s = signOf(sign);
        if (!s)
            throw ListingRefusal(QStringLiteral("Niepoprawny znak porównania \"%1\" w kryterium: "
                                                "%2 (dozwolone: = # >= <= > <)")
                                     .arg(sign, e.opis),
                                 r);
        c.sign = *s;
        switch (e.type().unicode()) {
        case 'C': {
            // An empty value is accepted and means a blank: text becomes one space and collated
            // becomes empty. The loop below matters for that case alone, since any other value has
            // already lost its trailing blanks.
            QString t = kryt.trimmed();
            if (t.isEmpty())
                t = QStringLiteral(" ");
            QByteArray u = t.toUtf8();
            c.type = CriterionType::Text;
            c.text = std::string(u.constData(), static_cast<size_t>(u.size()));
            QString collated = t;
            while (!collated.isEmpty() && collated.back() == QLatin1Char(' '))
                collated.chop(1);
            c.collated = collated;
            break;
        }
        case 'N': {
            auto n = table::Environment::parseNumber(kryt);
            if (!n)
                throw ListingRefusal(QStringLiteral("Wartość kryterium: %1 nie jest liczbą: \"%2\"")
                                         .arg(e.opis, kryt.trimmed()),
                                     r);
            c.type = CriterionType::Number;
            c.number = *n;
            break;
        }
        // The typed text decides whether the criterion is accepted, but the date compared is read
        // from krytD, so whoever fills the row must keep the two in step. 5 March 2024 becomes
        // "20240305", and an invalid krytD gives an empty text.
        case 'D': {
            if (!table::Environment::parseDate(kryt))
                throw ListingRefusal(QStringLiteral("Wartość kryterium: %1 nie jest datą "
                                                    "dd-mm-rrrr: \"%2\"")
                                         .arg(e.opis, kryt.trimmed()),
                                     r);
            c.type = CriterionType::Date;
            QDate d = wybor.value(r, QStringLiteral("krytD")).toDate();
            c.text =
                d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")).toStdString() : std::string();
            break;
        }
        default:
            throw ListingRefusal(QStringLiteral("Pole kryterium: %1 jest typu \"%2\"; warunek "
                                                "można postawić tylko na polu znakowym (C), "
                                                "liczbowym (N) lub dacie (D).")
                                     .arg(e.opis, e.typPola),
                                 r);
        }
        out.push_back(std::move(c));
    }
    return out;
}

void joinGreenCards(table::WorkTable& result, const std::vector<int>& greenCards) {
    // From the last, so the positions of the earlier ones stay.
    for (auto it = greenCards.rbegin(); it != greenCards.rend(); ++it) {
        // With cards at 1 and 4, column 5 goes first and then column 2; the other way round,
        // removing 2 would move the second card to 3 and make its recorded position wrong.
        const int zk = *it;
        const int h = zk + 1;
        const int width = result.column(zk).width;
        for (int r = 0; r < result.rowCount(); ++r) {
            QString joined =
                result.value(r, zk).toText().trimmed() + result.value(r, h).toText().trimmed();
            // With a width of 6, " AB12 " and "3456" give "AB123456", which is cut to "AB1234".
            result.setValue(r, zk, Value::text(joined.left(width)));
        }
        // Removed after the row loop, because each row still reads its second part from this
        // column.
        result.removeColumn(result.column(h).name);
    }
}

namespace {

// One piece of the sort key. The width is applied to numbers alone; text carries 0 there, and a
// date is always written with eight characters.
struct KeyPart {
    int column;
    QChar type;
    int width;
    int decimals; // -1: none
};

// The parts of the sort key and their expressions, for a result of `columns` columns.
std::vector<KeyPart> keyParts(const table::WorkTable& sprawdz, const table::WorkTable& sprawdz2,
                              int columns, const std::function<QString(int)>& nameOf,
                              QStringList& expression) {
    std::vector<KeyPart> parts;
    for (int s = 0; s < sprawdz2.rowCount(); ++s) {
        FieldEntry e = fieldEntryOf(sprawdz2, s);
        int column = -1;
        // The second bound keeps the column number inside the result when sprawdz has more rows
        // than that. If a description occurs twice, the first column with it is used.
        for (int c = 0; c < sprawdz.rowCount() && c < columns; ++c) {
            if (fieldEntryOf(sprawdz, c).opis == e.opis) {
                column = c;
                break;
            }
        }
        if (column < 0)
            continue; // no longer among the chosen fields
        const QString name = nameOf(column);
        switch (e.type().unicode()) {
        case 'C':
            parts.push_back({column, QLatin1Char('C'), 0, -1});
            expression.append(name);
            break;
        case 'D':
            parts.push_back({column, QLatin1Char('D'), 8, -1});
            expression.append(QStringLiteral("DTOS(%1)").arg(name));
            break;
        case 'N': {
            // A width of zero or less falls back to 10, in the key and in the expression alike.
            int width = e.width() > 0 ? e.width() : 10;
            // A blank `dec` is kept apart from 0: both give whole numbers, but the blank one
            // leaves the third argument out of STR.
            int decimals = e.decBlank() ? -1 : e.decimals();
            parts.push_back({column, QLatin1Char('N'), width, decimals});
            expression.append(
                decimals < 0 ? QStringLiteral("STR(%1,%2)").arg(name).arg(width)
                             : QStringLiteral("STR(%1,%2,%3)").arg(name).arg(width).arg(decimals));
            break;
        }
        // Other types add neither a part nor an expression, so a sort list made up of them counts
        // as no sorting at all.
        default:
            break;
        }
    }
    return parts;
}

} // namespace

// Only the presence of a part matters here, so the names are left blank and the expression is
// thrown away. `columns` must be the count after green cards are joined, as sortResult will find
// it.
bool sortsResult(const table::WorkTable& sprawdz, const table::WorkTable& sprawdz2, int columns) {
    QStringList expression;
    return !keyParts(
                sprawdz, sprawdz2, columns, [](int) { return QString(); }, expression)
                .empty();
}

QString sortResult(table::WorkTable& result, const table::WorkTable& sprawdz,
                   const table::WorkTable& sprawdz2) {
    QStringList expression;
    const std::vector<KeyPart> parts = keyParts(
        sprawdz, sprawdz2, result.columnCount(), [&result](int c) { return result.column(c).name; },
        expression);
    // Returns before any tag or order is set, leaving the rows and the current position as they
    // were.
    if (parts.empty())
        return QString();
    // The parts are captured by value, so the key function does not depend on this call's local
    // list if the table uses it later.
    result.addTag(QStringLiteral("sortek"), [parts](const table::WorkTable& t, int row) {
        QString key;
        for (const KeyPart& p : parts) {
            const Value& v = t.value(row, p.column);
            switch (p.type.unicode()) {
            case 'C':
                key += v.toText();
                break;
            case 'D': {
                QDate d = v.toDate();
                // Eight blanks take the room of a real date, so the parts that follow start at the
                // same place in both keys.
                key += d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(8, ' ');
                break;
            }
            default: {
                double n = v.toNumber();
                // With width 6 and two decimals 12.5 becomes " 12.50"; with no decimals given it
                // is rounded to 13 and padded to "    13".
                QString s = p.decimals < 0 ? QString::number(std::round(n), 'f', 0)
                                           : QString::number(n, 'f', p.decimals);
                // Padding lines the digits up so that comparing text follows the size of the
                // numbers. It never shortens, so a number longer than the width keeps all its
                // digits and shifts what comes after it.
                key += s.rightJustified(p.width, QLatin1Char(' '));
                break;
            }
            }
        }
        return key;
    });
    result.setOrder(QStringLiteral("sortek"));
    result.goTop();
    // This text only describes the key; the order itself comes from the function above, so a
    // change to one has to be made in the other too.
    return expression.join(QLatin1Char('+'));
}

// An underscore and nine hexadecimal digits of a random UUID, ten characters in all, so the name
// never begins with a digit. Uniqueness rests on chance, as existing names are not looked up here.
QString freshTableName() {
    return QLatin1Char('_') + QUuid::createUuid().toString(QUuid::Id128).left(9).toUpper();
}

} // namespace listings
