#pragma once

#include "data/program.h"
#include "listings/listing_state.h"
#include "listings/output_delivery.h"
#include "listings/szablon.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_opener.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace classes {
class Moverlists;
}

namespace listings {

// The listing window `rap_uzyt4b` over ListingState. Controls by name:
//   Templates  Label1, Combo1 (template picker), Command1 "Zapisz nowe do listy",
//              Command2 "Usuń z listy", Command3 "Zapisz poprawki"
//   Title      Label2, Text1
//   Fields     moverlists
//   Criteria   Label3; Label4 + Combo2 (field picker); Label5 + Combo3 (sign picker);
//              Label6 + Text2 (value box); Command4 "Zapisz", Command5 "Usuń",
//              Command6 "Wyczyść kryteria"; Grid1 (criteria grid)
//   Sort       Label7, Combo4 (sort picker), Command7 plus, Command8 minus, List1 (sort list)
//   Output     Label8, Optiongroup1 with Option1..Option5, Check1, Check2
//   Commands   Command9 "Generuj zestawienie ", Command10 "Konfiguracja/Ustawienia",
//              Command11 "Koniec"
// Closing the window (Command11 or the close box) ends the program.
class RapUzyt4b : public QWidget {
    Q_OBJECT
public:
    // Opens `dane_ex` and `szablon` of the program folder; throws UserError when they cannot
    // be read.
    RapUzyt4b(data::Program& program, ui::Dialogs& dialogs, QWidget* parent = nullptr);
    ~RapUzyt4b() override;

    ListingState& state() { return *state_; }
    const ListingState& state() const { return *state_; }

    // "Konfiguracja/Ustawienia" calls this with the window (by default it opens `admini`); when
    // it returns true the window reloads the current template (or resets on "Nowe"), when false
    // the program ends.
    using ConfigurationOpener = std::function<bool(RapUzyt4b&)>;
    void setConfigurationOpener(ConfigurationOpener opener) { configure_ = std::move(opener); }
    // The printed report of a run (by default the print preview): called with the run's state,
    // the result on its first row.
    using ReportOutput = std::function<void(ListingState&, const data::Program&, QWidget*)>;
    void setReportOutput(ReportOutput output) { report_ = std::move(output); }
    // The document choice of the mail merge (by default the window `wybdoc`).
    // Sets `docwyb` and `docnaz`, showing the fields a letter may use.
    using DocumentChooser = std::function<void(data::Program&, const MergeFields&, QWidget*)>;
    void setDocumentChooser(DocumentChooser chooser) { chooseDocument_ = std::move(chooser); }
    // The files of the Excel and Word outputs go to this opener (by default the desktop's).
    void setFileOpener(ui::FileOpener& opener) { opener_ = &opener; }

    // After the configuration window closed: dane_ex read again, the current template
    // reloaded or the window reset, the data folder current, the enabling rules applied.
    void afterConfiguration();
    // The controls from the state.
    void refresh();

    data::Program& program() { return program_; }
    ui::Dialogs& dialogs() { return dialogs_; }

signals:
    // Command11 or the close box: the program ends.
    void ended();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void fillTemplatePicker(std::int64_t showRecord);
    void applyEnablingRules();
    void refreshMover();
    void refreshCriteria();
    void refreshSort();
    void setUpValueBox();
    void moverChanged();
    void templatePicked(int index);
    void saveAsNew();
    void saveCorrections();
    void deleteTemplate();
    void addCriterion();
    void gridEdited(int row, int column);
    void addSort();
    void removeSort();
    void outputChosen(int id);
    void generate();
    void configure();
    void setOnTop(bool on);
    // What the window does itself for the outputs: the opener, the document choice, the
    // printed report's preview and the preview window.
    OutputHost host();
    // Shows a failed write or read; the definition stays as it is.
    void showFailure(const QString& what, const QString& message);

    data::Program& program_;
    ui::Dialogs& dialogs_;
    std::unique_ptr<Szablon> szablon_;
    std::unique_ptr<ListingState> state_;
    std::vector<TemplateRow> rows_; // the picker's entries
    ConfigurationOpener configure_;
    ReportOutput report_;
    DocumentChooser chooseDocument_;
    std::unique_ptr<ui::FileOpener> desktopOpener_;
    ui::FileOpener* opener_ = nullptr;
    bool refreshing_ = false;

    QComboBox* combo1_;
    QPushButton* command1_;
    QPushButton* command2_;
    QPushButton* command3_;
    QLineEdit* text1_;
    classes::Moverlists* mover_;
    QComboBox* combo2_;
    QComboBox* combo3_;
    QLineEdit* text2_;
    QPushButton* command4_;
    QPushButton* command5_;
    QPushButton* command6_;
    QTableWidget* grid1_;
    QComboBox* combo4_;
    QToolButton* command7_;
    QToolButton* command8_;
    QListWidget* list1_;
    QWidget* optiongroup1_;
    QButtonGroup* options_;
    QCheckBox* check1_;
    QCheckBox* check2_;
    QPushButton* command9_;
    QPushButton* command10_;
    QPushButton* command11_;
};

} // namespace listings
