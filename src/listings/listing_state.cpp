#include "listings/listing_state.h"

#include "listings/criterion.h"
#include "listings/value_text.h"
#include "platform/table/text.h"

namespace listings {

using table::Column;
using table::Value;

namespace {

using table::trimEnd;

QString lineAt(const QStringList& lines, qsizetype i) {
    return i < lines.size() ? lines[i] : QString();
}

} // namespace

std::vector<Column> wyborColumns(const std::vector<Column>& daneExColumns) {
    std::vector<Column> c = daneExColumns;
    c.push_back(Column::character(QStringLiteral("operator"), 2));
    c.push_back(Column::character(QStringLiteral("kryt"), 40));
    c.push_back(Column::date(QStringLiteral("krytD")));
    c.push_back(Column::character(QStringLiteral("logicz"), 3));
    c.push_back(Column::character(QStringLiteral("naw1"), 1));
    c.push_back(Column::character(QStringLiteral("naw2"), 1));
    return c;
}

ListingState::ListingState(DaneEx d) : daneEx(std::move(d)) {
    auto coll = daneEx.table().sharedCollation();
    wybor = table::WorkTable(QStringLiteral("wybor"), wyborColumns(daneEx.columns()), coll);
    sprawdz = table::WorkTable(QStringLiteral("sprawdz"), daneEx.columns(), coll);
    sprawdz2 = table::WorkTable(QStringLiteral("sprawdz2"), daneEx.columns(), coll);
    rebuildOffered();
}

void ListingState::rebuildOffered() {
    offered = daneEx.descriptions();
}

void ListingState::appendEntry(table::WorkTable& to, int daneExRow) const {
    int r = to.appendRow();
    const auto& src = daneEx.table();
    for (int c = 0; c < src.columnCount(); ++c)
        to.setValue(r, c, src.value(daneExRow, c));
}

void ListingState::reset() {
    chosen.clear();
    wybor.clear();
    wyborRow = -1;
    title.clear();
    rebuildOffered();
    rebuildChosen();
}

void ListingState::rebuildChosen() {
    sprawdz.clear();
    for (const QString& item : chosen) {
        int r = daneEx.find(item);
        if (r >= 0)
            appendEntry(sprawdz, r);
    }
    sprawdzRow = sprawdz.rowCount() > 0 ? 0 : -1;
}

void ListingState::load(const TemplateRow& row) {
    const Definition& d = row.definition;
    chosen.clear();
    QStringList offeredSet = daneEx.descriptions();
    title = trimEnd(row.tytul);
    for (const QString& line : d.dd) {
        chosen.append(line);
        if (line.isEmpty())
            continue; // an empty line begins every description: it takes none away
        for (qsizetype i = 0; i < offeredSet.size(); ++i) {
            if (offeredSet[i].startsWith(line)) {
                offeredSet.removeAt(i);
                break;
            }
        }
    }
    offered = offeredSet;

    wybor.clear();
    for (qsizetype i = 0; i < d.pole.size(); ++i) {
        int r = wybor.appendRow();
        int found = daneEx.find(d.pole[i]);
        if (found >= 0) {
            for (int c = 0; c < daneEx.table().columnCount(); ++c)
                wybor.setValue(r, c, daneEx.table().value(found, c));
        }
        // A description no longer in dane_ex keeps its text; the run refuses it by name.
        wybor.setValue(r, QStringLiteral("opis"), Value::text(d.pole[i]));
        wybor.setValue(r, QStringLiteral("operator"), Value::text(lineAt(d.znak, i)));
        wybor.setValue(r, QStringLiteral("kryt"), Value::text(lineAt(d.wart, i)));
        wybor.setValue(r, QStringLiteral("logicz"), Value::text(lineAt(d.logicz, i)));
        if (fieldEntryOf(wybor, r).type() == QLatin1Char('D'))
            wybor.setValue(r, QStringLiteral("krytD"), Value::date(krytDate(lineAt(d.wart, i))));
    }
    wyborRow = wybor.rowCount() > 0 ? 0 : -1;
    rebuildChosen();
}

Definition ListingState::definition() const {
    Definition d;
    for (int r = 0; r < sprawdz.rowCount(); ++r)
        d.dd.append(sprawdz.value(r, QStringLiteral("opis")).toText().trimmed());
    for (int r = 0; r < wybor.rowCount(); ++r) {
        d.pole.append(wybor.value(r, QStringLiteral("opis")).toText().trimmed());
        d.znak.append(wybor.value(r, QStringLiteral("operator")).toText().trimmed());
        d.wart.append(wybor.value(r, QStringLiteral("kryt")).toText().trimmed());
        d.logicz.append(wybor.value(r, QStringLiteral("logicz")).toText().trimmed());
    }
    return d;
}

void ListingState::pickTemplate(const TemplateRow& row) {
    currentTemplate = row.record;
    pickerOnNowe = row.isNowe();
    if (pickerOnNowe)
        reset();
    else if (!row.damaged()) // a damaged row holds nothing to load; the window keeps its own
        load(row);
}

bool ListingState::saveAsNew(Szablon& szablon, ui::Dialogs& dialogs) {
    auto name =
        dialogs.prompt({QStringLiteral("Podaj"),
                        QStringLiteral("Zapisywanie nazwy szablonu zestawienia"), trimEnd(title)});
    if (!name || name->trimmed().isEmpty())
        return false;
    currentTemplate = szablon.saveAsNew(*name, definition());
    return true;
}

void ListingState::saveCorrections(Szablon& szablon) {
    if (!canCorrect())
        return;
    szablon.saveCorrections(*currentTemplate, definition());
}

bool ListingState::deleteCurrent(Szablon& szablon, ui::Dialogs& dialogs) {
    if (!canDelete())
        return false;
    auto row = szablon.find(*currentTemplate);
    QString name = row ? trimEnd(row->tytul) : QString();
    ui::Answer a =
        dialogs.message({QStringLiteral("Usunąć szblon zestawienia: ") + name + QLatin1Char('\t'),
                         QStringLiteral("UWAGA"), ui::Icon::Question, ui::Buttons::YesNo, 0});
    if (a != ui::Answer::Yes)
        return false;
    szablon.remove(*currentTemplate);
    pickerOnNowe = true;
    currentTemplate.reset();
    for (const auto& r : szablon.rows()) {
        if (r.isNowe()) {
            currentTemplate = r.record;
            break;
        }
    }
    reset();
    return true;
}

OutputKind ListingState::outputKind() const {
    if (sheetBoxesVisible())
        return arkuszSformatowany ? OutputKind::FormattedSheet : OutputKind::PlainSheet;
    return option;
}

void ListingState::setArkuszSformatowany(bool on) {
    arkuszSformatowany = on;
    if (on)
        arkuszNiesformatowany = false;
}

void ListingState::setArkuszNiesformatowany(bool on) {
    arkuszNiesformatowany = on;
    if (on)
        arkuszSformatowany = false;
}

void ListingState::choose(const QStringList& items) {
    for (const QString& item : items) {
        if (offered.removeOne(item))
            chosen.append(item);
    }
    rebuildChosen();
}

void ListingState::unchoose(const QStringList& items) {
    for (const QString& item : items) {
        if (chosen.removeOne(item))
            offered.append(item);
    }
    rebuildChosen();
}

void ListingState::unchooseAll() {
    offered.append(chosen);
    chosen.clear();
    rebuildChosen();
}

void ListingState::moveChosen(int from, int to) {
    if (from < 0 || from >= chosen.size() || to < 0 || to >= chosen.size())
        return;
    chosen.move(from, to);
    rebuildChosen();
}

bool ListingState::addCriterion(const QString& opis, const QString& sign, const Value& value) {
    int found = daneEx.find(opis);
    if (found < 0)
        return false;
    appendEntry(wybor, found);
    int r = wybor.rowCount() - 1;
    FieldEntry field = daneEx.entry(found);
    wybor.setValue(r, QStringLiteral("operator"), Value::text(sign));
    wybor.setValue(r, QStringLiteral("kryt"), Value::text(krytText(field, value)));
    if (field.type() == QLatin1Char('D'))
        wybor.setValue(r, QStringLiteral("krytD"), Value::date(value.toDate()));
    wyborRow = r;
    return true;
}

void ListingState::removeCriterion() {
    if (wyborRow < 0 || wyborRow >= wybor.rowCount())
        return;
    wybor.removeRow(wyborRow);
    if (wyborRow >= wybor.rowCount())
        wyborRow = wybor.rowCount() - 1;
}

void ListingState::clearCriteria() {
    wybor.clear();
    wyborRow = -1;
}

bool ListingState::setSign(int row, const QString& sign) {
    if (row < 0 || row >= wybor.rowCount() || !signOf(sign))
        return false;
    wybor.setValue(row, QStringLiteral("operator"), Value::text(sign.trimmed()));
    return true;
}

void ListingState::setValueText(int row, const QString& text) {
    if (row < 0 || row >= wybor.rowCount())
        return;
    wybor.setValue(row, QStringLiteral("kryt"), Value::text(text));
    if (fieldEntryOf(wybor, row).type() == QLatin1Char('D'))
        wybor.setValue(row, QStringLiteral("krytD"), Value::date(krytDate(text)));
}

void ListingState::setLogicz(int row, const QString& op) {
    if (row < 0 || row >= wybor.rowCount())
        return;
    wybor.setValue(row, QStringLiteral("logicz"), Value::text(op));
}

void ListingState::addSortEntry() {
    if (sprawdzRow < 0 || sprawdzRow >= sprawdz.rowCount())
        return;
    int r = sprawdz2.appendRow();
    for (int c = 0; c < sprawdz.columnCount(); ++c)
        sprawdz2.setValue(r, c, sprawdz.value(sprawdzRow, c));
}

bool ListingState::addSortEntry(const QString& opis) {
    int entry = daneEx.find(opis);
    if (entry < 0)
        return false;
    int row = -1;
    for (int r = 0; r < sprawdz.rowCount(); ++r) {
        if (sprawdz.value(r, QStringLiteral("opis")).toText().trimmed() == opis.trimmed())
            row = r;
    }
    if (row < 0) {
        appendEntry(sprawdz2, entry);
        return true;
    }
    sprawdzRow = row;
    addSortEntry();
    return true;
}

void ListingState::removeSortEntry(int row) {
    if (row >= 0 && row < sprawdz2.rowCount())
        sprawdz2.removeRow(row);
}

} // namespace listings
