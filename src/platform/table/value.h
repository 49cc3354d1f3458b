#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <variant>

namespace table {

// One field's value. Null is "no value" (a NULL, an unreadable number, a binary field);
// an empty date is a Date whose QDate is null, as the tables store it.
class Value {
public:
    enum class Kind { Null, Text, Number, Date, Logical, DateTime };

    Value() = default;
    static Value text(QString s) { return Value(Data(std::move(s))); }
    static Value number(double d) { return Value(Data(d)); }
    static Value date(QDate d) { return Value(Data(d)); }
    static Value emptyDate() { return Value(Data(QDate())); }
    static Value logical(bool b) { return Value(Data(b)); }
    static Value dateTime(QDateTime dt) { return Value(Data(std::move(dt))); }

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isText() const { return kind() == Kind::Text; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isDate() const { return kind() == Kind::Date; }
    bool isLogical() const { return kind() == Kind::Logical; }

    // Typed reads; a value of another kind gives the type's blank (empty text, 0, empty date,
    // false).
    QString toText() const;
    // The text without a copy; empty for values of other kinds.
    QStringView toTextView() const {
        const auto* s = std::get_if<QString>(&data_);
        return s ? QStringView(*s) : QStringView();
    }
    double toNumber() const;
    QDate toDate() const;
    bool toBool() const;
    QDateTime toDateTime() const;

    // Same kind and same content (texts compared exactly, trailing blanks included).
    bool operator==(const Value& other) const = default;

private:
    using Data = std::variant<std::monostate, QString, double, QDate, bool, QDateTime>;
    explicit Value(Data d) : data_(std::move(d)) {}
    Data data_;
};

} // namespace table
