/*
 * Shows the rows behind the chart and its series in two editable grids, and passes the edits on to
 * the chart. The upper grid works directly on session_.sales; the lower one works on
 * session_.chartColumns, a table derived from the chart's settings, so its edits are also written
 * to those settings. The constructor builds the widgets and then calls prepare() to bind columns.
 * From then on the frame's page changes call enter(), which switches the chart to custom colours,
 * and leave(), which puts the earlier colour mode back. Redraws are requested through the queue.
 */
#include "charts/windows/data_tab.h"

#include "charts/chart_columns.h"
#include "charts/sales_rows.h"
#include "charts/windows/centered_check_delegate.h"
#include "charts/windows/chart_row_panel.h"
#include "charts/windows/chart_session.h"
#include "charts/windows/redraw_queue.h"
#include "charts/windows/tab_controls.h"
#include "classes/work_table_model.h"
#include "platform/ui/caption.h"
#include "platform/ui/widgets/grid_keys.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace charts {

namespace {

constexpr int kRowHeight = 17;
// Spare pixels that prepare() adds to the width its columns need.
constexpr int kGridExtra = 50;
// The series grid's columns: ChartColumns' Column, Legend and Color.
constexpr int kSeriesLegend = 1;
// Serves both as the grid column and as the field of ChartColumns, as this grid shows the table's
// fields in their own order.
constexpr int kSeriesColor = 2;

QTableView* makeGrid(QWidget* parent, const char* name) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    // The rows have a fixed height. The minimum is set as well because the style's own minimum may
    // be larger than the height wanted here.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setMinimumSectionSize(kRowHeight);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->horizontalHeader()->setSectionsMovable(false);
    // The current row stays marked while the grid has no focus.
    QPalette palette = grid->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    grid->setPalette(palette);
    return grid;
}

// The grid's model; the cells of the colour column are painted in the colour they store.
classes::WorkTableModel* makeModel(table::WorkTable& table, QTableView* grid, int colorField) {
    auto* model = new classes::WorkTableModel(table, grid);
    model->setCellColor(
        [colorField](const table::WorkTable& t, int row, int column) -> std::optional<QColor> {
            // `column` is a field of the table, not a position in the grid, so the colour is found
            // wherever the grid shows it.
            if (column != colorField)
                return std::nullopt;
            // A stored 65535 is 255 + 256 * 255, red and green in full, and paints the cell
            // yellow.
            return colorFromStored(static_cast<int>(t.value(row, column).toNumber()));
        });
    grid->setModel(model);
    return model;
}

// Gives the colour dialog's number, with red in the high byte, where the stored number has red in
// the low one. The red 100, green 175 and blue 213 of kBlue give 0x64AFD5 here but 14004068 in
// storedColor(). The mask drops the alpha byte.
quint32 rgbOf(const QColor& color) {
    return color.rgb() & 0xFFFFFFu;
}

// The reverse of rgbOf(). A colour from the dialog must pass through here and storedColor() before
// it goes into a table.
QColor fromRgb(quint32 rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

} // namespace

