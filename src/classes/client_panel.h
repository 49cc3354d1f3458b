#pragma once

#include "classes/panel_box.h"
#include "data/edited_record.h"
#include "data/pesel.h"
#include "data/postcodes.h"
#include "platform/ui/dialogs.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace classes {

// The values the client panels share with their host for as long as the program runs.
struct ClientValues {
    QString jakkp;                                    // postcode of residence at the last refresh
    data::PeselAnswer ff66 = data::PeselAnswer::None; // outcome of the last PESEL check
    std::optional<int> newkod2;                       // last lookup: 0 found, 1 not found
};

// What a host hands a client panel: the client's record (the host's table, its record
// current), the postcode table, the shared values and the dialogs. All outlive the panel.
struct ClientHost {
    data::EditedRecord& kl;
    const data::PostcodeBook& kodypocz;
    ClientValues& values;
    ui::Dialogs& dialogs;
};

// What the client panels have in common: boxes bound to fields of a record, read-only until
// the host makes one editable, and committing the record when one is left. A commit that the
// table refuses is shown, and the box keeps what was typed.
class ClientPanel : public QWidget {
    Q_OBJECT
public:
    // Every box from the record; also what a host calls after moving to another record.
    void refresh();
    // Drops the record's pending changes and shows the stored values.
    void revert();

    // The host's switch of a box between read-only and editable.
    void setBoxEditable(const QString& name, bool editable);

signals:
    // The user entered a box; a host that lets the user edit makes it editable here.
    void boxEntered(QWidget* box);

protected:
    enum class Form { Text, AllUpper, FirstUpper, Digits, Postcode, Date };
    ClientPanel(const ClientHost& host, QWidget* parent);

    PanelBox* addBox(const QString& name, const QString& field, Form form, int width = 0,
                     data::EditedRecord* record = nullptr);
    PanelMemo* addMemo(const QString& name, const QString& field);

    // Rules of particular boxes; a box without them takes the common leaving.
    virtual void entering(QWidget* box);
    virtual void leaving(QWidget* box);

    // Leaving a box the common way: its text to the record, the commit, read-only again and
    // the stored value shown. False when the commit was refused (the typed text stays).
    bool leaveCommon(QWidget* box);
    // The postcode of residence: the lookup, the commit, the focus to the locality box.
    void leavePostcode(PanelBox* kod, PanelBox* msc);
    // Puts a box's text into its field; false (with a message) for a date that is no date.
    bool store(QWidget* box);
    bool commit();
    void show(QWidget* box);
    void setReadOnly(QWidget* box, bool readOnly);
    QString boxText(QWidget* box) const;

    // Hook of a refresh, after the boxes are shown.
    virtual void refreshed() {}

    ClientHost host_;

private:
    struct Binding {
        QWidget* box;
        QString field;
        Form form;
        data::EditedRecord* record;
    };
    const Binding* binding(QWidget* box) const;
    std::vector<Binding> bindings_;
};

} // namespace classes
