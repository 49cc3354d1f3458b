#pragma once

#include "stats/criteria.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace stats {

// The record of one statistics request: what was asked for in the criteria window, the filter
// texts and captions made from the selection lists, and the names the computation leaves for
// the chart window. One press of "Twórz wykresy" makes a fresh one. The criteria are printed
// (requestFields) under the names portfel, okres, ogolem, jaki2 and jaki1.
struct StatRequest {
    bool split = false; // each group split into motor and other business
    Period period = Period::Single;
    QDate xpo1, xpo2;
    Breakdown breakdown = Breakdown::Totals;
    Measure measure = Measure::Premium;
    QString OP2;
    QString yax;
    QDate yod, ydo;
    QDate xod, xdo;
    int xokr = 0; // which period's date clause `lul` holds
    QString xtul, xrodz, xid;
    QString qtu, qrodz, qid;
    QString ytul, yrodz, yid;
    QString szlul;
    QString lul;
    Grouping grouping = Grouping::Kinds;
    QString xax;
    QString xnazbazw;

    // The ticked rows' codes behind xtul, xrodz and xid, in list order. The texts above are
    // the request's record of the choice; the selection is evaluated from these codes, each
    // compared literally.
    QStringList kodyTu, kodyRodz, kodyAgent;
};

// The request's fields in their order, each with its value as text (numbers and the criteria's
// codes as integers, the split as 0 or 1, dates dd-mm-yyyy, an empty date as the blank date
// text).
std::vector<std::pair<QString, QString>> requestFields(const StatRequest& request);

} // namespace stats
