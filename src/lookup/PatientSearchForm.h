#pragma once

#include "lookup/LookupServices.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/os/RepeatingTimer.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QLineEdit;

namespace Ui {
class TPatientSearchForm;
}

namespace vintrak {

namespace platform::datawidgets {
    class DatasetGridView;
}

// The patient finder: a small rounded popup that searches `patient` on every change of its
// text and returns the chosen patient's hn. Its openers are ShowPatientSearchFor and
// SelectPatientHN; after 60 seconds without a sign of use it closes with no choice.
class TPatientSearchForm : public QDialog {
    Q_OBJECT
public:
    explicit TPatientSearchForm(const LookupServices &services, QWidget *parent = nullptr);
    ~TPatientSearchForm() override;

    // Places the popup under `parentControl` and runs it modally.
    int ShowDialog(QWidget *parentControl);
    void PositDialog();

    // The hn the openers take after OK: the current row's, else the typed text, trimmed;
    // empty when the search never ran or the text is no hn of the session's length.
    QString chosenHn() const;
    // Whether the chosen hn came from a found row rather than the typed text.
    bool chosenFromRow() const;

    QWidget *aParent = nullptr;
    const int RoundCorners = 20;
    int FCloseSec = 0;
    QString SqlText;
    bool fbusysearch = false;
    platform::dataset::ClientDataset SimpleSearchQuery;
    platform::dataset::ClientDataset VisitCDS;
    platform::dataset::ClientDataset IptAdmCDS;

    platform::datawidgets::DatasetGridView *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void searchByName();
    void searchByAddress();
    void showRowDetails();
    void showAddress();
    void showHistory();
    void loadVisits();
    void loadAdmissions();
    void closeTick();
    bool filterSearchKeys(QLineEdit *edit, QKeyEvent *key, bool released);
    void guarded(const std::function<void()> &handler);

    LookupServices m_services;
    std::unique_ptr<Ui::TPatientSearchForm> m_ui;
    platform::datawidgets::DatasetGridView *m_grid = nullptr;
    platform::datawidgets::DatasetGridView *m_visitGrid = nullptr;
    platform::datawidgets::DatasetGridView *m_admitGrid = nullptr;
    platform::os::RepeatingTimer CloseTimer;
    QPoint m_dragOffset;
};

// Opens the finder under `control`; on a choice of the session's hn length, writes the hn
// into the control and calls `onChosen`.
void ShowPatientSearchFor(
    const LookupServices &services, QLineEdit *control, const std::function<void()> &onChosen = {});

// Opens the finder centred on `mainWindow`; the chosen hn, or an empty text.
QString SelectPatientHN(const LookupServices &services, QWidget *mainWindow);

// Kept for the script function of the same name: it gives nothing away.
QString encrypt_password(const QString &text);

} // namespace vintrak
