// The picture in files of each format and on the clipboard. GIF and EMF come from our own
// writers, so an independent reader (Pillow, through Python) checks them as well as Qt's.
#include "chart_support.h"
#include "platform/chart/picture_file.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace charttest;

namespace {

// A Python with Pillow, or nothing.
QString pillowPython() {
    // The fixed path is tried before the python3 that PATH finds, and the first that can import
    // PIL is taken. With none the result is an empty string, on which the caller skips its test
    // instead of failing it.
    for (const QString& candidate :
         {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(candidate, {QStringLiteral("-c"), QStringLiteral("import PIL")});
        // waitForFinished() is false for a program that never started as well as for one still
        // busy after 20 seconds, so a missing interpreter needs no check of its own. The exit
        // status is asked first because an exit code means nothing after a crash.
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return candidate;
    }
    return {};
}

// The arguments reach the script as sys.argv[1] onwards. Trouble comes back as text too, either
// the word "timeout" or Python's traceback, so a test that compares the result shows the cause in
// its failure message.
QString runPython(const QString& python, const char* script, const QStringList& args) {
    QProcess p;
    p.start(python, QStringList{QStringLiteral("-c"), QString::fromLatin1(script)} + args);
    if (!p.waitForFinished(60000))
        return QStringLiteral("timeout");
    // Standard error is joined on so that a traceback is not lost; trimming takes off the newline
    // print() adds, which lets callers compare with a plain literal.
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

// Largest and mean difference of the colour channels, as Pillow reads the two files.
const char* compareScript = R"(
import sys
from PIL import Image
a = Image.open(sys.argv[1]); a.load()
fmt = a.format
a = a.convert('RGB'); b = Image.open(sys.argv[2]).convert('RGB')
if a.size != b.size:
    print('size', a.size, b.size); sys.exit()
pa, pb = a.tobytes(), b.tobytes()
if pa == pb:
    print(fmt, 0, 0.0); sys.exit()
d = [abs(x - y) for x, y in zip(pa, pb)]
print(fmt, max(d), round(sum(d) / len(d), 3))
)";

// Walks the metafile's records and decodes its bitmap with Pillow's BMP reader.
const char* emfScript = R"(
import sys, struct, io
from PIL import Image
emf, png = sys.argv[1], sys.argv[2]
im = Image.open(emf)
data = open(emf, 'rb').read()
pos, types, bitmap = 0, [], None
while pos + 8 <= len(data):
    t, size = struct.unpack_from('<II', data, pos)
    types.append(t)
    if t == 81:
        off_bmi, cb_bmi, off_bits, cb_bits = struct.unpack_from('<IIII', data, pos + 48)
        bmi = data[pos + off_bmi:pos + off_bmi + cb_bmi]
        bits = data[pos + off_bits:pos + off_bits + cb_bits]
        head = b'BM' + struct.pack('<IHHI', 14 + len(bmi) + len(bits), 0, 0, 14 + len(bmi))
        bitmap = Image.open(io.BytesIO(head + bmi + bits)).convert('RGB')
    if size < 8: break
    pos += size
ref = Image.open(png).convert('RGB')
n_bytes, n_records = struct.unpack_from('<II', data, 48)
print(im.format, *im.info['wmf_bbox'], *types, pos == len(data) == n_bytes,
      n_records == len(types), bitmap is not None and bitmap.tobytes() == ref.tobytes())
)";

QImage sampleChart(QSize size = QSize(320, 240)) {
    auto s = flat(chart::Kind::MultipleBars);
    s.brush = chart::BrushType::Gradient; // many colours, to make the GIF choose
    s.depth = 20;
    return draw(s, rows({{70, 40}, {55, 20}, {30, 65}}), size).image;
}

// A picture of exactly `colours` colours, in blocks and scattered so that the GIF's string
// table fills up and starts again more than once.
QImage fewColours(int colours, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on every run, so a failure can be repeated.
    QRandomGenerator random(42);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // The upper half is blocks of 7 by 5 pixels whose index grows by one from block to
            // block, the lower half a random index for each pixel. With 200 colours the pixel (14,
            // 10) gets 14/7 + 10/5 = 4.
            const int i = (y < size.height() / 2) ? ((x / 7 + y / 5) % colours)
                                                  : static_cast<int>(random.bounded(colours));
            // Blue is the index itself, which keeps up to 256 colours distinct: index 4 gives
            // (148, 108, 4). Index 256 would come out as the colour of index 0, so `colours` must
            // not go above 256.
            img.setPixel(x, y, qRgb(i * 37 % 256, i * 91 % 256, i));
        }
    return img;
}

