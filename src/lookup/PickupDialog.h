#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class TPickupDialog;
}

namespace vintrak {

class TYarvDM;

// Pick one item of a list: the drop-down `dxPickEdit1` takes only its own items (typing
// selects a matching one) and starts with none chosen. "ตกลง" (also Enter) accepts,
// "ยกเลิก" cancels.
class TPickupDialog : public QDialog {
    Q_OBJECT
public:
    explicit TPickupDialog(QWidget *parent = nullptr);
    ~TPickupDialog() override;

    void setItems(const QStringList &items);
    QString chosenText() const; // empty while nothing is chosen

private:
    std::unique_ptr<Ui::TPickupDialog> m_ui;
};

// Shows the pick dialog centred on `mainWindow`; the chosen item after "ตกลง", an empty text
// when nothing was chosen or the dialog was cancelled.
QString pickFromList(QWidget *mainWindow, const QStringList &items);

// pickFromList over SQLToStringList(sql); a refused or failing statement raises DataError
// before any dialog opens.
QString PickFromSQLList(TYarvDM &dm, QWidget *mainWindow, const QString &sql);

} // namespace vintrak
