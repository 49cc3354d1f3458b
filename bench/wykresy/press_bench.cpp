// Press of "Twórz wykresy" to the chart window shown, against wykresy-cli computing the same
// request and the floor of its periods (bench/floor), on a large sample agency (made here when
// the folder holds no pol.dbf).
//   wykresy-bench --bin BUILD/bin --dane FOLDER
#include "charts/windows/moja.h"
#include "charts/windows/wyjscie2.h"
#include "floor_scan.h"
#include "platform/ui/scripted_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <cstdio>
#include <cstring>

namespace {

// clicks and cli state one request in two forms and nothing compares them, so a change to one has
// to be made in the other.
struct Request {
    const char* name;
    QStringList clicks; // controls of the criteria window, in turn
    QStringList cli;    // the same request for wykresy-cli
    int floorMeasure;   // 1 for the premium and policy measures, 3 for the collection ones
};

// setText alone does not emit editingFinished, which Qt sends when a user leaves the field or
// presses Enter, so it is emitted by hand.
void type(QWidget* w, const char* box, const QString& text) {
    auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(box));
    e->setText(text);
    emit e->editingFinished();
}

// Walks the path one object name at a time: "Optiongroup2/Option3" finds the group first, then the
// option inside it, because several groups have an option of the same name. Each name has to exist
// in the window.
QAbstractButton* button(QWidget* w, const QString& path) {
    QObject* at = w;
    for (const auto& n : path.split(QLatin1Char('/')))
        at = at->findChild<QObject*>(n);
    return qobject_cast<QAbstractButton*>(at);
}

// The clock starts before the process does, so the program's start-up is part of the figure. Its
// output goes to the null device, so no time is spent passing it back here.
double cliSeconds(const QString& bin, const QStringList& args) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QDir(bin).filePath(QStringLiteral("wykresy-cli")), args);
    p.waitForFinished(-1);
    return t.nsecsElapsed() / 1e9;
}

// The floor of a request's periods with 15 threads, in seconds.
double floorSeconds(const QString& dane, const Request& r) {
    floorscan::Request f;
    f.folder = dane.toStdString();
    f.measure = r.floorMeasure;
    f.threads = 15;
    // Dates are eight digits, year first, copied without a terminating zero. Each call overwrites
    // the dates in f and turns the milliseconds into seconds.
    auto period = [&](const char* from, const char* to) {
        std::memcpy(f.from, from, 8);
        std::memcpy(f.to, to, 8);
        return floorscan::floorMs(f, 3) / 1e3;
    };
    // These are the dates of base and second in main(), written the other way round. A request
    // with --po-od is charged for both years, the others for 2024 alone.
    double s = period("20240101", "20241231");
    if (r.cli.contains(QStringLiteral("--po-od")))
        s += period("20230101", "20231231");
    return s;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QString bin, dane;
    const QStringList a = QApplication::arguments();
    // Arguments are read as pairs of name and value; an unknown pair is passed over, and so is a
    // last name without a value.
    for (int i = 1; i + 1 < a.size(); i += 2) {
        if (a[i] == QLatin1String("--bin"))
            bin = a[i + 1];
        else if (a[i] == QLatin1String("--dane"))
            dane = a[i + 1];
    }
    if (bin.isEmpty() || dane.isEmpty()) {
        std::fprintf(stderr, "Użycie: wykresy-bench --bin FOLDER --dane FOLDER\n");
        return 2;
    }
    // Only the presence of pol.dbf is tested, so a sample already in the folder is used as it is,
    // whatever its size.
    if (!QFile::exists(dane + QStringLiteral("/pol.dbf"))) {
        std::printf("Making the 1,000,000-policy sample in %s ...\n", qPrintable(dane));
        QProcess::execute(QDir(bin).filePath(QStringLiteral("sample-data")),
                          {QStringLiteral("--out"), dane, QStringLiteral("--program"),
                           dane + QStringLiteral("/program"), QStringLiteral("--policies"),
                           QStringLiteral("1000000"), QStringLiteral("--seed"),
                           QStringLiteral("1")});
    }
    // The same dates are typed into the window below and repeated in floorSeconds(); all three
    // places have to change together.
    const QStringList base = {QStringLiteral("--dane"), dane,
                              QStringLiteral("--od"),   QStringLiteral("01-01-2024"),
                              QStringLiteral("--do"),   QStringLiteral("31-12-2024")};
    const QStringList second = {QStringLiteral("--po-od"), QStringLiteral("01-01-2023"),
                                QStringLiteral("--po-do"), QStringLiteral("31-12-2023")};
    // The first request has no clicks and only the dates, so it sets the window's opening choices
    // against the defaults of wykresy-cli.
    const std::vector<Request> requests = {
        {"totals by kind", {}, base, 1},
        {"split, agents, Przypis i Inkaso",
         {"Optiongroup2/Option3", "Check1", "Optiongroup1/Option2"},
         base + QStringList{"--portfel", "--miara", "3", "--grupa", "agenci"},
         3},
        {"months by company, Inkaso",
         {"Optiongroup4/Option2", "Optiongroup2/Option4", "Optiongroup1/Option3"},
         base + QStringList{"--miesiace", "--miara", "4", "--grupa", "firmy"},
         3},
        {"two periods by company",
         {"Optiongroup3/Option2", "Optiongroup1/Option3"},
         base + second + QStringList{"--grupa", "firmy"},
         1},
    };

    data::Program program;
    program.xdane = dane;
    program.mypath = QDir::tempPath() + QLatin1Char('/');
    ui::ScriptedDialogs dialogs;
    std::printf("%-36s %10s %10s %10s %10s %8s\n", "request", "window s", "cli s", "window-cli",
                "floor s", "÷floor");
    // A new window for each request, so the clicks and dates of one do not carry over to the next.
    for (const auto& r : requests) {
        charts::Wyjscie2 w(program, dialogs);
        w.show();
        for (const auto& c : r.clicks)
            button(&w, c)->click();
        type(&w, "xod1", QStringLiteral("01-01-2024"));
        type(&w, "xdo1", QStringLiteral("31-12-2024"));
        // The same test as in floorSeconds(), so the window and the floor cover a second period
        // for the same requests.
        if (r.cli.contains(QStringLiteral("--po-od"))) {
            type(&w, "po1", QStringLiteral("01-01-2023"));
            type(&w, "po2", QStringLiteral("31-12-2023"));
        }
        QElapsedTimer t;
        // Stays 0 if the press brings up no chart, and the row then shows 0 for the window.
        double shown = 0;
        // Has to be set before the press. show() only queues the painting, so the events are
        // processed before the time is read, and the chart closes when the callback returns.
        w.setShowChart([&](const stats::PressResult& result) {
            charts::Moja moja(result.request, result.sales, program, dialogs, &w);
            moja.show();
            QApplication::processEvents();
            shown = t.nsecsElapsed() / 1e9;
        });
        // The choices and dates are already in, so only the press is timed. shown is read once
        // click() returns, so the chart has to come up within the click.
        t.start();
        button(&w, QStringLiteral("Command1"))->click();
        const double cli = cliSeconds(bin, r.cli);
        const double floor = floorSeconds(dane, r);
        // A plus sign means that the window was slower: 1.5 s against 1.2 s for the cli and a
        // floor of 0.5 s gives +0.300 and 3.0x.
        std::printf("%-36s %10.3f %10.3f %+10.3f %10.3f %7.1fx\n", r.name, shown, cli, shown - cli,
                    floor, shown / floor);
        std::fflush(stdout);
    }
    return 0;
}
