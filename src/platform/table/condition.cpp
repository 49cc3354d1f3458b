/*
 * Builds trees of row conditions and renders them as readable text. The static factories set a
 * kind and the members that kind uses, leaving the others at their defaults. And, Or and Not hold
 * their operands in a shared constant vector, so copying a condition shares its branches and no
 * copy can alter another. describe walks the tree recursively and brackets each operand, so the
 * grouping does not depend on operator precedence.
 */
#include "platform/table/condition.h"

#include "platform/table/environment.h"

namespace table {

namespace {

QString opText(Compare op) {
    switch (op) {
    case Compare::Equal:
        return QStringLiteral("=");
    case Compare::NotEqual:
        return QStringLiteral("#");
    case Compare::Less:
        return QStringLiteral("<");
    case Compare::LessEqual:
        return QStringLiteral("<=");
    case Compare::Greater:
        return QStringLiteral(">");
    case Compare::GreaterEqual:
        return QStringLiteral(">=");
    }
    return {};
}

QString quoted(const QString& s) {
    QString q = s;
    // Backslashes are doubled first; in the other order, the backslash just put before a quote
    // would be doubled as well and no longer escape it.
    q.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    q.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

Condition Condition::all(std::vector<Condition> parts) {
    // A lone part comes back without an And around it, so kind() then gives the kind of that part.
    if (parts.size() == 1)
        return parts.front();
    Condition c;
    // An empty list also ends up here, as an And without parts, for which describe gives an empty
    // text.
    c.kind_ = Kind::And;
    c.parts_ = std::make_shared<const std::vector<Condition>>(std::move(parts));
    return c;
}

Condition Condition::any(std::vector<Condition> parts) {
    if (parts.size() == 1)
        return parts.front();
    Condition c;
    c.kind_ = Kind::Or;
    c.parts_ = std::make_shared<const std::vector<Condition>>(std::move(parts));
    return c;
}

// The operand is kept as a list of one, so parts() and describe handle it as they do And and Or. A
// double negation is not folded; it stays two levels deep.
Condition Condition::negate(Condition inner) {
    Condition c;
    c.kind_ = Kind::Not;
    c.parts_ =
        std::make_shared<const std::vector<Condition>>(std::vector<Condition>{std::move(inner)});
    return c;
}

// describe writes this the same way as compareText with Compare::Equal, so only kind() tells the
// two apart.
Condition Condition::startsWith(const QString& field, const QString& prefix) {
    Condition c;
    c.kind_ = Kind::TextStartsWith;
    c.field_ = field;
    c.text_ = prefix;
    return c;
}

Condition Condition::contains(const QString& field, const QString& text) {
    Condition c;
    c.kind_ = Kind::TextContains;
    c.field_ = field;
    c.text_ = text;
    return c;
}

Condition Condition::compareText(const QString& field, Compare op, const QString& text) {
    Condition c;
    c.kind_ = Kind::TextCompare;
    c.field_ = field;
    c.op_ = op;
    c.text_ = text;
    return c;
}

Condition Condition::compareNumber(const QString& field, Compare op, double value) {
    Condition c;
    c.kind_ = Kind::NumberCompare;
    c.field_ = field;
    c.op_ = op;
    c.number_ = value;
    return c;
}

Condition Condition::compareDate(const QString& field, Compare op, const QDate& value) {
    Condition c;
    c.kind_ = Kind::DateCompare;
    c.field_ = field;
    c.op_ = op;
    c.date_ = value;
    return c;
}

// The bounds are kept in the order given; a from later than to is not swapped.
Condition Condition::dateBetween(const QString& field, const QDate& from, const QDate& to) {
    Condition c;
    c.kind_ = Kind::DateBetween;
    c.field_ = field;
    c.date_ = from;
    c.date2_ = to;
    return c;
}

Condition Condition::isTrue(const QString& field) {
    Condition c;
    c.kind_ = Kind::IsTrue;
    c.field_ = field;
    return c;
}

Condition Condition::isNull(const QString& field) {
    Condition c;
    c.kind_ = Kind::IsNull;
    c.field_ = field;
    return c;
}

QString Condition::describe() const {
    // With A, B and C as simple conditions, an And of (A or B) and C reads ((A) OR (B)) AND (C).
    auto join = [this](const char* sep) {
        QStringList items;
        for (const auto& p : *parts_)
            items << QLatin1Char('(') + p.describe() + QLatin1Char(')');
        return items.join(QLatin1String(sep));
    };
    switch (kind_) {
    case Kind::Always:
        return QStringLiteral(".T.");
    case Kind::And:
        return join(" AND ");
    case Kind::Or:
        return join(" OR ");
    case Kind::Not:
        // Not has a single operand, so the separator is never written and join only adds the
        // brackets.
        return QStringLiteral("NOT ") + join("");
    case Kind::TextStartsWith:
        return field_ + QStringLiteral(" = ") + quoted(text_);
    case Kind::TextContains:
        // The text looked for stands on the left and the field on the right, the reverse of the
        // comparisons.
        return quoted(text_) + QStringLiteral(" $ ") + field_;
    case Kind::TextCompare:
        return field_ + QLatin1Char(' ') + opText(op_) + QLatin1Char(' ') + quoted(text_);
    // QString::number gives six significant digits by default, so 1234567 reads 1.23457e+06. The
    // exact value is to be had from number().
    case Kind::NumberCompare:
        return field_ + QLatin1Char(' ') + opText(op_) + QLatin1Char(' ') +
               QString::number(number_);
    case Kind::DateCompare:
        return field_ + QLatin1Char(' ') + opText(op_) + QLatin1Char(' ') +
               Environment::formatDate(date_);
    case Kind::DateBetween:
        // Passing the three texts in one call fills the places in a single pass, so a %2 inside a
        // field name is not taken for a place.
        return QStringLiteral("BETWEEN(%1, %2, %3)")
            .arg(field_, Environment::formatDate(date_), Environment::formatDate(date2_));
    case Kind::IsTrue:
        return field_;
    case Kind::IsNull:
        return QStringLiteral("ISNULL(%1)").arg(field_);
    }
    return {};
}

} // namespace table
