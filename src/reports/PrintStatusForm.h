#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

namespace Ui {
class TPrintStatusForm;
}

namespace vintrak {

// The borderless balloon that stays on top while a template is prepared and printed on a
// printer, naming that printer. It shows itself, centred on the desktop, when created; it
// takes no input. The runner creates one per printing attempt and deletes it afterwards.
class TPrintStatusForm : public QWidget {
    Q_OBJECT
public:
    static constexpr QColor kBodyColor { 255, 255, 206 };
    static constexpr QColor kFrameColor { 0, 0, 0 };
    // Where the tail points, below the printer picture.
    static constexpr int kTailX = 48;

    explicit TPrintStatusForm(QWidget *parent = nullptr);
    ~TPrintStatusForm() override;

    // The printer the runner actually prints on (after its fallback to the default).
    void setPrinterName(const QString &name);

protected:
    // Paints only: the region is set from the current size, no event is processed here.
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<Ui::TPrintStatusForm> ui;
};

} // namespace vintrak
