#include "platform/forms/CaptionLabel.h"

#include "platform/forms/ControlLayout.h"

#include <QEvent>

namespace vintrak::platform::forms {

QString withoutAccelerators(const QString &caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                ++i;
            else
                continue;
        }
        text += caption[i];
    }
    return text;
}

CaptionLabel::CaptionLabel(QWidget *parent)
    : QLabel(parent)
{
}

void CaptionLabel::setCaption(const QString &caption)
{
    m_caption = caption;
    setText(withoutAccelerators(caption));
    if (isVisible())
        fitCaption();
}

void CaptionLabel::setAutoSize(bool on)
{
    m_autoSize = on;
    if (isVisible())
        fitCaption();
}

void CaptionLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    fitCaption();
}

void CaptionLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && isVisible())
        fitCaption();
}

void CaptionLabel::fitCaption()
{
    const ControlLayout *layout = ControlLayout::of(this);
    if (!m_autoSize || wordWrap() || (layout && layout->align(this) != Align::None))
        return;
    const QSize fitted = sizeHint();
    QRect r = geometry();
    if (alignment() & Qt::AlignRight)
        r.setLeft(r.right() + 1 - fitted.width());
    else
        r.setWidth(fitted.width());
    r.setHeight(fitted.height());
    setGeometry(r);
}

} // namespace vintrak::platform::forms
