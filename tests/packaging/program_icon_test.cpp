// Each program's windows carry the icon drawn for it, in every size the installation puts in
// the icon theme, and the program names the desktop entry that the installation puts in place.

#include "packaging/program_icon.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

const int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

struct Program {
    const char* name;
    bool blue; // wykresy's tile is blue, ridarud's green
};
const Program kPrograms[] = {{"wykresy", true}, {"ridarud", false}};

// The keys and values of a desktop entry's main group.
QMap<QString, QString> desktopEntry(const QString& path) {
    QMap<QString, QString> keys;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0)
            keys.insert(line.left(eq), line.mid(eq + 1));
    }
    return keys;
}

// The version in the project's own build file, as a person bumping it writes it.
QString projectVersion() {
    QFile f(QStringLiteral(TALVEN_PACKAGING_DIR "/../CMakeLists.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(f.readAll());
    static const QRegularExpression project(QStringLiteral("project\\(talven VERSION ([0-9.]+)"));
    return project.match(text).captured(1);
}

TEST(ProgramIcon, TheProgramsVersionIsTheProjectsOneWhereverItIsNamed) {
    const QString version = projectVersion();
    ASSERT_FALSE(version.isEmpty());
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        QGuiApplication::setApplicationVersion(QString());
        packaging::identifyAs(QString::fromLatin1(p.name));
        EXPECT_EQ(QGuiApplication::applicationVersion(), version) << "what the help names";
        EXPECT_EQ(packaging::programVersion(), version);
        // The software centre's release is the same one.
        QFile metainfo(QStringLiteral(TALVEN_PACKAGING_DIR "/pl.talven.%1.metainfo.xml")
                           .arg(QLatin1String(p.name)));
        ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(metainfo.readAll())
                        .contains(QStringLiteral("<release version=\"%1\"").arg(version)));
    }
}

TEST(ProgramIcon, EveryWindowOfTheProgramCarriesItsOwnIconInEverySize) {
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        packaging::identifyAs(QString::fromLatin1(p.name));
        const QIcon icon = QGuiApplication::windowIcon();
        ASSERT_FALSE(icon.isNull());
        for (int size : kSizes) {
            EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
            const QImage image =
                icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(image.size(), QSize(size, size));
            // The tile covers most of the picture, in the program's own colour.
            qint64 opaque = 0, red = 0, green = 0, blue = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.alpha() < 200)
                        continue;
                    ++opaque;
                    red += c.red();
                    green += c.green();
                    blue += c.blue();
                }
            }
            EXPECT_GT(opaque * 2, static_cast<qint64>(size) * size) << size;
            EXPECT_EQ(blue > green, p.blue) << size << ": " << red << " " << green << " " << blue;
        }
    }
}

TEST(ProgramIcon, TheProgramNamesTheDesktopEntryAndIconItIsInstalledWith) {
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        packaging::identifyAs(QString::fromLatin1(p.name));
        const QString id = QGuiApplication::desktopFileName();
        EXPECT_EQ(id, packaging::desktopId(QString::fromLatin1(p.name)));
        const auto entry = desktopEntry(QStringLiteral(TALVEN_PACKAGING_DIR "/") + id +
                                        QStringLiteral(".desktop"));
        EXPECT_EQ(entry.value(QStringLiteral("Icon")), id);
        EXPECT_EQ(entry.value(QStringLiteral("Exec")), QString::fromLatin1(p.name));
        // Under X11 the desktop matches the window's class to the entry.
        EXPECT_EQ(entry.value(QStringLiteral("StartupWMClass")), QString::fromLatin1(p.name));
        EXPECT_TRUE(QFile::exists(QStringLiteral(TALVEN_PACKAGING_DIR "/") + id +
                                  QStringLiteral(".metainfo.xml")));
        EXPECT_TRUE(QFile::exists(QStringLiteral(TALVEN_PACKAGING_DIR "/icons/") +
                                  QString::fromLatin1(p.name) + QStringLiteral(".svg")));
    }
}

} // namespace
