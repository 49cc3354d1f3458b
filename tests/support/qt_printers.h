/*
 * GoogleTest finds these PrintTo overloads by argument-dependent lookup, so they stand in the
 * global namespace, where Qt declares its types.
 */
#pragma once

// Readable Qt values in test failure messages.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// Hex keeps unprintable bytes visible: "A\n" prints as bytes:410a.
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << "bytes:" << b.toHex().toStdString();
}
// An invalid date's toString is empty, hence the placeholder.
inline void PrintTo(const QDate& d, std::ostream* os) {
    *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string("<empty date>"));
}
// An empty list and a list of one empty string both print as [].
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']';
}
