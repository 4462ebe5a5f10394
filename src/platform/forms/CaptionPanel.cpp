#include "platform/forms/CaptionPanel.h"

#include <QPainter>

namespace vintrak::platform::forms {

CaptionPanel::CaptionPanel(QWidget *parent)
    : QFrame(parent)
{
    setOuterBevel(Bevel::Raised);
}

void CaptionPanel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void CaptionPanel::setCaptionAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void CaptionPanel::setOuterBevel(Bevel bevel)
{
    m_outer = bevel;
    switch (bevel) {
    case Bevel::Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    case Bevel::Lowered:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    case Bevel::None:
    case Bevel::Space:
        setFrameStyle(QFrame::NoFrame);
        break;
    }
}

void CaptionPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter painter(this);
    painter.drawText(contentsRect().adjusted(2, 0, -2, 0), int(m_alignment), m_caption);
}

} // namespace vintrak::platform::forms
