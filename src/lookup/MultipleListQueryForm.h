#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TMultipleListQueryForm;
}

namespace vintrak {

// Tick any number of items of `ListBox`. Its one button "ตกลง" only closes the dialog: the
// caller reads the ticks however it was closed.
class TMultipleListQueryForm : public QDialog {
    Q_OBJECT
public:
    explicit TMultipleListQueryForm(QWidget *parent = nullptr);
    ~TMultipleListQueryForm() override;

    void setItems(const QStringList &items); // each unticked
    QStringList tickedItems() const; // in list order

private:
    std::unique_ptr<Ui::TMultipleListQueryForm> m_ui;
};

// Shows the dialog in the middle of the screen; the items ticked when it closed.
QStringList chooseFromMultipleList(const QStringList &items);

} // namespace vintrak
