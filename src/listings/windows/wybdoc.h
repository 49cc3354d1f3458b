#pragma once

#include "data/program.h"
#include "listings/mail_merge.h"
#include "listings/wybdoc_state.h"
#include "platform/ui/dialogs.h"

#include <QDialog>

class QLineEdit;
class QVBoxLayout;
class QRadioButton;
class QToolButton;

namespace listings {

// The document choice `wybdoc` over WybdocState. Controls by name: Label1; Optiongroup1 with
// Option1 "Otwórz istniejący dokument" and Option2 "Nowy dokument Word"; Image1 (a new
// document, chooses Option2) and Image2 (an edited document, chooses Option1); Text1 (the
// document name), Command1 (browse); Command2 "OK", Command3 "Anuluj"; Label2 and Grid1, the
// merge fields a letter may use, by both their names (shown when there are any). Closing it by
// its close box cancels, as "Anuluj" does.
class Wybdoc : public QDialog {
    Q_OBJECT
public:
    Wybdoc(data::Program& program, ui::Dialogs& dialogs, QWidget* parent = nullptr,
           const MergeFields& fields = {});

    // Opens the window modally; `docwyb` and `docnaz` hold the answer when it returns.
    static void choose(data::Program& program, ui::Dialogs& dialogs, QWidget* parent,
                       const MergeFields& fields = {});

    void refresh();

protected:
    void reject() override;

private:
    void setExisting(bool existing);
    void addFieldList(QVBoxLayout& layout, const MergeFields& fields);

    data::Program& program_;
    ui::Dialogs& dialogs_;
    WybdocState state_;
    QRadioButton* option1_;
    QRadioButton* option2_;
    QLineEdit* text1_;
    QToolButton* command1_;
};

} // namespace listings
