/*
 * Keeps what the user has set up for a listing: the chosen fields, the criteria and the sort
 * entries, and converts them to and from saved templates. The three work tables hold rows copied
 * from the field dictionary `daneEx_`, so type and description travel with a row. `chosen_` is the
 * master list, and `sprawdz_` is derived from it, so a change to the first must be followed by
 * rebuildChosen(). The current rows of the criteria and chosen fields are indexes, with -1 for
 * none, and have to be corrected when their tables shrink. Template loading fills these
 * structures, and definition() reads them back for saving.
 */
#include "listings/listing_state.h"

#include "listings/condition_tree.h"
#include "listings/criterion.h"
#include "listings/run_steps.h"
#include "listings/value_text.h"
#include "platform/table/environment.h"
#include "platform/table/text.h"

namespace listings {

using table::Column;
using table::Value;

namespace {

using table::trimEnd;

// The lists of a template may be shorter than its list of fields; a missing line reads as empty.
QString lineAt(const QStringList& lines, qsizetype i) {
    return i < lines.size() ? lines[i] : QString();
}

} // namespace

// The criterion's own columns go after the dictionary's, so a dictionary column keeps its index
// here. appendEntry() and load() copy by index and depend on that.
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

ListingState::ListingState(DaneEx d) : daneEx_(std::move(d)) {
    // `d` has been moved from by now, so the tables are built from the member. They share the
    // dictionary's collation.
    auto coll = daneEx_.table().sharedCollation();
    wybor_ = table::WorkTable(QStringLiteral("wybor"), wyborColumns(daneEx_.columns()), coll);
    sprawdz_ = table::WorkTable(QStringLiteral("sprawdz"), daneEx_.columns(), coll);
    sprawdz2_ = table::WorkTable(QStringLiteral("sprawdz2"), daneEx_.columns(), coll);
    rebuildOffered();
}

void ListingState::setMoverLists(const QStringList& offered, const QStringList& chosen) {
    offered_ = offered;
    chosen_ = chosen;
    rebuildChosen();
}

// The value loses only its trailing blanks, as leading ones may be part of what is compared; the
// operator and the connective are trimmed at both ends.
CriterionEntry ListingState::criterion(int row) const {
    return {fieldEntryOf(wybor_, row),
            wybor_.value(row, QStringLiteral("operator")).toText().trimmed(),
            trimEnd(wybor_.value(row, QStringLiteral("kryt")).toText()),
            wybor_.value(row, QStringLiteral("logicz")).toText().trimmed()};
}

namespace {

QStringList descriptionsIn(const table::WorkTable& fields) {
    QStringList out;
    for (int r = 0; r < fields.rowCount(); ++r)
        out.append(fields.value(r, QStringLiteral("opis")).toText().trimmed());
    return out;
}

} // namespace

// Read from `sprawdz_`, not `chosen_`: an item the dictionary doesn't know is missing here, and so
// also from a saved definition.
QStringList ListingState::chosenFields() const {
    return descriptionsIn(sprawdz_);
}

QStringList ListingState::sortEntries() const {
    return descriptionsIn(sprawdz2_);
}

// Returns the row found wanting, or a negative number when there is none. A found row also becomes
// the current one and gets the focus, and `czylog` records the outcome for the run.
int ListingState::checkOperators() {
    const int missing = listings::checkOperators(wybor_);
    run_.czylog = missing >= 0 ? 1 : 0;
    if (missing >= 0)
        pointAtCriterion(missing);
    return missing;
}

void ListingState::markParentheses() {
    listings::markParentheses(wybor_);
}

void ListingState::pointAtCriterion(int row) {
    wyborRow_ = row;
    focus_ = Focus::CriteriaGrid;
}

void ListingState::rebuildOffered() {
    offered_ = daneEx_.descriptions();
}

// `to` must begin with the dictionary's columns in the same order. Any further columns are left as
// appendRow() made them.
void ListingState::appendEntry(table::WorkTable& to, int daneExRow) const {
    int r = to.appendRow();
    const auto& src = daneEx_.table();
    for (int c = 0; c < src.columnCount(); ++c)
        to.setValue(r, c, src.value(daneExRow, c));
}

void ListingState::reset() {
    chosen_.clear();
    wybor_.clear();
    wyborRow_ = -1;
    title_.clear();
    rebuildOffered();
    rebuildChosen();
}

// Items without a dictionary entry are skipped, so row numbers in `sprawdz_` can differ from
// positions in `chosen_`. The current row goes back to the first, whatever it was before.
void ListingState::rebuildChosen() {
    sprawdz_.clear();
    for (const QString& item : chosen_) {
        int r = daneEx_.find(item);
        if (r >= 0)
            appendEntry(sprawdz_, r);
    }
    sprawdzRow_ = sprawdz_.rowCount() > 0 ? 0 : -1;
}

void ListingState::load(const TemplateRow& row) {
    const Definition& d = row.definition;
    chosen_.clear();
    QStringList offeredSet = daneEx_.descriptions();
    title_ = trimEnd(row.tytul);
    for (const QString& line : d.dd) {
        chosen_.append(line);
        if (line.isEmpty())
            continue; // an empty line begins every description: it takes none away
        // The first description that begins with the line is taken out of the offer, so a
        // shortened line still finds its field. The loop must stop there: one line takes away one
        // field.
        for (qsizetype i = 0; i < offeredSet.size(); ++i) {
            if (offeredSet[i].startsWith(line)) {
                offeredSet.removeAt(i);
                break;
            }
        }
    }
    offered_ = offeredSet;

    wybor_.clear();
    // `pole` decides the number of criteria; line i of the other lists belongs to field i.
    for (qsizetype i = 0; i < d.pole.size(); ++i) {
        int r = wybor_.appendRow();
        int found = daneEx_.find(d.pole[i]);
        if (found >= 0) {
            for (int c = 0; c < daneEx_.table().columnCount(); ++c)
                wybor_.setValue(r, c, daneEx_.table().value(found, c));
        }
        // A description no longer in dane_ex keeps its text; the run refuses it by name.
        wybor_.setValue(r, QStringLiteral("opis"), Value::text(d.pole[i]));
        wybor_.setValue(r, QStringLiteral("operator"), Value::text(lineAt(d.znak, i)));
        wybor_.setValue(r, QStringLiteral("kryt"), Value::text(lineAt(d.wart, i)));
        wybor_.setValue(r, QStringLiteral("logicz"), Value::text(lineAt(d.logicz, i)));
        // The type comes from the dictionary values copied above, so this has to follow them. A
        // field that was not found gets no date.
        if (fieldEntryOf(wybor_, r).type() == QLatin1Char('D'))
            wybor_.setValue(r, QStringLiteral("krytD"), Value::date(krytDate(lineAt(d.wart, i))));
    }
    wyborRow_ = wybor_.rowCount() > 0 ? 0 : -1;
    rebuildChosen();
}

// One line is added to each of the four criterion lists per row, empty ones included, so the lists
// stay parallel as load() expects.
Definition ListingState::definition() const {
    Definition d;
    d.dd = chosenFields();
    for (int r = 0; r < wybor_.rowCount(); ++r) {
        d.pole.append(wybor_.value(r, QStringLiteral("opis")).toText().trimmed());
        d.znak.append(wybor_.value(r, QStringLiteral("operator")).toText().trimmed());
        d.wart.append(wybor_.value(r, QStringLiteral("kryt")).toText().trimmed());
        d.logicz.append(wybor_.value(r, QStringLiteral("logicz")).toText().trimmed());
    }
    return d;
}

void ListingState::pickTemplate(const TemplateRow& row) {
    // Set before the cases part, so the picked record is the current one even when nothing is
    // loaded from it.
    currentTemplate_ = row.record;
    pickerOnNowe_ = row.isNowe();
    if (pickerOnNowe_)
        reset();
    else if (!row.damaged()) // a damaged row holds nothing to load; the window keeps its own
        load(row);
}

bool ListingState::saveAsNew(Szablon& szablon, ui::Dialogs& dialogs) {
    auto name =
        dialogs.prompt({QStringLiteral("Podaj"),
                        QStringLiteral("Zapisywanie nazwy szablonu zestawienia"), trimEnd(title_)});
    // A cancelled prompt and a blank name both leave the templates and the current record as they
    // were.
    if (!name || name->trimmed().isEmpty())
        return false;
    currentTemplate_ = szablon.saveAsNew(*name, definition());
    return true;
}

void ListingState::saveCorrections(Szablon& szablon) {
    // This check has to come before `currentTemplate_` is dereferenced.
    if (!canCorrect())
        return;
    szablon.saveCorrections(*currentTemplate_, definition());
}

bool ListingState::deleteCurrent(Szablon& szablon, ui::Dialogs& dialogs) {
    if (!canDelete())
        return false;
    auto row = szablon.find(*currentTemplate_);
    QString name = row ? trimEnd(row->tytul) : QString();
    ui::Answer a =
        dialogs.message({QStringLiteral("Usunąć szblon zestawienia: ") + name + QLatin1Char('\t'),
                         QStringLiteral("UWAGA"), ui::Icon::Question, ui::Buttons::YesNo, 0});
    if (a != ui::Answer::Yes)
        return false;
    szablon.remove(*currentTemplate_);
    pickerOnNowe_ = true;
    // Emptied before the search, so that without a "Nowe" row nothing still refers to the removed
    // record.
    currentTemplate_.reset();
    for (const auto& r : szablon.rows()) {
        if (r.isNowe()) {
            currentTemplate_ = r.record;
            break;
        }
    }
    reset();
    return true;
}

OutputKind ListingState::outputKind() const {
    // With the sheet boxes showing, neither box ticked means the plain sheet.
    if (sheetBoxesVisible())
        return arkuszSformatowany_ ? OutputKind::FormattedSheet : OutputKind::PlainSheet;
    return option_;
}

// Ticking one box clears the other, but clearing one does not tick the other, so both can be off.
void ListingState::setArkuszSformatowany(bool on) {
    arkuszSformatowany_ = on;
    if (on)
        arkuszNiesformatowany_ = false;
}

void ListingState::setArkuszNiesformatowany(bool on) {
    arkuszNiesformatowany_ = on;
    if (on)
        arkuszSformatowany_ = false;
}

void ListingState::choose(const QStringList& items) {
    for (const QString& item : items) {
        // Only what is really on offer moves, so an unknown or repeated item can't add a field
        // twice. Moved items go to the end in the order given.
        if (offered_.removeOne(item))
            chosen_.append(item);
    }
    rebuildChosen();
}

void ListingState::unchoose(const QStringList& items) {
    for (const QString& item : items) {
        // A returned field goes to the end of the offer, not back to its place in the dictionary.
        if (chosen_.removeOne(item))
            offered_.append(item);
    }
    rebuildChosen();
}

void ListingState::unchooseAll() {
    offered_.append(chosen_);
    chosen_.clear();
    rebuildChosen();
}

void ListingState::moveChosen(int from, int to) {
    if (from < 0 || from >= chosen_.size() || to < 0 || to >= chosen_.size())
        return;
    // `to` is the final position: moving 0 to 2 in A, B, C gives B, C, A. Both indexes must be
    // valid for move(), hence the check above.
    chosen_.move(from, to);
    rebuildChosen();
}

bool ListingState::addCriterion(const QString& opis, const QString& sign, const Value& value) {
    int found = daneEx_.find(opis);
    if (found < 0)
        return false;
    appendEntry(wybor_, found);
    int r = wybor_.rowCount() - 1;
    FieldEntry field = daneEx_.entry(found);
    wybor_.setValue(r, QStringLiteral("operator"), Value::text(sign));
    // The value is kept as text for every type; a date field also holds it as a date, and the two
    // must agree.
    wybor_.setValue(r, QStringLiteral("kryt"), Value::text(krytText(field, value)));
    if (field.type() == QLatin1Char('D'))
        wybor_.setValue(r, QStringLiteral("krytD"), Value::date(value.toDate()));
    wyborRow_ = r;
    return true;
}

void ListingState::removeCriterion() {
    if (wyborRow_ < 0 || wyborRow_ >= wybor_.rowCount())
        return;
    wybor_.removeRow(wyborRow_);
    // The index stays, which makes the following row current. Removing row 2 of 3 leaves 2 rows
    // and moves the index to 1; removing the only row gives -1.
    if (wyborRow_ >= wybor_.rowCount())
        wyborRow_ = wybor_.rowCount() - 1;
}

void ListingState::clearCriteria() {
    wybor_.clear();
    wyborRow_ = -1;
}

bool ListingState::setSign(int row, const QString& sign) {
    if (row < 0 || row >= wybor_.rowCount() || !signOf(sign))
        return false;
    wybor_.setValue(row, QStringLiteral("operator"), Value::text(sign.trimmed()));
    return true;
}

void ListingState::setValueText(int row, const QString& text) {
    if (row < 0 || row >= wybor_.rowCount())
        return;
    if (fieldEntryOf(wybor_, row).type() == QLatin1Char('D')) {
        // A date typed in any form people use is held in the program's own.
        const auto typed = table::Environment::parseTypedDate(text);
        // Text that is not a valid date is kept as typed, so the user's entry isn't lost. The date
        // column is derived from the held text, not from the typed one.
        const QString held =
            typed && typed->isValid() ? table::Environment::formatDate(*typed) : text;
        wybor_.setValue(row, QStringLiteral("kryt"), Value::text(held));
        wybor_.setValue(row, QStringLiteral("krytD"), Value::date(krytDate(held)));
        return;
    }
    wybor_.setValue(row, QStringLiteral("kryt"), Value::text(text));
}

void ListingState::setLogicz(int row, const QString& op) {
    if (row < 0 || row >= wybor_.rowCount())
        return;
    wybor_.setValue(row, QStringLiteral("logicz"), Value::text(op));
}

void ListingState::addSortEntry() {
    if (sprawdzRow_ < 0 || sprawdzRow_ >= sprawdz_.rowCount())
        return;
    int r = sprawdz2_.appendRow();
    // Copying by index works because both tables were made with the dictionary's columns.
    for (int c = 0; c < sprawdz_.columnCount(); ++c)
        sprawdz2_.setValue(r, c, sprawdz_.value(sprawdzRow_, c));
}

bool ListingState::addSortEntry(const QString& opis) {
    int entry = daneEx_.find(opis);
    if (entry < 0)
        return false;
    int row = -1;
    // The search runs to the end, so of several equal descriptions the last one counts.
    for (int r = 0; r < sprawdz_.rowCount(); ++r) {
        if (sprawdz_.value(r, QStringLiteral("opis")).toText().trimmed() == opis.trimmed())
            row = r;
    }
    // A field that is not among the chosen ones can still sort the listing; its row comes straight
    // from the dictionary, and the current chosen row doesn't change.
    if (row < 0) {
        appendEntry(sprawdz2_, entry);
        return true;
    }
    // The other overload copies the current chosen row, so the match is made current first and
    // stays so afterwards.
    sprawdzRow_ = row;
    addSortEntry();
    return true;
}

void ListingState::removeSortEntry(int row) {
    if (row >= 0 && row < sprawdz2_.rowCount())
        sprawdz2_.removeRow(row);
}

} // namespace listings
