/*
 * Drives Qt's own file, colour and print dialogs as a user would and checks what WidgetDialogs
 * answers. Each choose call blocks while its dialog is open, so a test first registers a whenModal
 * handler that reads the dialog and then confirms or rejects it. What the handler saw is kept in
 * local variables and checked once the call has returned. A rejected dialog gives an empty
 * optional throughout. A few tests need no open dialog and check the helpers for names, dialog
 * building and printer settings directly.
 */
#include "modal.h"
#include "platform/ui/widgets/file_dialogs.h"
#include "platform/ui/widgets/printer_choice.h"
#include "platform/ui/widgets/widget_dialogs.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The positions matter: requests and answers name a type by its index here, from 0 for Bmp to 5
// for Emf. The first pattern of an entry is the extension a name is given, so Jpg adds .jpg and
// Tif adds .tif.
const QStringList pictureTypes = {
    QStringLiteral("Bmp (*.bmp)"),        QStringLiteral("Jpg (*.jpg *.jpeg)"),
    QStringLiteral("Gif (*.gif)"),        QStringLiteral("Png (*.png)"),
    QStringLiteral("Tif (*.tif *.tiff)"), QStringLiteral("Emf (*.emf)")};

// What a user does in Qt's own dialog: types a name into its name line and confirms. (The
// dialog reads its folder in the background; a name given by selectFile before that is done
// does not reach the line.)
void typeAndAccept(QFileDialog* dialog, const QString& name) {
    // This is the object name inside Qt's own dialog; a native dialog of the platform has no such
    // child to find.
    auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(line, nullptr);
    line->setText(name);
    // QFileDialog makes accept protected while QDialog has it public, so the call goes through the
    // base class and still runs QFileDialog's override.
    static_cast<QDialog*>(dialog)->accept();
}

TEST(FolderPicker, OpensAtTheGivenFolderAndAnswersWithATrailingSeparator) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("dane")));
    const QString dane = dir.filePath(QStringLiteral("dane"));
    ui::WidgetDialogs dialogs;

    // The handler fills these by reference while chooseFolder is running, so they have to be
    // declared outside it.
    QString openedAt, title;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        openedAt = d->directory().absolutePath();
        title = d->windowTitle();
        typeAndAccept(d, QStringLiteral("dane"));
    });
    // The dialog opens at the parent and "dane" is typed as a name in it, so the answer shows that
    // the typed folder is taken and not the one the dialog opened at.
    const auto chosen = dialogs.chooseFolder(
        {QStringLiteral("Ścieżka do Baz danych KALMOR"), QString(), dir.path()});
    EXPECT_EQ(openedAt, QDir(dir.path()).absolutePath());
    EXPECT_EQ(title, QStringLiteral("Ścieżka do Baz danych KALMOR"));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QDir::toNativeSeparators(dane) + QDir::separator());

    // A handler serves one dialog, so the second call needs its own.
    whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_EQ(dialogs.chooseFolder({QString(), QString(), dir.path()}), std::nullopt);
}

