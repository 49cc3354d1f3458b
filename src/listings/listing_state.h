#pragma once

#include "listings/dane_ex.h"
#include "listings/listing_outputs.h"
#include "listings/szablon.h"
#include "platform/table/work_table.h"
#include "platform/ui/dialogs.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace listings {

// Where the window puts the focus after an operation.
enum class Focus { None, Mover, CriteriaGrid, SortPicker };

// The listing window's state without the window: the mover's lists, the title, the criteria
// (`wybor`), the chosen fields (`sprawdz`), the sort list (`sprawdz2`), the current template
// and the output choice, with the operations its controls call. The window wires its
// controls to these members and calls.
class ListingState {
public:
    explicit ListingState(DaneEx daneEx);

    // --- state the window shows ---------------------------------------------------------
    DaneEx daneEx;
    QString title;       // the title box
    QStringList offered; // the mover's offered list
    QStringList chosen;  // the mover's chosen list, in column order
    table::WorkTable
        wybor; // criteria: dane_ex's columns, operator, kryt, krytD, logicz, naw1, naw2
    table::WorkTable sprawdz;                    // chosen fields: dane_ex's columns
    table::WorkTable sprawdz2;                   // sort list: dane_ex's columns
    int wyborRow = -1;                           // the criteria grid's row
    int sprawdzRow = -1;                         // the sort picker's row of `sprawdz`
    std::optional<std::int64_t> currentTemplate; // the row corrections and deletion act on
    bool pickerOnNowe = true;                    // the template picker shows "Nowe"
    // The chosen option button, as the first output of its option (windowOptions()).
    OutputKind option = OutputKind::FormattedSheet;
    bool arkuszSformatowany = false;
    bool arkuszNiesformatowany = true;
    bool onTop = true; // until the first run that finds rows
    Focus focus = Focus::Mover;

    // --- program-wide values of the window ------------------------------------------------
    QString rtyt;
    int czylog = 0;
    QString sorcik;

    // --- the last run -----------------------------------------------------------------------
    table::WorkTable szkielet;
    std::optional<table::WorkTable> result; // named by xbaza1
    int gg1 = 0;
    QString xbaza1;
    int xzk = 0;

    // --- operations ---------------------------------------------------------------------------
    // Empties the mover and the criteria and the title, offers every field, rebuilds `sprawdz`.
    void reset();
    // `sprawdz` anew from the chosen list: the dane_ex row of each item, items without one
    // skipped; the sort picker goes to its first row.
    void rebuildChosen();
    // Fills the lists, the title and the criteria from a template.
    void load(const TemplateRow& row);
    // The present definition as a template stores it.
    Definition definition() const;

    // The template picker: "Nowe" resets, any other entry loads; the row becomes current. A
    // damaged row loads nothing: the definition stays, for "Zapisz poprawki" to save over it.
    void pickTemplate(const TemplateRow& row);
    // "Zapisz nowe do listy": asks for the name (the title proposed) and saves under it. The
    // new row becomes current; the picker's entry does not change. False when nothing saved.
    bool saveAsNew(Szablon& szablon, ui::Dialogs& dialogs);
    // "Zapisz poprawki": the present definition into the current row, without asking.
    void saveCorrections(Szablon& szablon);
    // "Usuń z listy": asks, then deletes the current row and resets. False on No.
    bool deleteCurrent(Szablon& szablon, ui::Dialogs& dialogs);

    // Enabling rules.
    bool canDelete() const { return !pickerOnNowe && currentTemplate.has_value(); }
    bool canCorrect() const { return canDelete(); }
    bool sheetBoxesVisible() const {
        return option == OutputKind::FormattedSheet || option == OutputKind::PlainSheet;
    }
    // The output a run goes to: of the sheets, the formatted one while "Arkusz sformatowany" is
    // ticked, else the plain one (also when neither box is).
    OutputKind outputKind() const;
    // The two sheet boxes exclude each other when ticked.
    void setArkuszSformatowany(bool on);
    void setArkuszNiesformatowany(bool on);

    // The field mover. Items are moved to the end of the other list.
    void choose(const QStringList& items);
    void unchoose(const QStringList& items);
    void unchooseAll();
    void moveChosen(int from, int to);

    // "Zapisz": a criterion on the field with that description, the sign and the value box's
    // value (text, number or date by the field's type). False when no field is picked.
    bool addCriterion(const QString& opis, const QString& sign, const table::Value& value);
    void removeCriterion(); // the grid's row
    void clearCriteria();
    // Grid edits: the sign cell takes only the six signs; the value cell is held as typed
    // (a date criterion's krytD follows it); AND/OR buttons.
    bool setSign(int row, const QString& sign);
    void setValueText(int row, const QString& text);
    void setLogicz(int row, const QString& op);

    // Sort list: "Dodaj" appends the sort picker's field; "Usuń" removes an entry.
    void addSortEntry();
    void removeSortEntry(int row);
    // A sort entry named by its description: the chosen field of that description, or the
    // dane_ex entry when it is not chosen (the sort skips it). False for an unknown one.
    bool addSortEntry(const QString& opis);

    // Appends a copy of a dane_ex row to a table with its columns first.
    void appendEntry(table::WorkTable& to, int daneExRow) const;

private:
    void rebuildOffered();
};

// The columns of the criteria table: dane_ex's, then operator, kryt, krytD, logicz, naw1, naw2.
std::vector<table::Column> wyborColumns(const std::vector<table::Column>& daneExColumns);

} // namespace listings
