#pragma once

#include "data/program.h"
#include "platform/ui/dialogs.h"
#include "startup/data_folder_form.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QToolButton;
class QPushButton;
class QLabel;

namespace startup {

// The data-folder forms `sciezka` (start-up: top-level, on top) and `sciezka2` (opened by the
// configuration window over its parent). The window closes only through the closing check;
// exec() returns the check's outcome as an int (ClosingOutcome::Accepted, EndProgram or
// Closed). On Accepted and Closed `program.xdane` holds the folder in force, with its code-page
// setting in `program.stronaKodowa`, and the program folder is current. Below the path, a list
// chooses the page every agency table is read in, or the tables' own marks.
class SciezkaForm : public QDialog {
    Q_OBJECT
public:
    SciezkaForm(DataFolderForm kind, data::Program& program, ui::Dialogs& dialogs,
                QWidget* parent = nullptr);

    ClosingOutcome outcome() const { return outcome_; }

    // OK and the close box.
    void runClosingCheck();
    // The folder button.
    void pickFolder();

    // The close box and Escape run the closing check too.
    void reject() override;

    // The code page chosen in the list: none for its first entry, "by the marks".
    std::optional<table::CodePage> chosenCodePage() const;

private:
    DataFolderForm kind_;
    data::Program& program_;
    ui::Dialogs& dialogs_;
    ClosingOutcome outcome_ = ClosingOutcome::Stay;
    QLabel* label19_;
    QLineEdit* text4_;
    QToolButton* command6_;
    QLabel* label20_;
    QComboBox* combo1_; // the code page of the data folder's tables
    QPushButton* command1_;
};

// Opens the form modally and returns its outcome.
ClosingOutcome execSciezkaForm(DataFolderForm kind, data::Program& program, ui::Dialogs& dialogs,
                               QWidget* parent = nullptr);

} // namespace startup
