// A chart drawn with any painter (a printer, a PDF) is the renderer's own layout, scaled to
// the device: the same texts and shapes as the picture of the layout's size, finer pixels.
#include "chart_support.h"
#include "platform/chart/page.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <gtest/gtest.h>

using namespace charttest;
using chart::Kind;

namespace {

// Settings and size go in before redraw, so the texts, shapes and picture read later belong to
// this size. Each row has two values, matching the two series asked of flat.
chart::Chart chartOf(Kind kind, QSize size) {
    auto s = flat(kind, 2);
    s.depth = 20;
    s.subtitle = QStringLiteral("Wszystkie firmy/Wszystkie rodzaje/Wszyscy agenci");
    s.valuesOnShapes = true;
    chart::Chart c(7);
    c.setSettings(s);
    c.setSize(size);
    c.redraw(rows({{120, 45}, {80.5, 60}, {30, 95.25}, {10, 5}}));
    return c;
}

// Mean difference of the grey levels of two pictures of one size.
double meanDifference(const QImage& a, const QImage& b) {
    // Both pictures must have the same size, since the bounds come from the first alone. Absolute
    // differences keep lighter and darker pixels from cancelling out. For 400 x 300 pixels, a mean
    // of 6 is a sum of 720000.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (a.width() * a.height());
}

} // namespace

TEST(chart_page, PaintedAtAScaleItIsThePictureOfTheLayoutsSize) {
    for (const Kind kind : {Kind::MultipleBars, Kind::Doughnut, Kind::Line}) {
        SCOPED_TRACE(chart::kindCode(kind));
        const chart::Chart c = chartOf(kind, QSize(400, 300));
        for (const double scale : {1.0, 3.0}) {
            QImage device(static_cast<int>(400 * scale), static_cast<int>(300 * scale),
                          QImage::Format_RGB32);
            // A new QImage holds undefined pixels until it is filled.
            device.fill(Qt::white);
            QPainter painter(&device);
            // The target is given in device pixels: at scale 3 it is 1200 x 900, which divided by
            // the scale is the 400 x 300 layout again.
            const chart::Picture painted =
                c.paint(painter, QRectF(0, 0, device.width(), device.height()), scale);
            painter.end();
            ASSERT_EQ(painted.texts.size(), c.texts().size());
            for (size_t i = 0; i < painted.texts.size(); ++i) {
                EXPECT_EQ(painted.texts[i].text, c.texts()[i].text);
                // The rectangles come back in layout units, not device pixels, so they match the
                // chart's own at scale 3 too.
                EXPECT_EQ(painted.texts[i].rect, c.texts()[i].rect);
            }
            ASSERT_EQ(painted.shapes.size(), c.shapes().size());
            // Brought back to the layout's size to be compared pixel by pixel. The limit leaves
            // room for edges smoothed differently at the finer scale.
            const QImage back =
                device.scaled(400, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_LT(meanDifference(back, c.picture()), 6.0) << "at scale " << scale;
        }
    }
}

TEST(chart_page, APageIsLaidOutInNinetySixthsOfAnInchOverItsPaintArea) {
    // The chart's own 800 x 600 differs from the page on purpose: the page must get a layout of
    // its own.
    const chart::Chart c = chartOf(Kind::MultipleBars, QSize(800, 600));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    QPdfWriter writer(&buffer);
    // At 1200 dots an inch one layout unit is 12.5 device dots, so positions reported in dots
    // would far exceed the limits below.
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    QPainter painter(&writer);
    const chart::Picture page = chart::paintOnPage(painter, writer, c);
    // Ending the painter completes the PDF, whose bytes are checked last.
    painter.end();
    // 277 x 190 mm of paint area.
    const QSizeF layout(277 / 25.4 * 96, 190 / 25.4 * 96);
    ASSERT_FALSE(page.texts.empty());
    EXPECT_EQ(page.texts.front().text, QStringLiteral("Title"));
    // Starts as a null rectangle, which united ignores, so it grows to enclose just the texts. A
    // layout left 800 wide would fail the width check, which asks for more than about 837.5.
    QRectF all;
    for (const auto& t : page.texts) {
        EXPECT_GE(t.rect.left(), 0);
        EXPECT_GE(t.rect.top(), 0);
        EXPECT_LE(t.rect.right(), layout.width() + 1);
        EXPECT_LE(t.rect.bottom(), layout.height() + 1);
        all = all.united(t.rect);
    }
    // Spread over the page, not a screen-sized corner of it.
    EXPECT_GT(all.width(), layout.width() * 0.8);
    EXPECT_GT(all.height(), layout.height() * 0.8);
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
}
