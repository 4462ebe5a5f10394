/*
 * Sends a document's pages to files. writePdf draws every page through one PageRenderer onto a PDF
 * writer set to the document's paper and to kDeviceDotsPerInch. writePngPages saves each page that
 * renderPage makes as its own numbered PNG file. Both throw ReportError for a file they cannot
 * write.
 */
#include "platform/reportdevices/PdfDevice.h"

#include "platform/report/ReportError.h"
#include "platform/reportdevices/PageLayout.h"
#include "platform/reportdevices/PageRenderer.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

namespace vintrak::platform::reportdevices {

void writePdf(const report::Document &document, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(kDeviceDotsPerInch);
    writer.setPageLayout(pageLayoutOf(document.page));
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("Vintrak"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw report::ReportError(QStringLiteral("The PDF file %1 cannot be written.").arg(path));
    PageRenderer renderer(kDeviceDotsPerInch);
    for (size_t i = 0; i < document.pages.size(); ++i) {
        // The writer already holds the first page, so only later pages need a new one first.
        if (i > 0)
            writer.newPage();
        renderer.draw(painter, document.pages[i]);
    }
    if (!painter.end())
        throw report::ReportError(QStringLiteral("The PDF file %1 cannot be written.").arg(path));
}

QStringList writePngPages(const report::Document &document, const QString &path, int dotsPerInch)
{
    const QFileInfo info(path);
    // "/tmp/out.png" gives the stem "/tmp/out", so the files are "/tmp/out-1.png" onward;
    // completeBaseName keeps inner dots, so "a.b.png" gives "a.b-1.png".
    const QString stem = info.path() + QChar('/') + info.completeBaseName();
    QStringList files;
    for (size_t i = 0; i < document.pages.size(); ++i) {
        const QString file = QStringLiteral("%1-%2.png").arg(stem).arg(i + 1);
        // Pages written before a failing one stay on disk.
        if (!renderPage(document, int(i), dotsPerInch).save(file, "PNG"))
            throw report::ReportError(QStringLiteral("The PNG file %1 cannot be written.").arg(file));
        files.append(file);
    }
    return files;
}

} // namespace vintrak::platform::reportdevices