// The type saved is the one of the name typed, whatever the list showed; a name without an
// extension, or with one no type has, gets the chosen type's.
TEST(SaveDialog, OffersTheTypesInOrderAndAnswersWithTheTypeOfTheNameTyped) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ui::WidgetDialogs dialogs;
    // With Png picked, "wykres.jpg" keeps its name and answers type 1, as .jpg belongs to Jpg.
    // "raport.2024" with Emf picked becomes "raport.2024.emf", since .2024 belongs to no type, and
    // "wykres." gets "png" without a second dot.
    struct Case {
        QString typed;
        int chosen; // the type picked in the list
        QString saved;
        int type; // the type answered
    };
    const Case cases[] = {
        {QStringLiteral("wykres"), 3, QStringLiteral("wykres.png"), 3},
        {QStringLiteral("wykres"), 0, QStringLiteral("wykres.bmp"), 0},
        {QStringLiteral("rys.gif"), 2, QStringLiteral("rys.gif"), 2},
        {QStringLiteral("wykres.jpg"), 3, QStringLiteral("wykres.jpg"), 1},
        {QStringLiteral("WYKRES.TIFF"), 0, QStringLiteral("WYKRES.TIFF"), 4},
        {QStringLiteral("zdjecie.jpeg"), 5, QStringLiteral("zdjecie.jpeg"), 1},
        {QStringLiteral("wykres.txt"), 3, QStringLiteral("wykres.txt.png"), 3},
        {QStringLiteral("raport.2024"), 5, QStringLiteral("raport.2024.emf"), 5},
        {QStringLiteral("wykres."), 3, QStringLiteral("wykres.png"), 3},
    };
    // One WidgetDialogs serves all rows. They all save straight into dir, so the folder remembered
    // from the last save equals the one asked for and the check of openedAt holds in each row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QStringList offered;
        QString openedAt;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            offered = d->nameFilters();
            openedAt = d->directory().absolutePath();
            // The type is picked before the name is typed, so the name confirmed is exactly the
            // one in the row.
            d->selectNameFilter(pictureTypes[c.chosen]);
            typeAndAccept(d, c.typed);
        });
        const auto answer = dialogs.chooseSaveFile(
            {QStringLiteral("Zapisz obraz jako..."), dir.path(), QString(), pictureTypes, 0});
        EXPECT_EQ(offered, pictureTypes);
        EXPECT_EQ(openedAt, QDir(dir.path()).absolutePath());
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->path, QDir::toNativeSeparators(dir.filePath(c.saved)));
        // The index can differ from the one picked: "zdjecie.jpeg" with 5 picked answers 1.
        EXPECT_EQ(answer->typeIndex, c.type);
    }
    whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_EQ(dialogs.chooseSaveFile({QString(), dir.path(), QString(), pictureTypes, 0}),
              std::nullopt);
}

// Once the user has saved somewhere, the next save dialogs of the run open there; a cancelled
// one changes nothing, and a new run starts again from the folder asked for.
TEST(SaveDialog, OpensWhereTheUserLastSavedInThisRun) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString asked = dir.filePath(QStringLiteral("dokumenty"));
    const QString chosen = dir.filePath(QStringLiteral("wykresy 2024"));
    // Both folders must exist before the dialogs run, as a dialog cannot open at a folder that is
    // not there.
    ASSERT_TRUE(QDir().mkpath(asked) && QDir().mkpath(chosen));
    // The same request goes into every call of this test, so a different opening folder can only
    // come from what the dialogs object remembers.
    const ui::SaveFileRequest request{QStringLiteral("Zapisz obraz jako..."), asked,
                                      QStringLiteral("wykres.png"), pictureTypes, 3};
    ui::WidgetDialogs dialogs;
    struct Step {
        const char* what;
        QString typed; // empty: the dialog is cancelled
        QString opensAt;
    };
    // The first step types a full path and so leaves the folder asked for. The later names are
    // bare and land in the folder their dialog opened at, which is how the remembered folder shows
    // in the answer too.
    const Step steps[] = {
        {"first", chosen + QStringLiteral("/firmy.png"), asked},
        {"after a save", QString(), chosen},
        {"after a cancel", QStringLiteral("agenci.png"), chosen},
        {"again", QStringLiteral("rodzaje.png"), chosen},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        QString openedAt;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            openedAt = d->directory().absolutePath();
            if (step.typed.isEmpty())
                d->reject();
            else
                typeAndAccept(d, step.typed);
        });
        const auto answer = dialogs.chooseSaveFile(request);
        EXPECT_EQ(openedAt, QDir(step.opensAt).absolutePath());
        // An empty typed name means the handler rejected the dialog, so an answer is expected
        // exactly when a name was typed.
        EXPECT_EQ(answer.has_value(), !step.typed.isEmpty());
        if (answer) {
            EXPECT_EQ(QFileInfo(answer->path).absolutePath(), QDir(chosen).absolutePath());
        }
    }
    // A second object stands for a new run. The first is still alive here, so the remembered
    // folder has to belong to the object and not be shared between them.
    ui::WidgetDialogs nextRun;
    QString openedAt;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        openedAt = d->directory().absolutePath();
        d->reject();
    });
    nextRun.chooseSaveFile(request);
    EXPECT_EQ(openedAt, QDir(asked).absolutePath());
}

