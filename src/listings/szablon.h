#pragma once

#include "platform/core/user_error.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace listings {

// A template the table cannot hold as given (characters its code page has no byte for, a
// name longer than its field): the message says which or how long; nothing was written.
class TemplateRefusal : public UserError {
public:
    using UserError::UserError;
};

// A listing definition as a template stores it: the chosen fields' descriptions and, line by
// line, the criteria's descriptions, signs, values and logical operators.
struct Definition {
    QStringList dd;
    QStringList pole, znak, wart, logicz;
};

struct TemplateRow {
    std::int64_t record = -1; // position in the table file
    double nr = 0;            // key of the picker's order
    QString tytul;            // without trailing blanks
    Definition definition;
    // Why the row does not read (a memo block outside the memo file, a damaged record mark);
    // empty when it does. A damaged row keeps its place and its name where they read, holds
    // no definition and is left as it is until it is deleted or saved over.
    QString damage;

    // The row that stands for a new listing; it is never changed or deleted.
    bool isNowe() const;
    bool damaged() const { return !damage.isEmpty(); }
    // As the picker shows it: the name, marked when the row is damaged.
    QString shownName() const;
};

// One message for the rows of the picker that do not read, naming each; empty when all read.
QString damagedTemplatesText(const std::vector<TemplateRow>& rows);
// The message shown when a damaged row is picked.
QString damagedTemplatePickedText(const TemplateRow& row);

// The template table `szablon` of the program folder. Deleted rows stay in the file, hidden;
// the table is never packed.
class Szablon {
public:
    // Throws table::TableError when the table is missing or unreadable.
    explicit Szablon(const QString& mypath);

    const QString& path() const { return path_; }

    // The live rows in the picker's order (tag `nr`; rows with equal keys in file order),
    // damaged rows among them.
    std::vector<TemplateRow> rows() const;
    std::optional<TemplateRow> find(std::int64_t record) const;

    // Appends a row titled `name` (trailing blanks removed; must not be empty) holding the
    // definition, with the next key of the picker's order. Returns its record. Throws
    // TemplateRefusal for a name or definition the table would not hold as given.
    std::int64_t saveAsNew(const QString& name, const Definition& definition);
    // Replaces the definition held by a row; its name stays. A damaged row is made whole.
    // Throws TemplateRefusal for a definition the table would not hold as given.
    void saveCorrections(std::int64_t record, const Definition& definition);
    // Marks a row deleted, a damaged one too.
    void remove(std::int64_t record);

private:
    TemplateRow requireChangeable(std::int64_t record) const;
    QString path_;
};

} // namespace listings