DataTab::DataTab(ChartSession& session, RedrawQueue& redraws, QTabWidget* frame, QWidget* page)
    : QWidget(page), session_(session), redraws_(redraws), binder_(session, redraws),
      noSeries_(makeChartColumns({})) {
    setObjectName(QStringLiteral("dataTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);

    values_ = makeGrid(this, "Grid1");
    valuesModel_ =
        makeModel(session_.sales, values_,
                  session_.sales.requireColumn(session_.chart->chart().settings().rowColorField));
    // A heading sorts the rows shown; the chart and the outputs keep the order of `sales`.
    valuesView_ = ui::sortByHeadings(
        values_, valuesModel_,
        classes::collationOrder(session_.program.environment->sharedCollation()));
    ui::GridKeys::attach(values_, session_.dialogs);
    column->addWidget(values_, 3);

    series_ = makeGrid(this, "Grid2");
    // Starts on the empty table, as session_.chartColumns is filled only when prepare() calls
    // refreshSeriesGrid().
    seriesModel_ = makeModel(noSeries_, series_, kSeriesColor);
    series_->verticalHeader()->hide(); // no record marks, no delete marks
    series_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    series_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    series_->setWordWrap(false);
    column->addWidget(series_, 2);

    chartRow_ = makeChartRowPanel(this, session_, binder_);
    column->addWidget(chartRow_);

    auto* update = new QPushButton(ui::accessKeyCaption(QStringLiteral("\\<Update Chart")), this);
    update->setObjectName(QStringLiteral("Command1"));
    update->setAutoDefault(false);
    column->addWidget(update);
    connect(update, &QPushButton::clicked, this, [this] { redraws_.request(); });

    connect(values_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // The colour column follows the series values, legend, detach and hide columns: with two
        // series these are 0 and 1, then 2, 3 and 4, and the colour is 5.
        if (index.column() == seriesCount_ + 3)
            session_.guarded(QStringLiteral("moja.grid1.color"), [&] {
                // A sorted grid shows rows in another order than `sales`, so the clicked row is
                // mapped back to the model and then to the row of the table.
                chooseRowColor(valuesModel_->tableRow(valuesView_->mapToSource(index).row()));
            });
    });
    connect(series_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() == kSeriesColor)
            session_.guarded(QStringLiteral("moja.grid2.color"),
                             [&] { chooseSeriesColor(index.row()); });
    });

    // Needs the grids, models and chart-row panel made above. It also sets seriesCount_, on which
    // the column tests depend.
    prepare();

    // active_ is set only between enter() and leave(), so moving between two other pages does not
    // touch the colour mode.
    connect(frame, &QTabWidget::currentChanged, this, [this, frame, page](int index) {
        session_.guarded(QStringLiteral("moja.pf.changed"), [&] {
            if (frame->widget(index) == page)
                enter();
            else if (active_)
                leave();
        });
    });
}

// Binds the grids to the series and kind the chart has now; the window's start runs it once.
void DataTab::prepare() {
    const chart::Settings& s = session_.chart->chart().settings();
    session_.nColorType = s.colorMode;
    session_.sales.goTop();
    seriesCount_ = static_cast<int>(s.series.size());

    // The values of each series, then the row's legend, detach and hide boxes and colour.
    std::vector<int> columns;
    QStringList headings;
    // Fields and headings are added in the same order, one for one; the offsets from seriesCount_
    // used elsewhere rely on it.
    for (const auto& series : s.series) {
        const int field = session_.sales.requireColumn(series.valueColumn);
        columns.push_back(field);
        headings << session_.sales.column(field).name;
    }
    columns.push_back(session_.sales.requireColumn(s.rowLegendField));
    columns.push_back(session_.sales.requireColumn(s.rowDetachField));
    columns.push_back(session_.sales.requireColumn(s.rowHideField));
    columns.push_back(session_.sales.requireColumn(s.rowColorField));
    headings << QStringLiteral("Legend") << QStringLiteral("Detach") << QStringLiteral("Hide Slice")
             << QStringLiteral("Color");
    valuesModel_->setColumns(std::move(columns));
    valuesModel_->setHeadings(headings);
    valuesModel_->setEditable(true);
    // The colour is not typed in as a number. It is chosen in the dialog that a double click
    // opens.
    valuesModel_->setEditable(seriesCount_ + 3, false);
    // One delegate can serve both columns because it keeps no state. The view does not take
    // ownership of it, so the grid is made its parent.
    auto* checks = new CenteredCheckDelegate(values_);
    values_->setItemDelegateForColumn(seriesCount_ + 1, checks);
    values_->setItemDelegateForColumn(seriesCount_ + 2, checks);
    // Connected here and not in refreshSeriesGrid(), which runs repeatedly. A second run of
    // prepare() would double the connection, and with it the redraw requests.
    connect(valuesModel_, &classes::WorkTableModel::edited, this,
            [this](int, int column, const QVariant&) {
                // Values and legends reach the chart at the next redraw; the boxes redraw it now.
                if (column == seriesCount_ + 1 || column == seriesCount_ + 2)
                    redraws_.request();
            });

    // Comes before the widths are added up, since hidden columns are left out of the sum.
    showParts();
    values_->resizeColumnsToContents();
    int width = values_->verticalHeader()->width() + 2 * values_->frameWidth();
    for (int c = 0; c < valuesModel_->columnCount(); ++c)
        width += values_->isColumnHidden(c) ? 0 : values_->columnWidth(c);
    // Never wider than its columns need, narrower with a scroll bar in a narrow window.
    values_->setMaximumWidth(width + kGridExtra);
    if (valuesModel_->rowCount() > 0)
        values_->setCurrentIndex(valuesView_->index(0, 0));

    seriesModel_->setHeadings(
        {QStringLiteral("Column"), QStringLiteral("Legend"), QStringLiteral("Color")});
    seriesModel_->setEditable(kSeriesLegend, true);
    connect(seriesModel_, &classes::WorkTableModel::edited, this,
            [this](int row, int, const QVariant& value) {
                // The model has changed only the grid's table at this point. takeLegend() carries
                // the text to the chart's settings.
                session_.guarded(QStringLiteral("moja.grid2.legend"),
                                 [&] { takeLegend(row, value.toString()); });
            });
    refreshSeriesGrid();
}

