#pragma once

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

namespace table {

enum class Compare { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// A row condition over named fields, built in code: the structured form of a filter. Values
// are held as values, never as text to be parsed, so whatever a code or a typed value
// contains it is compared literally.
//
// Text "=" is the environment's prefix comparison: a field equals a text when it begins with
// it. A field without value (NULL) satisfies no comparison; neither does an empty date.
class Condition {
public:
    enum class Kind {
        Always,
        And,
        Or,
        Not,
        TextStartsWith,
        TextContains,
        TextCompare,
        NumberCompare,
        DateCompare,
        DateBetween,
        IsTrue,
        IsNull,
    };

    Condition() = default; // always true

    static Condition always() { return {}; }
    static Condition all(std::vector<Condition> parts);
    static Condition any(std::vector<Condition> parts);
    static Condition negate(Condition inner);
    static Condition startsWith(const QString& field, const QString& prefix);
    static Condition contains(const QString& field, const QString& text);
    static Condition compareText(const QString& field, Compare op, const QString& text);
    static Condition compareNumber(const QString& field, Compare op, double value);
    static Condition compareDate(const QString& field, Compare op, const QDate& value);
    // from <= field <= to, both included.
    static Condition dateBetween(const QString& field, const QDate& from, const QDate& to);
    static Condition isTrue(const QString& field);
    static Condition isNull(const QString& field);

    Kind kind() const { return kind_; }
    const QString& field() const { return field_; }
    Compare op() const { return op_; }
    const QString& text() const { return text_; }
    double number() const { return number_; }
    const QDate& date() const { return date_; }
    const QDate& date2() const { return date2_; }
    const std::vector<Condition>& parts() const { return *parts_; }

    // A readable form for messages and tests, e.g. (tu = "ABC" OR tu = "DEF") AND ...
    QString describe() const;

private:
    Kind kind_ = Kind::Always;
    QString field_;
    Compare op_ = Compare::Equal;
    QString text_;
    double number_ = 0;
    QDate date_;
    QDate date2_;
    std::shared_ptr<const std::vector<Condition>> parts_ =
        std::make_shared<const std::vector<Condition>>();
};

} // namespace table
