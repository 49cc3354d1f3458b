#pragma once

// Small agency data folders built in the tests, in the agency's table layouts.

#include "platform/table/code_page.h"
#include "stats/agency_sources.h"
#include "stats/press.h"
#include "stats/selection_lists.h"
#include "support/qt_printers.h"
#include "support/replace_bytes.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Readable failures: the criteria by the codes of the request's printout.
namespace stats {
inline std::ostream& operator<<(std::ostream& os, Grouping grouping) {
    return os << "grouping " << code(grouping);
}
inline std::ostream& operator<<(std::ostream& os, Measure measure) {
    return os << "measure " << code(measure);
}
inline std::ostream& operator<<(std::ostream& os, Period period) {
    return os << "period " << code(period);
}
inline std::ostream& operator<<(std::ostream& os, Breakdown breakdown) {
    return os << "breakdown " << code(breakdown);
}
} // namespace stats

namespace fixture {

struct Policy {
    QString tu, rodz, ser, pol, rek, agent;
    QDate sdata;
    double przyp = 0;
    double ink0 = 0;
    bool deleted = false;
};

struct Instalment {
    QString tu, rodz, ser, pol, rek, agent;
    QDate sdata; // payment date; may be empty
    double kwzap = 0;
    bool deleted = false;
};

// dd-mm-yyyy, as the tests read best.
QDate d(const char* text);

struct Agency {
    QStringList tub;  // nazwa1 of each company row
    QStringList rodz; // rodzaje
    QStringList agen; // nazwa
    std::vector<Policy> pol;
    std::vector<Instalment> rata;
    table::CodePage polPage = table::CodePage::windows1250();
    table::CodePage rataPage = table::CodePage::windows1250();

    // Companies " *  Wszystkie", ABC, DEF, ŁAD and a closed one with an asterisk; kinds
    // " *" all-row, 101001 and 201001 (motor), 301001, an archive kind with an asterisk; agents
    // " *" all-row, 07, 02, "**" never offered, "*Z" a marker row.
    static Agency standard();

    // The standard dictionaries (agent 07 with a name longer than 20 characters) and these
    // rows; 2010 is the first period of the tests, 2011 the second:
    //   p1 ABC 101001 07 15-03-2010 przyp 1000.00 ink0 600.00; paid 200 on 15-03-2010 and 150
    //      on 15-02-2011
    //   p2 ABC 301001 02 20-05-2010 przyp 300.50 ink0 300.50
    //   p3 DEF 201001 07 01-12-2010 przyp 250.25 ink0 0; paid 125 on 10-12-2010 and 50 on no
    //      date
    //   p4 DEF 301001 07 31-12-2010 przyp 100.00 ink0 100.00
    //   p5 ABC 101001 02 01-01-2011 przyp 999.00 ink0 999.00; paid 99 on 05-06-2010
    //   p6 ŁAD 101001 02 31-12-2009 przyp 777.00 ink0 777.00
    //   p7 DEF 301001 02 10-10-2011 przyp 400.00 ink0 400.00; paid 400 on 10-11-2011
    static Agency withSales();

    // Writes tub, rodz, agen, pol (with its memo) and rata into the folder.
    void write(const QString& folder) const;
};

// A policy row and one instalment of it, in short.
Policy policy(const QString& tu, const QString& rodz, const QString& nr, const QString& agent,
              const QDate& sdata, double przyp, double ink0 = 0);
Instalment instalment(const Policy& of, const QDate& sdata, double kwzap);

// A data folder written from an agency, with its tables open and the selection lists as the
// criteria window makes them (every dimension at its " *" all-row).
class Folder {
public:
    explicit Folder(const Agency& agency);
    // edit changes the written files before they are opened.
    Folder(const Agency& agency, const std::function<void(const QString& folder)>& edit);
    const QString& path() const { return path_; }
    stats::AgencySources& sources() { return *sources_; }
    stats::SelectionLists& lists() { return lists_; }
    std::shared_ptr<const table::Collation> collation() const { return collation_; }

    // Ticks the rows with these codes in one list (nothing else stays ticked).
    void tick(table::WorkTable& list, int codeLength, const QStringList& codes);

    stats::PressResult press(const stats::PressInput& input);

private:
    QTemporaryDir dir_;
    QString path_;
    std::shared_ptr<const table::Collation> collation_;
    std::unique_ptr<stats::AgencySources> sources_;
    stats::SelectionLists lists_;
};

// Damage written into a table after the writer made it.
using testfiles::replaceBytes;

// `sales` as CSV, the form the assertions compare.
QString csv(const table::WorkTable& sales);

// The CSV of a `sales` with `columns` value columns whose rows are given as their values and
// label ("1.00;2.00;ABC"); the state columns are added as every row has them.
QString expectedCsv(int columns, const QStringList& rows);

// A request's choices in short: the first period is 2010 unless dates are given.
stats::PressInput input(stats::Grouping grouping, stats::Measure measure, bool split = false);

} // namespace fixture