// The proposed name is in the name line; picking another type in the list gives it that
// type's extension, and the answer is of that type.
TEST(SaveDialog, ProposesTheNameAndPickingATypeChangesItsExtension) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ui::WidgetDialogs dialogs;
    QString proposed, afterPick;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        auto* line = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Like the name line, the list of types is found by the object name Qt gives it.
        auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(line, nullptr);
        ASSERT_NE(types, nullptr);
        proposed = line->text();
        // A key press makes the combo box send activated, the signal for a user's choice;
        // setCurrentIndex would change the entry without sending it.
        QTest::keyClick(types, Qt::Key_Down); // Png -> Tif, as a user picks it
        afterPick = line->text();
        static_cast<QDialog*>(d)->accept();
    });
    const auto answer =
        dialogs.chooseSaveFile({QStringLiteral("Zapisz obraz jako..."), dir.path(),
                                QStringLiteral("Sprzedaż 2024.png"), pictureTypes, 3});
    EXPECT_EQ(proposed, QStringLiteral("Sprzedaż 2024.png"));
    // The name was read before the dialog was confirmed, so the extension changes at the pick and
    // not first in the answer.
    EXPECT_EQ(afterPick, QStringLiteral("Sprzedaż 2024.tif"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->path,
              QDir::toNativeSeparators(dir.filePath(QStringLiteral("Sprzedaż 2024.tif"))));
    // The request proposed type 3, and one step down the list makes it 4.
    EXPECT_EQ(answer->typeIndex, 4);
}

// Extensions are matched in any case and by every pattern of a type: "zdjecie.jpeg" turned to type
// 4 becomes "zdjecie.tif", though .jpeg is only the second pattern of Jpg. A foreign extension, a
// missing one, an empty name and the index -1 leave the name as it was.
TEST(SaveDialog, PickingATypeChangesOnlyAnExtensionOfTheTypes) {
    struct Case {
        QString name;
        int chosen;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("wykres.png"), 1, QStringLiteral("wykres.jpg")},
        {QStringLiteral("wykres.PNG"), 2, QStringLiteral("wykres.gif")},
        {QStringLiteral("zdjecie.jpeg"), 4, QStringLiteral("zdjecie.tif")},
        {QStringLiteral("notatki.txt"), 1, QStringLiteral("notatki.txt")},
        {QStringLiteral("wykres"), 1, QStringLiteral("wykres")},
        {QString(), 1, QString()},
        {QStringLiteral("wykres.png"), -1, QStringLiteral("wykres.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ui::nameForType(c.name, pictureTypes, c.chosen), c.shown);
    }
}

// The dialog is built but never run, so its state can be read without a handler.
TEST(SaveDialog, WithoutAFolderOpensAtTheCurrentOne) {
    auto d = ui::buildSaveDialog({QString(), QString(), QString(), pictureTypes, 4}, nullptr);
    EXPECT_EQ(d->directory().absolutePath(), QDir::current().absolutePath());
    // The type index of the request selects the entry the list starts on.
    EXPECT_EQ(d->selectedNameFilter(), pictureTypes[4]);
}

// The file is created first because an open dialog accepts only a name that exists. The caption is
// read before confirming, while the dialog is still there.
TEST(OpenDialog, ShowsItsConfirmCaptionAndAnswersAnExistingFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString doc = dir.filePath(QStringLiteral("list.doc"));
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ui::WidgetDialogs dialogs;
    QString accept;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        accept = d->labelText(QFileDialog::Accept);
        typeAndAccept(d, QStringLiteral("list.doc"));
    });
    const auto chosen = dialogs.chooseOpenFile({QString(),
                                                dir.path(),
                                                {QStringLiteral("Dokument Word (*.doc)")},
                                                QStringLiteral("Wybierz Dokument Microsoft Word")});
    EXPECT_EQ(accept, QStringLiteral("Wybierz Dokument Microsoft Word"));
    EXPECT_EQ(chosen, std::optional<QString>(QDir::toNativeSeparators(doc)));
}

