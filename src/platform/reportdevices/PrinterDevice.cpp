/*
 * Prints a document on a workstation printer. choosePrinter picks a queue from those QPrinterInfo
 * lists, refusalOf asks lpstat whether that queue takes jobs now, and printDocument then draws
 * every page through a PageRenderer at the printer's own resolution. Each failing step throws
 * ReportError before any later step runs, so a printer found refusing jobs is sent none.
 */
#include "platform/reportdevices/PrinterDevice.h"

#include "platform/report/ReportError.h"
#include "platform/reportdevices/PageLayout.h"
#include "platform/reportdevices/PageRenderer.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>

#include <algorithm>
#include <optional>

namespace vintrak::platform::reportdevices {

QStringList QtPrinterList::printerNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrinterList::defaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

namespace {

    // Why the printing system refuses jobs for the queue now, or nothing when it takes them (or
    // cannot be asked). A queue that refuses them ("not accepting jobs") is still among the
    // printers, and the print module hands it the job without a word of its refusal.
    std::optional<QString> refusalOf(const QString &queue)
    {
        QProcess lpstat;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LC_ALL=C keeps lpstat's answer in English, the only form the "not accepting" test below
        // recognises.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        lpstat.setProcessEnvironment(environment);
        lpstat.start(QStringLiteral("lpstat"), { QStringLiteral("-a"), queue });
        // An lpstat that cannot start, runs past ten seconds or exits with an error counts as no
        // refusal, so printing goes on.
        if (!lpstat.waitForFinished(10000) || lpstat.exitStatus() != QProcess::NormalExit
            || lpstat.exitCode() != 0)
            return std::nullopt;
        const QString answer = QString::fromLocal8Bit(lpstat.readAllStandardOutput());
        if (!answer.startsWith(queue + QStringLiteral(" not accepting")))
            return std::nullopt;
        // The first line only states the refusal; the text after it, trimmed, is the reason given,
        // and it may be empty.
        return answer.section(u'\n', 1).trimmed();
    }

} // namespace

QString choosePrinter(const QString &requested, const QStringList &installed, const QString &defaultPrinter)
{
    if (installed.isEmpty())
        return {};
    // The printing system knows its queues without regard to case.
    const QString trimmed = requested.trimmed();
    // Installed {"Ward-A", "Lab"} with requested "ward-a" gives "Ward-A", the installed spelling.
    const auto named = std::find_if(installed.begin(), installed.end(),
        [&](const QString &name) { return name.compare(requested, Qt::CaseInsensitive) == 0; });
    // A name of only blanks, or one that is not installed, falls through to the default.
    if (!trimmed.isEmpty() && named != installed.end())
        return *named;
    // A default printer that is not among the installed ones is passed over for the first
    // installed one.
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
    if (const std::optional<QString> refusal = refusalOf(name))
        throw report::ReportError(
            QStringLiteral("The printer %1 does not accept print jobs now%2")
                .arg(name, refusal->isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + *refusal));
    QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    // Full-page mode puts the painter's origin at the paper's corner, which the renderer measures
    // from.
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
    // end() tells whether the job was handed over to the printing system.
    if (!painter.end())
        throw report::ReportError(QStringLiteral("The printer %1 did not take the print job.").arg(name));
    return name;
}

} // namespace vintrak::platform::reportdevices