// Sums the differences of red, green and blue over all pixels and divides by the number of
// channels; alpha is left out. One channel off by 12 in a picture of 2 by 1 gives 12 / 6 = 2. The
// loops follow the size of `a`, so callers assert equal, non-empty sizes first: a smaller `b`
// would be read outside its bounds.
double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

} // namespace

TEST(chart_picture_file, EachFormatIsWrittenAsItsExtensionSaysAndReadsBack) {
    QTemporaryDir dir;
    const QImage picture = sampleChart();
    // BMP, PNG and TIFF have to come back exactly. JPEG loses detail in its compression and a GIF
    // colour table holds at most 256 colours, hence the margins for these two. The upper-case name
    // checks that the case of the extension does not matter.
    const struct {
        const char* name;
        const char* qtFormat;
        double tolerance; // mean channel difference allowed
    } cases[] = {{"chart.bmp", "bmp", 0},  {"chart.png", "png", 0}, {"chart.tif", "tiff", 0},
                 {"chart.jpg", "jpeg", 4}, {"chart.gif", "gif", 3}, {"CHART.PNG", "png", 0}};
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QString error;
        ASSERT_TRUE(chart::writePicture(picture, path, &error))
            << c.name << ": " << error.toStdString();
        QImageReader reader(path);
        // Makes the reader go by the bytes and ignore the extension, so that format() tells what
        // was really written under this name.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(c.qtFormat)) << c.name;
        // A failed read gives a null image, which stays null through the conversion and is stopped
        // by the size assertion before any pixels are compared.
        const QImage back = reader.read().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(back.size(), picture.size()) << c.name;
        EXPECT_LE(meanDifference(back, picture), c.tolerance) << c.name;
    }
    // A later picture replaces the file.
    const QString path = dir.filePath(QStringLiteral("chart.png"));
    // The new picture has another size than the 320 by 240 one already there, so an old file left
    // in place would be noticed.
    ASSERT_TRUE(chart::writePicture(sampleChart(QSize(200, 100)), path));
    EXPECT_EQ(QImage(path).size(), QSize(200, 100));
}

