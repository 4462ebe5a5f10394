/*
 * A frameless window that stays on top, never takes focus and names a printer. The constructor
 * builds the designed form, fixes its size, centres it on the primary screen and shows it. Each
 * paint fills the body, draws the balloon outline and masks the window to the balloon region, all
 * from the current size and the fixed tail position.
 */
#include "reports/PrintStatusForm.h"

#include "reports/BalloonOutline.h"
#include "ui_PrintStatusForm.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

// Resources of a static library are registered only on request.
static void initPrintStatusResources()
{
    Q_INIT_RESOURCE(PrintStatusForm);
}

namespace vintrak {

TPrintStatusForm::TPrintStatusForm(QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , ui(std::make_unique<Ui::TPrintStatusForm>())
{
    initPrintStatusResources();
    ui->setupUi(this);
    // The outline and mask are worked out from size() on every paint, so a fixed size keeps them
    // the same from one paint to the next.
    setFixedSize(size());
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without a primary screen the window keeps its default position.
    if (const QScreen *desktop = QGuiApplication::primaryScreen()) {
        QRect placed = geometry();
        placed.moveCenter(desktop->geometry().center());
        move(placed.topLeft());
    }
    show();
}

TPrintStatusForm::~TPrintStatusForm() = default;

void TPrintStatusForm::setPrinterName(const QString &name)
{
    ui->fcprinterlabel->setText(name);
}

void TPrintStatusForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBodyColor);
    painter.setPen(QPen(kFrameColor, 0));
    painter.drawPolyline(balloonOutline(size(), kTailX));

    const QRegion region = balloonRegion(size(), kTailX);
    // Comparing first means repaints at an unchanged size leave the existing mask alone.
    if (mask() != region)
        setMask(region);
}

} // namespace vintrak
