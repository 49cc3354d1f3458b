// dialog-gallery: shows each kind of box and window the programs' dialogs make and saves a
// picture of each, so that a change to them can be looked at.
//
//   dialog-gallery OUTPUT_FOLDER
#include "platform/ui/widgets/file_dialogs.h"
#include "platform/ui/widgets/message_box.h"
#include "platform/ui/widgets/printer_choice.h"
#include "platform/ui/widgets/progress_window.h"
#include "platform/ui/widgets/prompt_box.h"
#include "platform/ui/widgets/status_window.h"
#include "platform/ui/widgets/translations.h"
#include "platform/ui/widgets/widget_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {

// The offscreen platform draws no window frame: a plain title bar above the picture shows the
// window's title as a desktop would.
QImage withTitleBar(QWidget& w) {
    const QPixmap content = w.grab();
    // A widget inside another window, or a window without a frame, would have no title bar on a
    // desktop either, so its picture is returned as it is.
    if (!w.isWindow() || (w.windowFlags() & Qt::FramelessWindowHint))
        return content.toImage();
    const int bar = 24;
    // The bar is added to the height, so nothing of the content is covered: a window of 300 by 100
    // gives an image of 300 by 124, with the content drawn from y = 24.
    QImage image(content.width(), content.height() + bar, QImage::Format_RGB32);
    image.fill(QColor(0x2B, 0x4F, 0x81));
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont font = w.font();
    font.setBold(true);
    p.setFont(font);
    // The title starts 8 pixels from the left and the width is cut by 16, which leaves the same
    // margin on the right.
    p.drawText(QRect(8, 0, content.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft,
               w.windowTitle());
    p.drawPixmap(0, bar, content);
    return image;
}

struct Gallery {
    QDir out;
    int saved = 0;

    // Lets a shown window lay itself out and read its folder, then saves its picture.
    void save(QWidget& w, const QString& name, int settleMs = 50) {
        QElapsedTimer t;
        t.start();
        // Events are handled again and again for the whole time, because layout and the reading of
        // a folder arrive over several rounds. With settleMs 0 the loop is skipped and the window
        // is pictured as it stands.
        while (t.elapsed() < settleMs) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        const QString path = out.filePath(name + QStringLiteral(".png"));
        // A picture that can't be written is reported and not counted, and the run goes on with
        // the next one.
        if (!withTitleBar(w).save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return;
        }
        ++saved;
        std::printf("%s\n", qPrintable(path));
    }

    template <class D>
    void show(D& dialog, const QString& name, int settleMs = 50) {
        // show() returns at once, where exec() would wait for an answer, so the picture can be
        // taken from here. The dialog is hidden afterwards so that it does not stay up beside the
        // next ones.
        dialog.show();
        save(dialog, name, settleMs);
        dialog.hide();
    }
};

struct Box {
    const char* file;
    ui::Message message;
};

std::vector<Box> boxes() {
    using ui::Buttons;
    using ui::Icon;
    // The texts hold Polish letters, so they are read as UTF-8.
    const auto s = [](const char* t) { return QString::fromUtf8(t); };
    // The texts keep their tabs and their mixed \r and \n line breaks, so the pictures also show
    // how those are laid out. The fifth value is 0 in all of these, against 3000 for the
    // self-closing box in main.
    return {
        {"box-ok-information",
         {s("Zapisano ustawienia wykresu.\t"), s("Komunikat"), Icon::Information, Buttons::Ok, 0}},
        {"box-ok-stop",
         {s("Niepoprawny zakres dat.\r01-02-2010 - 31-01-2010\rProszę poprawić daty."), s("UWAGA"),
          Icon::Stop, Buttons::Ok, 0, ui::kNoDefaultButton}},
        {"box-ok-none", {s("Brak danych do pokazania.\t"), s("Uwaga"), Icon::None, Buttons::Ok, 0}},
        {"box-okcancel-question",
         {s("Zapisać zmiany w szablonie?\t"), s("Uwaga"), Icon::Question, Buttons::OkCancel, 0}},
        {"box-abortretryignore-stop",
         {s("Nie można odczytać tabeli pol.dbf\t"), s("Błąd"), Icon::Stop,
          Buttons::AbortRetryIgnore, 0}},
        {"box-yesnocancel-question",
         {s("Dane pokazać:\t\nWartosciowo - TAK\t\nProcentowo  - NIE\t\n"), s("UWAGA"),
          Icon::Question, Buttons::YesNoCancel, 0}},
        {"box-yesno-question",
         {s("Wyeksportować dane do EXCEL???\t"), s("UWAGA"), Icon::Question, Buttons::YesNo, 0}},
        {"box-yesno-question-no-default",
         {s("Niepoprawny Nr PESEL\t\n\rMimo to kontynuować ?\t"), s("Uwaga"), Icon::Question,
          Buttons::YesNo, 0, 1}},
        {"box-retrycancel-exclamation",
         {s("Ścieżka musi być podana!!\t"), s("Uwaga"), Icon::Exclamation, Buttons::RetryCancel,
          0}},
        {"box-canceltrycontinue-information",
         {s("Brak podanej nazwy dokumentu MS Word\t"), s("Uwaga"), Icon::Information,
          Buttons::CancelTryContinue, 0}},
    };
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication takes the options it knows, such as -platform, out of argc, so only the
    // program's own arguments are counted here.
    if (argc != 2) {
        std::fprintf(stderr, "usage: dialog-gallery OUTPUT_FOLDER\n");
        return 2;
    }
    // This comes before the first dialog is built, so that Qt's own texts in them are Polish.
    ui::installPolishQtTexts(app);
    QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    Gallery g{out};

    for (const auto& b : boxes()) {
        auto box = ui::buildMessageBox(b.message, nullptr);
        g.show(*box, QString::fromLatin1(b.file));
    }

    // The self-closing box through the real interface: pictured while it is up, then left
    // to close by itself.
    {
        ui::WidgetDialogs dialogs;
        // The timer has to be set before message(), which returns only once the box is answered.
        // It fires inside the box's own event loop, at 300 ms of the box's 3000. The picture is
        // taken with no settling time, so no further events are handled from within the timer.
        QTimer::singleShot(300, [&g] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                g.save(*box, QStringLiteral("box-timed-exclamation"), 0);
        });
        QElapsedTimer t;
        t.start();
        const ui::Answer a = dialogs.message({QStringLiteral("Niepoprawna ścieżka do danych"),
                                              QStringLiteral("Komunikat"), ui::Icon::Exclamation,
                                              ui::Buttons::Ok, 3000});
        // The printed time should come out near 3000 ms, which shows that the box closed by
        // itself.
        std::printf("self-closing box answered %s after %lld ms\n", ui::name(a),
                    static_cast<long long>(t.elapsed()));
    }

    {
        auto prompt = ui::buildPromptBox({QStringLiteral("Podaj nazwę zestawienia:"),
                                          QStringLiteral("Zapis zestawienia"),
                                          QStringLiteral("Nowe zestawienie")},
                                         nullptr);
        g.show(*prompt, QStringLiteral("prompt"));
    }

    {
        ui::WidgetDialogs dialogs;
        dialogs.showStatus(QStringLiteral("Przygotowuje dane... proszę czekać..."));
        // The interface hands out no widget for the status, so the window is looked for among the
        // top-level ones by its object name. The check for visibility passes over one that is not
        // on show.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QStringLiteral("StatusWindow") && w->isVisible())
                g.save(*w, QStringLiteral("status-window"), 0);
        }
        // The status is replaced without clearing the first one, which also shows the change to a
        // longer text.
        dialogs.showStatus(
            QStringLiteral("Trwa uruchamianie Excela.......... proszę czekać.........."));
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QStringLiteral("StatusWindow") && w->isVisible())
                g.save(*w, QStringLiteral("status-window-excel"), 0);
        }
        dialogs.clearStatus();
    }

    // The progress window of a long output, over the listing window's caption, halfway
    // through writing a sheet.
    {
        core::Job job([](const core::Progress& p) {
            p.step(QStringLiteral("Trwa uruchamianie Excela.......... proszę czekać.........."));
            p.stage(QStringLiteral("Zapis wierszy arkusza"), 76107);
            // 40960 of 76107 rows is about 54 percent, so the bar stands just past the middle.
            p.advance(40960);
            // The loop has no end of its own: it holds the job at this point until p.check()
            // leaves it after the cancel below.
            for (;;) {
                p.check();
                QThread::msleep(5);
            }
        });
        job.start();
        QWidget owner;
        owner.setWindowTitle(QStringLiteral("Generowanie zestawień przez użytkownika"));
        ui::ProgressWindow window(job, &owner);
        // The job runs beside this thread, so the window is shown only once the advance has been
        // reported. Earlier it could be pictured with nothing done.
        while (job.report().done == 0)
            QThread::msleep(1);
        g.show(window, QStringLiteral("progress-window"), 200);
        // The job would never finish by itself, so it must be cancelled before the block ends and
        // destroys it.
        job.cancel();
    }

    // The file dialogs over a small folder of their own.
    QTemporaryDir dir;
    // Without a temporary folder the three file dialogs are left out and the rest of the pictures
    // are still made.
    if (dir.isValid()) {
        QDir d(dir.path());
        d.mkpath(QStringLiteral("dane/kalmor"));
        d.mkpath(QStringLiteral("dokumenty"));
        // The files hold a single byte; only their names matter, as entries for the dialogs to
        // list.
        for (const char* name : {"list do klientów.doc", "umowa.doc", "wykres.png"}) {
            QFile f(d.filePath(QString::fromUtf8(name)));
            if (f.open(QIODevice::WriteOnly))
                f.write("x");
        }
        auto folder = ui::buildFolderDialog(
            {QStringLiteral("Ścieżka do Baz danych KALMOR"), QString(), dir.path()}, nullptr);
        // Qt's file dialogs read the folder in the background, so they get 400 ms instead of the
        // usual 50. With less, the list could be pictured empty.
        g.show(*folder, QStringLiteral("folder-picker"), 400);
        const QStringList pictures = {
            QStringLiteral("Bmp (*.bmp)"),        QStringLiteral("Jpg (*.jpg *.jpeg)"),
            QStringLiteral("Gif (*.gif)"),        QStringLiteral("Png (*.png)"),
            QStringLiteral("Tif (*.tif *.tiff)"), QStringLiteral("Emf (*.emf)")};
        // As the chart window asks: the title as the name, Png chosen.
        auto save = ui::buildSaveDialog(
            {QStringLiteral("Zapisz obraz jako..."), dir.path(),
             QStringLiteral("Za okres 01-01-2024-31-12-2024 Przypis.png"), pictures, 3},
            nullptr);
        g.show(*save, QStringLiteral("save-dialog"), 400);
        auto open = ui::buildOpenDialog({QString(),
                                         dir.path(),
                                         {QStringLiteral("Dokument Microsoft Word (*.doc)")},
                                         QStringLiteral("Wybierz Dokument Microsoft Word")},
                                        nullptr);
        g.show(*open, QStringLiteral("open-dialog"), 400);
    }

    {
        QColorDialog colour(QColor(0x33, 0x66, 0x99));
        g.show(colour, QStringLiteral("colour-dialog"));
    }
    {
        // The dialog keeps a pointer to the printer, so the printer is declared first and outlives
        // it. The file is proposed before the dialog is built, so that it opens with that
        // printer's settings.
        QPrinter printer;
        ui::proposeFile(printer, {});
        QPrintDialog print(&printer);
        g.show(print, QStringLiteral("printer-dialog"));
    }

    // A full run gives 20: ten boxes, the self-closing one, the prompt, two status windows, the
    // progress window, three file dialogs, the colour dialog and the printer dialog. A lower
    // number means that a picture was skipped or could not be written.
    std::printf("%d pictures\n", g.saved);
    return 0;
}
