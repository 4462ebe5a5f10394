#pragma once

#include "platform/dataset/ClientDataset.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TVNSelectForm;
}

namespace vintrak {

class TYarvDM;

namespace platform::datawidgets {
    class DatasetGridView;
}

// The visit chooser: lists every outpatient visit of one patient and lets the user pick
// one, by default only a visit of today. The opener sets fHN_, shows the window modally and
// reads fVN_ or the current row of Vcds; the result is Accepted only after "OK" passed the
// day rule. An empty fVN_ means no choice.
class TVNSelectForm : public QDialog {
    Q_OBJECT
public:
    explicit TVNSelectForm(TYarvDM &dm, QWidget *parent = nullptr);
    ~TVNSelectForm() override;

    QString fHN_; // in: whose visits are listed
    QDateTime fdate; // in: set by the postpartum record; the window does not use it
    QString fVN_; // out: the chosen visit number after OK
    // Out: the listed visits; after closing, its current row is the row that had the focus.
    platform::dataset::ClientDataset Vcds;

    platform::datawidgets::DatasetGridView *visitGrid() const { return m_grid; }

    // Cancel and every other way of closing: no choice.
    void reject() override;
    void done(int result) override; // ends the opening: the next one reads the list again

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadVisits();
    void confirm();
    QDate today() const;

    TYarvDM &m_dm;
    std::unique_ptr<Ui::TVNSelectForm> m_ui;
    platform::datawidgets::DatasetGridView *m_grid = nullptr;
    bool m_opened = false; // shown, and not closed since
};

} // namespace vintrak
