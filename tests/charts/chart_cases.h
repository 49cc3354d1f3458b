#pragma once

// Requests of every kind of statistics, pressed on a small agency, with the chart each one
// must get.

#include "agency_fixture.h"
#include "charts/chart_setup.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace chartcases {

struct Case {
    const char* name;
    // The choices: grouping, measure, split, month by month, second period (2011).
    stats::Grouping grouping;
    stats::Measure measure;
    bool split;
    stats::Breakdown breakdown;
    stats::Period period;
    const char* od; // the first period, 2010 when empty
    const char* doo;

    charts::Mode mode;
    charts::KindList kindList;
    chart::Kind kind;
    QStringList legends;
    // Colour and marker of each series: b blue, g grey, G green, y yellow; 5 or 7.
    QStringList looks;
    QString title;
};

const std::vector<Case>& cases();

// The case's choices, pressed on the agency's folder.
stats::PressInput pressInput(const Case& c);

// The folder of fixture::Agency::withSales(), made once.
fixture::Folder& agency();

QColor colorOf(const QString& look);
int markerOf(const QString& look);

} // namespace chartcases