TEST(ColourDialog, OpensAtThePresetAndAnswersTheChosenColourOrNothing) {
    ui::WidgetDialogs dialogs;
    quint32 preset = 0;
    whenModal<QColorDialog>([&](QColorDialog* d) {
        // rgb() puts the alpha in the top byte, so an opaque preset reads 0xFFFF8000; the mask
        // leaves 0xFF8000, the form chooseColor takes.
        preset = d->currentColor().rgb() & 0xFFFFFFu;
        // The three parts differ, so the expected 0x123456 would show red and blue being swapped.
        d->setCurrentColor(QColor(0x12, 0x34, 0x56));
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_EQ(dialogs.chooseColor(0xFF8000u, QString()), std::optional<quint32>(0x123456u));
    EXPECT_EQ(preset, 0xFF8000u);

    whenModal<QColorDialog>([](QColorDialog* d) { d->reject(); });
    EXPECT_EQ(dialogs.chooseColor(0xFF8000u, QString()), std::nullopt);
}

// Each choice is written to a fresh QPrinter and read back. The second one sets nothing but the
// file, so the default page range and orientation have to survive the trip as well.
TEST(PrinterChoice, GoesToAPrinterAndBackUnchanged) {
    struct Case {
        const char* name;
        ui::PrinterChoice choice;
    };
    ui::PrinterChoice pdf;
    pdf.outputFile = QStringLiteral("/tmp/wykres.pdf");
    pdf.copies = 3;
    pdf.landscape = true;
    pdf.fromPage = 2;
    pdf.toPage = 4;
    ui::PrinterChoice allPages;
    allPages.outputFile = QStringLiteral("/tmp/all.pdf");
    const Case cases[] = {{"pdf, pages 2-4", pdf}, {"every page, portrait", allPages}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer;
        ui::applyChoice(c.choice, printer);
        const ui::PrinterChoice back = ui::choiceOf(printer);
        EXPECT_EQ(back.outputFile, c.choice.outputFile);
        // A printer that writes to a file answers with no printer name.
        EXPECT_EQ(back.printerName, QString());
        EXPECT_EQ(back.copies, c.choice.copies);
        EXPECT_EQ(back.landscape, c.choice.landscape);
        EXPECT_EQ(back.fromPage, c.choice.fromPage);
        EXPECT_EQ(back.toPage, c.choice.toPage);
    }
}

TEST(PrinterDialog, AnswersItsPrinterWhenConfirmedAndNothingWhenCancelled) {
    ui::WidgetDialogs dialogs;
    QString title;
    whenModal<QPrintDialog>([&](QPrintDialog* d) {
        title = d->windowTitle();
        d->accept();
    });
    const auto choice = dialogs.choosePrinter(QStringLiteral("Drukuj wykres"));
    EXPECT_EQ(title, QStringLiteral("Drukuj wykres"));
    ASSERT_TRUE(choice.has_value());
    // Without a print server the one destination is a PDF file.
    EXPECT_FALSE(choice->outputFile.isEmpty() && choice->printerName.isEmpty());
    // Confirming without touching the dialog still has to give a usable count of copies.
    EXPECT_GE(choice->copies, 1);

    whenModal<QPrintDialog>([](QPrintDialog* d) { d->reject(); });
    EXPECT_EQ(dialogs.choosePrinter(QString()), std::nullopt);
}

TEST(PrinterDialog, OpensWithThePageOrientationProposed) {
    ui::WidgetDialogs dialogs;
    // Landscape comes first and the same dialogs object is used again, so an orientation left over
    // from the first dialog would fail the portrait round.
    for (const bool landscape : {true, false}) {
        whenModal<QPrintDialog>([](QPrintDialog* d) { d->accept(); });
        const auto choice = dialogs.choosePrinter({QStringLiteral("Drukuj wykres"), landscape});
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->landscape, landscape);
    }
}

} // namespace
