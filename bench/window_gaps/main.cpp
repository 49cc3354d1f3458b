// How long the window stays frozen while a long output is made: ridarud's listing window sends
// a template to an output, wykresy's criteria window presses "Twórz wykresy" for two long
// periods, each with the real dialogs (offscreen). A timer on the window's thread ticks every
// millisecond; the longest gap between two ticks is the longest the window could not repaint
// nor answer. Each is run twice, with the work off the window's thread under the progress
// window as the programs do it, and with the work done in place on the window's thread, as it
// was before. Figures are printed, never checked.
//   window_gaps_bench --dane SAMPLE [--wykresy SAMPLE] [--obraz PICTURE.png]
// SAMPLE is a sample agency with its program folder (sample-data --out SAMPLE --program
// SAMPLE/program); it is only read: its tables are linked into a scratch folder.

#include "charts/windows/wyjscie2.h"
#include "listings/mail_merge.h"
#include "listings/windows/rap_uzyt4b.h"
#include "listings/windows/report_preview.h"
#include "platform/ui/file_opener.h"
#include "platform/ui/widgets/progress_window.h"
#include "platform/ui/widgets/widget_dialogs.h"
#include "support/scratch_data.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The dialogs as the programs had them before: a job's work done in place, on the window's
// thread, with the status window alone.
class InPlaceDialogs : public ui::WidgetDialogs {
public:
    void runJob(core::Job& job) override { job.run(); }
};

// The gaps between the ticks of a timer on the window's thread.
class Gaps {
public:
    Gaps() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double now = clock_.nsecsElapsed() / 1e6;
            longest_ = std::max(longest_, now - last_);
            last_ = now;
            ++ticks_;
        });
    }
    void start() {
        clock_.start();
        last_ = 0;
        longest_ = 0;
        ticks_ = 0;
        timer_.start(1);
    }
    void stop() {
        timer_.stop();
        longest_ = std::max(longest_, clock_.nsecsElapsed() / 1e6 - last_);
    }
    double longestMs() const { return longest_; }
    double totalMs() const { return clock_.nsecsElapsed() / 1e6; }
    int ticks() const { return ticks_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0, longest_ = 0;
    int ticks_ = 0;
};

// Closes what would wait for a user (a message box, the print preview once it is up) and, once,
// takes the picture of the window under the progress window.
class Watcher {
public:
    explicit Watcher(QString picture) : picture_(std::move(picture)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(50);
    }
    QWidget* under = nullptr; // the window the picture is taken of
    double previewAt = -1;    // when the print preview was up, from the press
    QElapsedTimer* pressed = nullptr;

private:
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::printf("  box: %s\n", qPrintable(box->text()));
            box->reject();
        } else if (auto* preview = qobject_cast<listings::ReportPreview*>(modal)) {
            if (pressed)
                previewAt = pressed->nsecsElapsed() / 1e6;
            preview->reject();
        } else if (auto* progress = qobject_cast<ui::ProgressWindow*>(modal)) {
            // A second into it: the count under way.
            if (!picture_.isEmpty() && under && ++progressLooks_ == 20)
                takePicture(*progress);
        }
    }
    void takePicture(QWidget& progress) {
        QPixmap all = under->grab();
        QPainter p(&all);
        p.drawPixmap(under->mapFromGlobal(progress.frameGeometry().topLeft()), progress.grab());
        p.end();
        std::printf("  picture %s: %s\n", qPrintable(picture_),
                    all.save(picture_) ? "saved" : "NOT SAVED");
        picture_.clear();
    }

    QString picture_;
    QTimer timer_;
    int progressLooks_ = 0;
};

class NoOpener : public ui::FileOpener {
public:
    bool open(const QString&) override { return true; }
};

struct ListingOutput {
    const char* name;
    QString templateTitle;
    const char* option;
    const char* check; // the sheet box ticked, if any
};

QAbstractButton* button(QWidget* w, const QString& path) {
    QObject* at = w;
    for (const auto& n : path.split(QLatin1Char('/')))
        at = at->findChild<QObject*>(n);
    return qobject_cast<QAbstractButton*>(at);
}

void runInTheLoop(const std::function<void()>& f) {
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
        f();
        loop.quit();
    });
    loop.exec();
}

void printRow(const char* what, const char* how, const Gaps& g, double previewAt = -1) {
    std::printf("%-40s %-10s %9.0f %11.0f %7d", what, how, g.totalMs(), g.longestMs(), g.ticks());
    if (previewAt >= 0)
        std::printf("   preview up at %.0f ms", previewAt);
    std::printf("\n");
    std::fflush(stdout);
}

