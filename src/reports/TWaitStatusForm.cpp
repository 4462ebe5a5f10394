/*
 * Draws the wait window: a frameless box that stays on top, holding a turning ring of ten dots and
 * a bold blue "Loading...." label. The ring's timer runs only while the picture is shown; each
 * tick advances one step and repaints. Every time the window is shown it is centred again on the
 * primary screen's available area. Its own paint fills the background and draws a 3-pixel frame.
 */
#include "reports/TWaitStatusForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace vintrak {

namespace {

    // A ring of dots, one of them dark, that turns while it is shown.
    class TurningPicture final : public QWidget {
    public:
        explicit TurningPicture(QWidget *parent)
            : QWidget(parent)
        {
            setObjectName(QStringLiteral("Image1"));
            setFixedSize(60, 60);
            m_timer.setInterval(100);
            connect(&m_timer, &QTimer::timeout, this, [this] {
                // m_step cycles from 0 to 9; the dot at index m_step is the newest one and is
                // drawn darkest.
                m_step = (m_step + 1) % kDots;
                update();
            });
        }

    protected:
        void showEvent(QShowEvent *) override { m_timer.start(); }
        void hideEvent(QHideEvent *) override { m_timer.stop(); }
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(width() / 2.0, height() / 2.0);
            for (int dot = 0; dot < kDots; ++dot) {
                // Age counts how many steps ago a dot was lit. With m_step 2, dot 2 has age 0 and
                // dot 3 has age (2-3+10)%10 = 9. Alpha drops by 200/10 = 20 per step of age, from
                // 255 at age 0 down to 75 at age 9.
                const int age = (m_step - dot + kDots) % kDots;
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(0, 0, 255, 255 - age * 200 / kDots));
                // Every dot is drawn at the same point, 21 pixels above the centre, and the
                // painter then turns 36 degrees, which spreads the ten dots around the ring.
                painter.drawEllipse(QPointF(0, -21), 5, 5);
                painter.rotate(360.0 / kDots);
            }
        }

    private:
        static constexpr int kDots = 10;
        QTimer m_timer;
        int m_step = 0;
    };

} // namespace

TWaitStatusForm::TWaitStatusForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("WaitStatusForm"));
    setFixedSize(197, 77);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(new TurningPicture(this));
    auto *text = new QLabel(QStringLiteral("Loading...."), this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    layout->addWidget(text, 1);
}

void TWaitStatusForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centring runs on every show, not just the first, so each reappearance of the window is
    // centred again.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TWaitStatusForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(QPen(palette().windowText(), 3));
    // The rect is pulled inward so the 3-pixel pen stays inside the widget's bounds.
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

} // namespace vintrak
