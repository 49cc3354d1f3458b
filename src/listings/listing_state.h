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
#include <utility>

namespace listings {

// Where the window puts the focus after a run.
enum class Focus { None, CriteriaGrid };

// One criterion of `wybor` as the criteria grid shows it.
struct CriterionEntry {
    FieldEntry field; // the criterion's field (its description trimmed)
    QString sign;     // trimmed
    QString value;    // as typed, without trailing blanks
    QString logicz;   // "AND", "OR" or empty
};

// The values a run leaves for its output and after it.
struct RunValues {
    QString rtyt;   // the title in proper case
    int czylog = 0; // 1 when the last check of the logical operators failed
    QString sorcik; // the sort key (empty: the query's order)
    table::WorkTable szkielet;
    std::optional<table::WorkTable> result; // named by xbaza1
    int gg1 = 0;
    QString xbaza1;
    int xzk = 0;
};

// The listing window's state without the window: the mover's lists, the title, the criteria
// (`wybor`), the chosen fields (`sprawdz`), the sort list (`sprawdz2`), the current template
// and the output choice, with the operations its controls call. The window reads it through
// the accessors below and changes it only through the operations.
class ListingState {
public:
    explicit ListingState(DaneEx daneEx);

    // --- what the window shows -----------------------------------------------------------
    const DaneEx& daneEx() const { return daneEx_; }
    // The field list read again (after the configuration window).
    void setDaneEx(DaneEx daneEx) { daneEx_ = std::move(daneEx); }
    const QString& title() const { return title_; } // the title box
    void setTitle(const QString& title) { title_ = title; }
    const QStringList& offered() const { return offered_; } // the mover's offered list
    const QStringList& chosen() const { return chosen_; }   // the chosen list, in column order
    // The mover's lists as the user left them; `sprawdz` is rebuilt from the chosen one.
    void setMoverLists(const QStringList& offered, const QStringList& chosen);

    int criterionCount() const { return wybor_.rowCount(); }
    CriterionEntry criterion(int row) const;
    int currentCriterion() const { return wyborRow_; } // the criteria grid's row
    void setCurrentCriterion(int row) { wyborRow_ = row; }

    // The sort picker: the chosen fields' descriptions, and its row of `sprawdz`.
    QStringList chosenFields() const;
    int sortPickerRow() const { return sprawdzRow_; }
    void setSortPickerRow(int row) { sprawdzRow_ = row; }
    // The sort list's descriptions.
    QStringList sortEntries() const;

    // The template row corrections and deletion act on; whether the picker shows "Nowe".
    const std::optional<std::int64_t>& currentTemplate() const { return currentTemplate_; }
    bool pickerOnNowe() const { return pickerOnNowe_; }

    // The chosen option button, as the first output of its option (windowOptions()).
    OutputKind option() const { return option_; }
    void chooseOption(OutputKind option) { option_ = option; }
    bool arkuszSformatowany() const { return arkuszSformatowany_; }
    bool arkuszNiesformatowany() const { return arkuszNiesformatowany_; }

    // Whether the window stays on top: until the first run that finds rows.
    bool onTop() const { return onTop_; }
    // Where the last run wants the focus; asking clears it.
    Focus takeFocus() { return std::exchange(focus_, Focus::None); }

    // --- the work tables, as the run and its outputs read them ---------------------------------
    // criteria: dane_ex's columns, operator, kryt, krytD, logicz, naw1, naw2
    const table::WorkTable& wybor() const { return wybor_; }
    const table::WorkTable& sprawdz() const { return sprawdz_; }   // chosen fields
    const table::WorkTable& sprawdz2() const { return sprawdz2_; } // sort list

    // --- what a run does to the window's state ----------------------------------------------
    // The check of the logical operators: -1 when they are in order, else the criterion
    // that lacks one, which the grid then stands on with the focus (`czylog` is 1).
    int checkOperators();
    // The parentheses of criteria on one column, ready for the condition.
    void markParentheses();
    // A criterion the run refused: the grid stands on it and takes the focus.
    void pointAtCriterion(int row);
    // The first run that finds rows: the window stops staying on top.
    void leaveTop() { onTop_ = false; }
    // The values of the last run.
    RunValues& lastRun() { return run_; }
    const RunValues& lastRun() const { return run_; }

    // --- operations ---------------------------------------------------------------------------
    // Empties the mover and the criteria and the title, offers every field, rebuilds `sprawdz`.
    void reset();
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
    bool canDelete() const { return !pickerOnNowe_ && currentTemplate_.has_value(); }
    bool canCorrect() const { return canDelete(); }
    bool sheetBoxesVisible() const {
        return option_ == OutputKind::FormattedSheet || option_ == OutputKind::PlainSheet;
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
    void removeCriterion(); // the grid's current row
    void clearCriteria();
    // Grid edits: the sign cell takes only the six signs; the value cell is held as typed, a
    // date as dd-mm-yyyy whatever form it was typed in (its krytD follows it); AND/OR buttons.
    bool setSign(int row, const QString& sign);
    void setValueText(int row, const QString& text);
    void setLogicz(int row, const QString& op);

    // Sort list: "Dodaj" appends the sort picker's field; "Usuń" removes an entry.
    void addSortEntry();
    void removeSortEntry(int row);
    // A sort entry named by its description: the chosen field of that description, or the
    // dane_ex entry when it is not chosen (the sort skips it). False for an unknown one.
    bool addSortEntry(const QString& opis);

private:
    void rebuildOffered();
    // `sprawdz` anew from the chosen list: the dane_ex row of each item, items without one
    // skipped; the sort picker goes to its first row.
    void rebuildChosen();
    // Appends a copy of a dane_ex row to a table with its columns first.
    void appendEntry(table::WorkTable& to, int daneExRow) const;

    DaneEx daneEx_;
    QString title_;
    QStringList offered_;
    QStringList chosen_;
    table::WorkTable wybor_;
    table::WorkTable sprawdz_;
    table::WorkTable sprawdz2_;
    int wyborRow_ = -1;
    int sprawdzRow_ = -1;
    std::optional<std::int64_t> currentTemplate_;
    bool pickerOnNowe_ = true;
    OutputKind option_ = OutputKind::FormattedSheet;
    bool arkuszSformatowany_ = false;
    bool arkuszNiesformatowany_ = true;
    bool onTop_ = true;
    Focus focus_ = Focus::None;
    RunValues run_;
};

// The columns of the criteria table: dane_ex's, then operator, kryt, krytD, logicz, naw1, naw2.
std::vector<table::Column> wyborColumns(const std::vector<table::Column>& daneExColumns);

} // namespace listings
