#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace stats {

// The record of one statistics request: what was asked for in the criteria window, the filter
// texts and captions made from the selection lists, and the names the computation leaves for
// the chart window. One press of "Twórz wykresy" makes a fresh one.
struct StatRequest {
    int portfel = 0; // 1: each group split into motor and other business
    int okres = 0;   // 1: two periods compared
    QDate xpo1, xpo2;
    int ogolem = 0; // 1: month by month
    int jaki2 = 0;  // measure: 1 Przypis, 2 Ilość polis, 3 Przypis i Inkaso, 4 Inkaso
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
    int jaki1 = 0; // grouping: 1 kinds, 2 agents, 3 companies
    QString xax;
    QString xnazbazw;

    // The ticked rows' codes behind xtul, xrodz and xid, in list order. The texts above are
    // the request's record of the choice; the selection is evaluated from these codes, each
    // compared literally.
    QStringList kodyTu, kodyRodz, kodyAgent;
};

// The request's fields in their order, each with its value as text (numbers as integers,
// dates dd-mm-yyyy, an empty date as the blank date text).
std::vector<std::pair<QString, QString>> requestFields(const StatRequest& request);

} // namespace stats
