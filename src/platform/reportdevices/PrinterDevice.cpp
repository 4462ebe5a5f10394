#include "platform/reportdevices/PrinterDevice.h"

#include "platform/report/ReportError.h"
#include "platform/reportdevices/PageLayout.h"
#include "platform/reportdevices/PageRenderer.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace vintrak::platform::reportdevices {

QStringList QtPrinterList::printerNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrinterList::defaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

QString choosePrinter(const QString &requested, const QStringList &installed, const QString &defaultPrinter)
{
    if (installed.isEmpty())
        return {};
    const QString trimmed = requested.trimmed();
    if (!trimmed.isEmpty() && installed.contains(requested))
        return requested;
    if (!defaultPrinter.isEmpty() && installed.contains(defaultPrinter))
        return defaultPrinter;
    return installed.front();
}

QString printDocument(const report::Document &document, const QString &printerName)
{
    const QtPrinterList printers;
    const QString name = choosePrinter(printerName, printers.printerNames(), printers.defaultPrinterName());
    if (name.isEmpty())
        throw report::ReportError(QStringLiteral("No printer is installed on this computer."));
    QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(document.page));
    printer.setDocName(document.title.isEmpty() ? QStringLiteral("Report") : document.title);
    QPainter painter;
    if (!painter.begin(&printer))
        throw report::ReportError(QStringLiteral("The printer %1 cannot start the print job.").arg(name));
    PageRenderer renderer(printer.resolution());
    for (size_t i = 0; i < document.pages.size(); ++i) {
        if (i > 0)
            printer.newPage();
        renderer.draw(painter, document.pages[i]);
    }
    if (!painter.end())
        throw report::ReportError(QStringLiteral("The printer %1 did not take the print job.").arg(name));
    return name;
}

} // namespace vintrak::platform::reportdevices
