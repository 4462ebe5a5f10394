// The print status popup offscreen: placement, texts, painting and region.
#include "reports/BalloonOutline.h"
#include "reports/PrintStatusForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace vintrak;

namespace {

TEST(PrintStatusForm, ShowsItselfCentredOnTopWithoutBorder)
{
    // The form is visible right after construction with no show call, and its centre must match
    // the primary screen's centre.
    TPrintStatusForm form;
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.size(), QSize(443, 241));
    EXPECT_EQ(form.geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
}

TEST(PrintStatusForm, NamesThePrinterInUse)
{
    TPrintStatusForm form;
    auto *image = form.findChild<QLabel *>("Image1");
    auto *title = form.findChild<QLabel *>("fcLabel1");
    auto *printer = form.findChild<QLabel *>("fcprinterlabel");
    // Children are found by object name, so renaming them in the form breaks these lookups; the
    // assert stops the test before any null is used.
    ASSERT_TRUE(image && title && printer);
    EXPECT_EQ(image->geometry(), QRect(27, 54, 42, 35));
    EXPECT_FALSE(image->pixmap().isNull());
    EXPECT_EQ(title->text(), QStringLiteral("กำลังเตรียมการพิมพ์ กรุณารอ"));
    EXPECT_EQ(title->pos(), QPoint(88, 72));
    EXPECT_EQ(printer->geometry(), QRect(56, 120, 273, 41));
    // The printer label reads "-" until setPrinterName replaces it.
    EXPECT_EQ(printer->text(), "-");
    form.setPrinterName(QStringLiteral("ward-laser"));
    EXPECT_EQ(printer->text(), "ward-laser");
}

TEST(PrintStatusForm, PaintsTheBalloonAndSetsItsRegionEachTime)
{
    TPrintStatusForm form;
    // grab() paints the form into an image, and painting is what sets the mask, so the mask is
    // compared only after this call.
    const QImage painted = form.grab().toImage();
    const QRegion expected = balloonRegion(form.size(), TPrintStatusForm::kTailX);
    EXPECT_EQ(form.mask(), expected);
    // A point near the top middle of the body must show the body colour.
    EXPECT_EQ(painted.pixelColor(221, 30), TPrintStatusForm::kBodyColor);
    // The region leaves out the tail's left side, so only the visible outline is checked.
    for (const QPoint &point : balloonOutline(form.size(), TPrintStatusForm::kTailX)) {
        // Outline points outside the region are not painted on screen, so only those inside it are
        // checked against the frame colour.
        if (expected.contains(point)) {
            EXPECT_EQ(painted.pixelColor(point), TPrintStatusForm::kFrameColor)
                << point.x() << "," << point.y();
        }
    }

    // Clearing the mask and grabbing again must restore the same region, which shows the mask is
    // set on every paint and not once at construction.
    form.clearMask();
    form.grab();
    EXPECT_EQ(form.mask(), expected);
}

TEST(PrintStatusForm, ClickLeavesItOpen)
{
    TPrintStatusForm form;
    // A left click inside the body must leave the popup shown.
    QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(221, 120));
    EXPECT_TRUE(form.isVisible());
}

} // namespace
