#pragma once

#include <QWidget>

namespace vintrak {

// The wait window: a small borderless box on top of the work with a turning picture and
// "Loading....". Made once by its first use (ActivateForm) and only hidden when closed.
class TWaitStatusForm final : public QWidget {
    Q_OBJECT
public:
    explicit TWaitStatusForm(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vintrak
