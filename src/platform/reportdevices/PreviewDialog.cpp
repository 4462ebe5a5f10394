/*
 * Shows a report's pages one at a time in a modal dialog and sends them to a printer or a PDF
 * file. The dialog keeps its own copy of the document. Page buttons and the zoom box go through
 * showPage and setZoom, which store the page or zoom and call refresh. refresh redraws the current
 * page with renderPage at 96 dots per inch times the zoom. Print draws every page through a
 * PageRenderer as the other devices do, and the two ask functions decide what the user is asked
 * before printing or saving.
 */
#include "platform/reportdevices/PreviewDialog.h"

#include "platform/report/ReportError.h"
#include "platform/reportdevices/PageLayout.h"
#include "platform/reportdevices/PageRenderer.h"
#include "platform/reportdevices/PdfDevice.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vintrak::platform::reportdevices {

namespace {
    constexpr double kScreenDotsPerInch = 96;
    constexpr double kZooms[] = { 0.5, 0.75, 1.0, 1.5, 2.0 };
} // namespace

QString pageCaption(int pageIndex, int pageCount)
{
    // Page index 1 of 3 gives "2 / 3"; a document without pages gives "0 / 0" rather than "1 / 0".
    return QStringLiteral("%1 / %2").arg(pageCount == 0 ? 0 : pageIndex + 1).arg(pageCount);
}

PreviewDialog::PreviewDialog(report::Document document, QWidget *parent)
    : QDialog(parent)
    , m_document(std::move(document))
{
    setWindowTitle(m_document.title.isEmpty() ? QStringLiteral("Preview") : m_document.title);
    setModal(true);
    resize(900, 700); // within the work area of a 1366 by 768 ward screen

    const auto button = [this](const QString &text, const QString &name) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(name);
        return b;
    };
    m_first = button(QStringLiteral("|<"), QStringLiteral("firstPage"));
    m_previous = button(QStringLiteral("<"), QStringLiteral("previousPage"));
    m_next = button(QStringLiteral(">"), QStringLiteral("nextPage"));
    m_last = button(QStringLiteral(">|"), QStringLiteral("lastPage"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("pageCaption"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoom"));
    for (double zoom : kZooms)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(zoom * 100)), zoom);
    // Index 2 is the 1.0 entry, which matches m_zoom's initial value; the zoom signal is connected
    // only below, so this choice does not call setZoom.
    m_zoomBox->setCurrentIndex(2);
    auto *printButton = new QPushButton(QStringLiteral("Print"), this);
    printButton->setObjectName(QStringLiteral("print"));
    auto *pdfButton = new QPushButton(QStringLiteral("PDF"), this);
    pdfButton->setObjectName(QStringLiteral("pdf"));
    auto *closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("close"));

    auto *bar = new QHBoxLayout;
    for (QWidget *w :
        std::initializer_list<QWidget *> { m_first, m_previous, m_caption, m_next, m_last, m_zoomBox })
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(printButton);
    bar->addWidget(pdfButton);
    bar->addWidget(closeButton);

    // It has no parent here because setWidget gives the scroll area ownership of the label.
    m_image = new QLabel;
    m_image->setObjectName(QStringLiteral("pageImage"));
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_image);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll);

    connect(m_first, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(m_previous, &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    // With no pages this asks for page -1, which showPage clamps to 0.
    connect(m_last, &QToolButton::clicked, this, [this] { showPage(int(m_document.pages.size()) - 1); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this,
        [this](int index) { setZoom(m_zoomBox->itemData(index).toDouble()); });
    connect(printButton, &QPushButton::clicked, this, &PreviewDialog::print);
    connect(pdfButton, &QPushButton::clicked, this, &PreviewDialog::savePdf);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    // Both questions are plain members set before the first refresh, so code holding the dialog
    // may replace them afterwards and answer without a user.
    askPrinter
        = [this](QPrinter &printer) { return QPrintDialog(&printer, this).exec() == QDialog::Accepted; };
    askPdfFile = [this] {
        return QFileDialog::getSaveFileName(
            this, QStringLiteral("PDF"), QString(), QStringLiteral("PDF (*.pdf)"));
    };
    refresh();
}

void PreviewDialog::showPage(int index)
{
    const int count = int(m_document.pages.size());
    // Out-of-range indexes are clamped, not refused: with 3 pages, 5 becomes 2 and -1 becomes 0;
    // with no pages every index becomes 0.
    m_page = std::clamp(index, 0, std::max(0, count - 1));
    refresh();
}

void PreviewDialog::setZoom(double zoom)
{
    m_zoom = zoom;
    refresh();
}

void PreviewDialog::refresh()
{
    const int count = int(m_document.pages.size());
    m_caption->setText(pageCaption(m_page, count));
    // First and previous need a page before this one, and next and last need one after it; with
    // one page or none, all four are off.
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
    if (count == 0) {
        m_image->clear();
        return;
    }
    // The page is rendered anew on every refresh; at 150% zoom it is drawn at 144 dots per inch.
    m_image->setPixmap(QPixmap::fromImage(renderPage(m_document, m_page, kScreenDotsPerInch * m_zoom)));
    // adjustSize resizes the label to the new image, so the scroll area's bars follow it.
    m_image->adjustSize();
}

// Errors stay in the dialog: the user sees them and goes on previewing.
void PreviewDialog::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // Full-page mode puts the painter's origin at the paper's corner, which the renderer measures
    // from; the layout is set before askPrinter, so the dialog starts from the report's paper.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(m_document.page));
    printer.setDocName(m_document.title);
    // A false answer means the user cancelled, and nothing is printed.
    if (!askPrinter(printer))
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("The printer cannot start the print job."));
        return;
    }
    // The resolution is read after the dialog, because the user may have chosen another printer
    // there.
    PageRenderer renderer(printer.resolution());
    for (size_t i = 0; i < m_document.pages.size(); ++i) {
        if (i > 0)
            printer.newPage();
        renderer.draw(painter, m_document.pages[i]);
    }
    painter.end();
}

void PreviewDialog::savePdf()
{
    const QString path = askPdfFile();
    // The file dialog gives an empty path when the user cancels.
    if (path.isEmpty())
        return;
    try {
        // A failed write shows the ReportError's message and leaves the dialog open for more
        // previewing.
        writePdf(m_document, path);
    } catch (const report::ReportError &error) {
        QMessageBox::warning(this, windowTitle(), error.message());
    }
}

} // namespace vintrak::platform::reportdevices
