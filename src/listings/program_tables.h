#pragma once

#include "platform/table/field.h"

#include <QString>
#include <QStringList>
#include <vector>

// The tables of `ridarud`'s program folder: the field dictionaries, the choosable fields
// `dane_ex` and the templates `szablon`.
namespace listings {

inline const QString kDaneEx = QStringLiteral("dane_ex");
inline const QString kSzablon = QStringLiteral("szablon");

// Field dictionaries, one per agency table whose fields may be listed.
QStringList dictionaryNames();

// The layouts the program writes these tables with.
std::vector<table::Column> dictionaryColumns();
std::vector<table::Column> daneExColumns();
std::vector<table::Column> szablonColumns();

// Descriptions that stand for something else in the listing query.
inline const QString kAgentPrefix = QStringLiteral("Agent");
inline const QString kZielonaKartaPrefix = QStringLiteral("Zielona Karta");

// The template that stands for a new, empty listing.
inline const QString kNowe = QStringLiteral("Nowe");

} // namespace listings