// Every refusal is one Polish message naming the file, and nothing is written anywhere: not
// the file, not what a link points at (a dangling link must not create its target).
TEST(chart_picture_file, RefusalsNameTheFileInPolishAndWriteNothing) {
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    {
        // The inner block closes the file, so its text is on disk before the first refusal is
        // tried.
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's text");
    }
    ASSERT_TRUE(QFile::link(victim, dir.filePath(QStringLiteral("link.png"))));
    // created.png is never made by the test, so the link points at nothing; a writer that opened
    // the link's path would create the target, which is looked for at the end.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("created.png")),
                            dir.filePath(QStringLiteral("dangling.png"))));
    // Opening a FIFO for writing waits until somebody reads from it, so the refusal has to come
    // before any plain open or the test would hang here.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo.png"))).constData(), 0600),
              0);
    // The link, FIFO and folder names all end in .png, so the extension is acceptable and only the
    // kind of the target can be the reason for refusing.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
    const struct {
        const char* name;
        QImage picture;
        const char* reason;
    } cases[] = {
        {"chart.xyz", sampleChart(),
         "nieznany rodzaj obrazu „.xyz” (znane: bmp, jpg, gif, png, "
         "tif, emf)"},
        {"chart", sampleChart(), "nazwa nie ma rozszerzenia rodzaju obrazu"},
        {"chart.png.txt", sampleChart(), "nieznany rodzaj obrazu „.txt”"},
        {"empty.png", QImage(), "nie ma obrazu do zapisania"},
        {"missing/chart.png", sampleChart(), "nie ma takiego pliku ani folderu"},
        {"link.png", sampleChart(), "to jest dowiązanie do innego pliku"},
        {"dangling.png", sampleChart(), "to jest dowiązanie do innego pliku"},
        {"fifo.png", sampleChart(), "to nie jest zwykły plik"},
        {"folder.png", sampleChart(), "to jest folder, nie plik"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        QString error;
        EXPECT_FALSE(chart::writePicture(c.picture, path, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Nie można zapisać pliku %1: ").arg(path)))
            << error.toStdString();
        // The reason is looked for as a part of the message, since some cases give only its
        // beginning. The case chart.png.txt shows that the last extension counts.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("the user's text"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("created.png"))));
    // Nothing new beside them, no temporary file either.
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name),
              (QStringList{"dangling.png", "fifo.png", "folder.png", "link.png", "victim.txt"}));
}

TEST(chart_picture_file, GifKeepsEveryColourOfAPictureOfFewColours) {
    QTemporaryDir dir;
    // Two colours make a very small table, 256 fill the largest one, and 200 leave entries over
    // because GIF tables have power-of-two sizes.
    for (int colours : {2, 200, 256}) {
        // The lower half alone is 128000 scattered pixels, far more than the 4096 codes of a GIF
        // string table can cover, so the table has to be restarted within the picture.
        const QImage original = fewColours(colours, QSize(640, 400));
        const QString path = dir.filePath(QStringLiteral("few%1.gif").arg(colours));
        ASSERT_TRUE(chart::writePicture(original, path));
        const QImage back = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(back.size(), original.size());
        EXPECT_EQ(meanDifference(back, original), 0.0) << colours << " colours, read by Qt";
    }
}

TEST(chart_picture_file, AnIndependentReaderOpensOurGifAndEmf) {
    const QString python = pillowPython();
    if (python.isEmpty())
        GTEST_SKIP() << "no Python with Pillow (Debian: python3-pil) to read the files";
    QTemporaryDir dir;
    const QImage chartPicture = sampleChart(QSize(480, 300));
    const QString png = dir.filePath(QStringLiteral("chart.png"));
    // PNG is lossless, so this file stands for the original picture in the comparisons with the
    // GIF and the EMF below.
    ASSERT_TRUE(chart::writePicture(chartPicture, png));

    // GIF: exact for few colours, close for a chart of many.
    const QImage few = fewColours(256, QSize(800, 500));
    const QString fewGif = dir.filePath(QStringLiteral("few.gif"));
    const QString fewPng = dir.filePath(QStringLiteral("few.png"));
    ASSERT_TRUE(chart::writePicture(few, fewGif));
    ASSERT_TRUE(chart::writePicture(few, fewPng));
    // The script prints the format, the largest and the mean difference; "GIF 0 0.0" is what its
    // branch for identical bytes prints.
    EXPECT_EQ(runPython(python, compareScript, {fewGif, fewPng}), QStringLiteral("GIF 0 0.0"));
    const QString chartGif = dir.filePath(QStringLiteral("chart.gif"));
    ASSERT_TRUE(chart::writePicture(chartPicture, chartGif));
    const QStringList gif =
        runPython(python, compareScript, {chartGif, png}).split(QLatin1Char(' '));
    // Anything but three words is an error text, such as differing sizes, a timeout or a
    // traceback, and is shown whole.
    ASSERT_EQ(gif.size(), 3) << gif.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(gif[0], QStringLiteral("GIF"));
    // Only the mean is limited; the largest difference, gif[1], is left free because single pixels
    // may lie far from the nearest colour of the table.
    EXPECT_LE(gif[2].toDouble(), 3.0) << "mean difference";

    // EMF: the header Pillow reads, the records in order, and the bitmap pixel for pixel.
    const QString emf = dir.filePath(QStringLiteral("chart.emf"));
    ASSERT_TRUE(chart::writePicture(chartPicture, emf));
    // Pillow reports an EMF as WMF too. The bounds include their last pixel, so 480 by 300 ends at
    // 479 and 299. Then come the record types: header, bitmap, end of file. The three True say
    // that the walk ended exactly at the file's length and the header's byte count, that the
    // header's record count is right, and that the pixels equal the PNG's.
    EXPECT_EQ(runPython(python, emfScript, {emf, png}),
              QStringLiteral("WMF 0 0 479 299 1 81 14 True True True"));
}

TEST(chart_picture_file, TheClipboardHoldsThePicture) {
    const QImage picture = sampleChart();
    chart::copyToClipboard(picture);
    // The picture is read back through Qt's clipboard, which needs a running QGuiApplication. The
    // conversion brings whatever format it returns to the one the comparison expects.
    const QImage held = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(held.size(), picture.size());
    EXPECT_EQ(meanDifference(held, picture), 0.0);
}
