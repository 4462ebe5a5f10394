#pragma once

#include <QFrame>

namespace vintrak::platform::forms {

// A panel: a frame with raised or lowered bevels and a caption drawn inside it.
class CaptionPanel : public QFrame {
    Q_OBJECT
public:
    enum class Bevel { None, Lowered, Raised, Space }; // the streams' TBevelCut

    explicit CaptionPanel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    Qt::Alignment captionAlignment() const { return m_alignment; }
    void setCaptionAlignment(Qt::Alignment alignment);
    Bevel outerBevel() const { return m_outer; }
    void setOuterBevel(Bevel bevel);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    Bevel m_outer = Bevel::Raised;
};

} // namespace vintrak::platform::forms