// ChartColumns made anew from the chart's series, the grid bound to it again.
void DataTab::refreshSeriesGrid() {
    // The model rests on the empty table while chartColumns is replaced, so it is not bound to a
    // table that is being assigned.
    seriesModel_->setTable(noSeries_);
    session_.chartColumns = makeChartColumns(session_.chart->chart().settings());
    seriesModel_->setTable(session_.chartColumns);
    series_->resizeColumnsToContents();
    // The legend column takes the width the other two leave, which matters because this grid has
    // no horizontal scroll bar.
    series_->horizontalHeader()->setSectionResizeMode(kSeriesLegend, QHeaderView::Stretch);
    if (seriesModel_->rowCount() > 0)
        series_->setCurrentIndex(seriesModel_->index(0, kSeriesLegend));
}

// Fits the grids to the chart kind. A single-series kind takes legends and colours from the rows,
// so those columns show and the series grid is hidden; for other kinds it is the other way round.
// The detach and hide boxes appear for pies alone.
void DataTab::showParts() {
    const chart::Kind kind = session_.chart->chart().settings().kind;
    const bool single = chart::isSingleSeries(kind);
    const bool pie = chart::isPie(kind);
    const int n = seriesCount_;
    values_->setColumnHidden(n, !single);
    values_->setColumnHidden(n + 1, !pie);
    values_->setColumnHidden(n + 2, !pie);
    values_->setColumnHidden(n + 3, !single);
    series_->setVisible(!single);
}

