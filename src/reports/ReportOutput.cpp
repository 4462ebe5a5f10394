#include "reports/ReportOutput.h"

#include "platform/reportdevices/PreviewDialog.h"
#include "platform/reportdevices/PrinterDevice.h"
#include "reports/PrintStatusForm.h"

#include <QApplication>

namespace vintrak {

ScreenReportOutput::ScreenReportOutput() = default;

ScreenReportOutput::~ScreenReportOutput()
{
    closePrintStatus();
}

void ScreenReportOutput::preview(
    const platform::report::Document &document, const std::function<bool()> &mayPrint)
{
    platform::reportdevices::PreviewDialog dialog(document, QApplication::activeWindow());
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
    closePrintStatus();
    const platform::reportdevices::QtPrinterList printers;
    m_popup = new TPrintStatusForm; // shows itself
    m_popup->setPrinterName(platform::reportdevices::choosePrinter(
        printerName, printers.printerNames(), printers.defaultPrinterName()));
}

void ScreenReportOutput::closePrintStatus()
{
    delete m_popup.data();
}

} // namespace vintrak
