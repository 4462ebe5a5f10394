/*
 * Handles the screen and printer side of report output. preview opens a modal preview whose
 * printing is gated by the caller's check, and print sends a document straight to a named printer.
 * showPrintStatus and closePrintStatus push and pop balloon windows that name the printer actually
 * chosen. The balloons form a stack that is closed most recent first, and the destructor closes
 * any still open.
 */
#include "reports/ReportOutput.h"

#include "platform/reportdevices/PreviewDialog.h"
#include "platform/reportdevices/PrinterDevice.h"
#include "reports/PrintStatusForm.h"

#include <QApplication>

namespace vintrak {

ScreenReportOutput::ScreenReportOutput() = default;

ScreenReportOutput::~ScreenReportOutput()
{
    // Balloons still open when the output is destroyed are deleted here, most recent first.
    while (!m_popups.empty())
        closePrintStatus();
}

void ScreenReportOutput::preview(
    const platform::report::Document &document, const std::function<bool()> &mayPrint)
{
    platform::reportdevices::PreviewDialog dialog(document, QApplication::activeWindow());
    // The preview's own printer question is wrapped so mayPrint runs first. If it answers false,
    // && stops there, the user is never asked and nothing prints.
    dialog.askPrinter = [mayPrint, askUser = dialog.askPrinter](
                            QPrinter &printer) { return mayPrint() && askUser(printer); };
    dialog.exec();
}

void ScreenReportOutput::print(const platform::report::Document &document, const QString &printerName)
{
    platform::reportdevices::printDocument(document, printerName);
}

void ScreenReportOutput::showPrintStatus(const QString &printerName)
{
    const platform::reportdevices::QtPrinterList printers;
    auto *popup = new TPrintStatusForm; // shows itself
    // choosePrinter gets the requested name, the installed names and the default, so the balloon
    // shows the printer actually used.
    popup->setPrinterName(platform::reportdevices::choosePrinter(
        printerName, printers.printerNames(), printers.defaultPrinterName()));
    m_popups.emplace_back(popup);
}

void ScreenReportOutput::closePrintStatus()
{
    if (m_popups.empty())
        return;
    // The most recently shown balloon is deleted first, so closes pair with shows in reverse
    // order. Closing when none is open does nothing.
    delete m_popups.back().data();
    m_popups.pop_back();
}

} // namespace vintrak