void DataTab::enter() {
    active_ = true;
    chart::Chart& c = session_.chart->chart();
    // Must be read before the mode turns to Custom below, or leave() would have nothing but Custom
    // to put back.
    session_.nColorType = c.settings().colorMode;
    showParts();
    values_->resizeColumnsToContents();
    if (c.settings().colorMode != chart::ColorMode::Custom) {
        // The colours on screen become the custom ones; no redraw, so nothing changes on
        // screen.
        const std::vector<QColor> used = c.usedColors();
        // Where the colours go depends on the kind: into the rows of `sales` for a single series,
        // into the series of the settings otherwise.
        if (chart::isSingleSeries(c.settings().kind)) {
            const int field = session_.sales.requireColumn(c.settings().rowColorField);
            // The shorter of the two lists sets the limit. With 5 rows and 4 used colours, the
            // fifth row keeps the colour it has stored.
            const int rows = std::min(session_.sales.rowCount(), static_cast<int>(used.size()));
            for (int r = 0; r < rows; ++r)
                session_.sales.setValue(
                    r, field, table::Value::number(storedColor(used[static_cast<size_t>(r)])));
            c.change([](chart::Settings& s) { s.colorMode = chart::ColorMode::Custom; });
            valuesModel_->refreshValues();
        } else {
            // Mode and colours change in one step. A series beyond the used colours keeps its own.
            c.change([&used](chart::Settings& s) {
                s.colorMode = chart::ColorMode::Custom;
                for (size_t i = 0; i < s.series.size() && i < used.size(); ++i)
                    s.series[i].color = used[i];
            });
            // The grid's table is a copy made from the settings, so it has to be built again after
            // they change.
            refreshSeriesGrid();
        }
    }
    // Done on every entry, even if the mode was Custom already, so that the chart row spinner
    // shows the current setting.
    binder_.load();
}

// Puts back only the mode. The colours that enter() stored or the user chose stay in `sales` and
// in the series.
void DataTab::leave() {
    active_ = false;
    const chart::ColorMode mode = session_.nColorType;
    session_.chart->chart().change([mode](chart::Settings& s) { s.colorMode = mode; });
}

// `row` is a row of `sales`, not of the sorted grid; the caller maps it.
void DataTab::chooseRowColor(int row) {
    const int field =
        session_.sales.requireColumn(session_.chart->chart().settings().rowColorField);
    const QColor now =
        colorFromStored(static_cast<int>(session_.sales.value(row, field).toNumber()));
    const auto chosen = session_.dialogs.chooseColor(rgbOf(now), QString());
    // No choice leaves the colour as it was and asks for no redraw.
    if (!chosen)
        return;
    session_.sales.setValue(row, field, table::Value::number(storedColor(fromRgb(*chosen))));
    // The value was written to the table directly and not through the model, so the grid is told
    // to show it again.
    valuesModel_->refreshValues();
    redraws_.request();
}

// `row` is both the row of ChartColumns and the index of the series, as this grid is not sorted.
void DataTab::chooseSeriesColor(int row) {
    const QColor now =
        colorFromStored(static_cast<int>(session_.chartColumns.value(row, 2).toNumber()));
    const auto chosen = session_.dialogs.chooseColor(rgbOf(now), QString());
    if (!chosen)
        return;
    const QColor color = fromRgb(*chosen);
    session_.chartColumns.setValue(row, 2, table::Value::number(storedColor(color)));
    // The colour is kept twice: the table feeds the grid and the settings feed the chart. A change
    // to the table alone would be lost when refreshSeriesGrid() next builds it from the settings.
    session_.chart->chart().change([row, color](chart::Settings& s) {
        if (row < static_cast<int>(s.series.size()))
            s.series[static_cast<size_t>(row)].color = color;
    });
    seriesModel_->refreshValues();
    redraws_.request();
}

void DataTab::takeLegend(int row, const QString& text) {
    QString legend = text;
    // Drops the blanks at the end, so "Plan  " becomes "Plan" and a text of blanks alone becomes
    // an empty legend. Blanks at the start stay.
    while (legend.endsWith(QLatin1Char(' ')))
        legend.chop(1);
    session_.chart->chart().change([row, &legend](chart::Settings& s) {
        if (row < static_cast<int>(s.series.size()))
            s.series[static_cast<size_t>(row)].legend = legend;
    });
    // A legend longer than the column holds makes the table anew, wide enough to keep it whole.
    if (legend.size() > session_.chartColumns.column(1).width)
        QTimer::singleShot(0, this, [this, row] {
            refreshSeriesGrid();
            // refreshSeriesGrid() makes the first row current, so the edited row is selected
            // again.
            series_->setCurrentIndex(seriesModel_->index(row, kSeriesLegend));
        });
    redraws_.request();
}

} // namespace charts