void listingOutputs(const QString& sample, QString picture) {
    QTemporaryDir scratch;
    QString why;
    if (!bench::makeScratchData(sample, scratch.path(), why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        std::exit(1);
    }
    // The files kept for the user and the working files go into the scratch folder.
    qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(scratch.filePath(QStringLiteral("docs"))));
    QDir().mkpath(scratch.filePath(QStringLiteral("tmp")));
    qputenv("TEMP", QFile::encodeName(scratch.filePath(QStringLiteral("tmp"))));
    const std::vector<ListingOutput> outputs = {
        {"formatted sheet", QStringLiteral("Raty nieopłacone"), "Option1", "Check1"},
        {"plain sheet", QStringLiteral("Raty nieopłacone"), "Option1", "Check2"},
        {"printed report (to the preview)", QStringLiteral("Raty nieopłacone"), "Option5", nullptr},
        {"Word table", QStringLiteral("Polisy OC 2024"), "Option2", nullptr},
        {"mail merge", QStringLiteral("Polisy OC 2024"), "Option3", nullptr},
    };
    NoOpener opener;
    for (const ListingOutput& o : outputs) {
        for (bool inPlace : {true, false}) {
            data::Program program;
            program.mypath = scratch.filePath(QStringLiteral("program")) + QLatin1Char('/');
            program.xdane = scratch.path();
            ui::WidgetDialogs offThread;
            InPlaceDialogs onThread;
            ui::WidgetDialogs& dialogs = inPlace ? onThread : offThread;
            listings::RapUzyt4b window(program, dialogs);
            dialogs.setParent(&window);
            window.setFileOpener(opener);
            window.setDocumentChooser([](data::Program& p, const listings::MergeFields&, QWidget*) {
                p.docwyb = listings::kNewDocument;
            });
            window.show();
            auto* picker = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
            const int entry = picker->findText(o.templateTitle);
            if (entry < 0) {
                std::printf("%-40s no template \"%s\"\n", o.name, qPrintable(o.templateTitle));
                break;
            }
            picker->setCurrentIndex(entry);
            emit picker->activated(entry);
            button(&window, QString::fromLatin1(o.option))->click();
            if (o.check) {
                auto* box = window.findChild<QCheckBox*>(QString::fromLatin1(o.check));
                if (!box->isChecked())
                    box->click();
            }
            QApplication::processEvents();
            Watcher watcher(inPlace ? QString() : picture);
            watcher.under = &window;
            if (!inPlace)
                picture.clear();
            Gaps gaps;
            QElapsedTimer pressed;
            watcher.pressed = &pressed;
            runInTheLoop([&] {
                gaps.start();
                pressed.start();
                button(&window, QStringLiteral("Command9"))->click();
                gaps.stop();
            });
            printRow(o.name, inPlace ? "in place" : "off", gaps, watcher.previewAt);
            for (const QString& f :
                 QDir(scratch.filePath(QStringLiteral("docs/TALVEN"))).entryList(QDir::Files))
                QFile::remove(scratch.filePath(QStringLiteral("docs/TALVEN/") + f));
        }
    }
}

void wykresyPress(const QString& sample) {
    for (bool inPlace : {true, false}) {
        data::Program program;
        program.xdane = sample;
        program.mypath = QDir::tempPath() + QLatin1Char('/');
        ui::WidgetDialogs offThread;
        InPlaceDialogs onThread;
        ui::WidgetDialogs& dialogs = inPlace ? onThread : offThread;
        charts::Wyjscie2 w(program, dialogs);
        dialogs.setParent(&w);
        int charted = -1;
        w.setShowChart([&](const stats::PressResult& r) { charted = r.sales.rowCount(); });
        w.show();
        button(&w, QStringLiteral("Optiongroup3/Option2"))->click(); // a comparison
        button(&w, QStringLiteral("Optiongroup2/Option3"))->click(); // Przypis i Inkaso
        button(&w, QStringLiteral("Optiongroup1/Option2"))->click(); // by agent
        auto type = [&](const char* box, const QString& text) {
            auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(box));
            e->setText(text);
            emit e->editingFinished();
        };
        type("xod1", QStringLiteral("01-01-2000"));
        type("xdo1", QStringLiteral("31-12-2012"));
        type("po1", QStringLiteral("01-01-2013"));
        type("po2", QStringLiteral("31-12-2025"));
        QApplication::processEvents();
        Watcher watcher({});
        Gaps gaps;
        runInTheLoop([&] {
            gaps.start();
            button(&w, QStringLiteral("Command1"))->click();
            gaps.stop();
        });
        printRow("wykresy: 2 x 13 years, Przypis i Inkaso", inPlace ? "in place" : "off", gaps);
        if (charted < 0)
            std::printf("  no chart\n");
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QString dane, wykresy, picture;
    const QStringList a = QApplication::arguments();
    for (int i = 1; i + 1 < a.size(); i += 2) {
        if (a[i] == QLatin1String("--dane"))
            dane = QDir(a[i + 1]).absolutePath();
        else if (a[i] == QLatin1String("--wykresy"))
            wykresy = QDir(a[i + 1]).absolutePath();
        else if (a[i] == QLatin1String("--obraz"))
            picture = QDir(a[i + 1]).absolutePath();
    }
    if (dane.isEmpty() && wykresy.isEmpty()) {
        std::fprintf(stderr, "window_gaps_bench --dane SAMPLE [--wykresy SAMPLE] "
                             "[--obraz PICTURE.png]\n");
        return 2;
    }
    std::printf("%-40s %-10s %9s %11s %7s\n", "work", "work runs", "total ms", "longest gap",
                "ticks");
    if (!dane.isEmpty())
        listingOutputs(dane, picture);
    if (!wykresy.isEmpty())
        wykresyPress(wykresy);
    return 0;
}
