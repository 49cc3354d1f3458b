#pragma once

#include "data/program.h"
#include "listings/admini_state.h"
#include "platform/ui/dialogs.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace listings {

// What the configuration window left behind when it closed.
enum class AdminiOutcome {
    Closed,     // the listing window reloads its lists from `dane_ex`
    EndProgram, // the data-folder form ended the program
};

// The configuration window `admini`: which agency fields the listing window offers, and the
// way to the data-folder form. Modal; every change goes to `dane_ex` at once.
class Admini : public QDialog {
    Q_OBJECT
public:
    // Throws table::TableError (a UserError) when `dane_ex` cannot be read.
    Admini(data::Program& program, ui::Dialogs& dialogs, QWidget* parent = nullptr);
    ~Admini() override;

    // Opens the window, waits until it closes and returns what it left behind. A `dane_ex`
    // that cannot be read is shown as a message and the window does not open.
    static AdminiOutcome run(data::Program& program, ui::Dialogs& dialogs, QWidget* parent);

    AdminiOutcome outcome() const { return outcome_; }
    const AdminiState& state() const { return state_; }

private:
    void pickTable(int index);
    void add();
    void remove();
    void openDataFolder();
    void showStatus(const QString& text);
    void refreshChoosable(int current);
    void showError(const QString& text);
    // The records of dane_ex or of a dictionary left out, named in one box.
    void showDamaged(const QString& text);

    data::Program& program_;
    ui::Dialogs& dialogs_;
    AdminiState state_;
    AdminiOutcome outcome_ = AdminiOutcome::Closed;

    QListWidget* list1_; // choosable fields
    QComboBox* combo1_;  // table picker
    QLabel* label3_;     // "Pola z bazy"
    QListWidget* list2_; // the picked dictionary's fields
    QTimer* statusTimer_;
};

} // namespace listings
