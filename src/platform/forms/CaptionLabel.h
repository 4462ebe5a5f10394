#pragma once

#include <QLabel>

namespace vintrak::platform::forms {

// A label that shows its caption without the accelerator marks ("&Name" shows "Name",
// "&&" shows "&") and, while it sizes itself, fits its caption whenever it is shown or the
// caption or font changes; a right-justified one keeps its right edge.
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    explicit CaptionLabel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitCaption();

    QString m_caption;
    bool m_autoSize = true;
};

// The text a caption shows: single '&' marks dropped, "&&" as '&'.
QString withoutAccelerators(const QString &caption);

} // namespace vintrak::platform::forms
