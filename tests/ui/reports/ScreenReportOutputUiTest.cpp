// The program's report output offscreen: the popup names the printer in use, and the preview's
// Print asks the runner before it opens the print dialog.
#include "platform/reportdevices/PreviewDialog.h"
#include "platform/reportdevices/PrinterDevice.h"
#include "reports/PrintStatusForm.h"
#include "reports/ReportOutput.h"

#include <QApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vintrak;

namespace {

template <typename T> QList<T *> topLevel()
{
    QList<T *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Only visible top-level widgets of type T are collected, so a closed popup drops out of
        // the counts below.
        if (auto *w = qobject_cast<T *>(widget); w && w->isVisible())
            found << w;
    }
    return found;
}

TEST(ScreenReportOutput, ThePopupNamesThePrinterThePrintGoesTo)
{
    ScreenReportOutput output;
    output.showPrintStatus(QStringLiteral("no such printer"));
    ASSERT_EQ(topLevel<TPrintStatusForm>().size(), 1);
    const platform::reportdevices::QtPrinterList printers;
    // The expected label comes from the same choosePrinter rule, fed with the installed printers
    // and the default one, so the test holds whatever printers the machine has.
    const QString expected = platform::reportdevices::choosePrinter(
        QStringLiteral("no such printer"), printers.printerNames(), printers.defaultPrinterName());
    EXPECT_EQ(topLevel<TPrintStatusForm>()[0]->findChild<QLabel *>("fcprinterlabel")->text(), expected);
    // A print inside another has a popup of its own, and closing it leaves the outer one's.
    output.showPrintStatus(QStringLiteral("another"));
    // The inner print's popup is counted alongside the outer one, giving two.
    EXPECT_EQ(topLevel<TPrintStatusForm>().size(), 2);
    output.closePrintStatus();
    ASSERT_EQ(topLevel<TPrintStatusForm>().size(), 1);
    // After the inner popup closes, the outer popup still shows the printer it was opened with.
    EXPECT_EQ(topLevel<TPrintStatusForm>()[0]->findChild<QLabel *>("fcprinterlabel")->text(), expected);
    output.closePrintStatus();
    // This third close comes when no popup is open, and it must leave none and not fail.
    output.closePrintStatus();
    EXPECT_TRUE(topLevel<TPrintStatusForm>().isEmpty());
}

TEST(ScreenReportOutput, ThePreviewsPrintAsksFirst)
{
    ScreenReportOutput output;
    platform::report::Document document;
    document.pages.resize(1);
    int asked = 0;
    bool printDialogOpened = false;
    // preview() runs a modal dialog and blocks, so the clicks are queued with a zero timer that
    // fires inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto *preview
            = qobject_cast<platform::reportdevices::PreviewDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        for (QPushButton *button : preview->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Print"))
                button->click();
        }
        // This is checked right after the click; because the callback declines, no print dialog
        // may appear.
        printDialogOpened = !topLevel<QPrintDialog>().isEmpty();
        // Accepting closes the preview so that preview() returns.
        preview->accept();
    });
    // The callback counts how often it is asked and answers false, so the print is declined.
    output.preview(document, [&] {
        ++asked;
        return false;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(printDialogOpened);
}

} // namespace
