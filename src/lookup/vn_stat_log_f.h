#pragma once

#include "lookup/LookupServices.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/os/Scheduler.h"

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class Tvn_stat_log_f;
}

namespace vintrak {

class UserQuestions;
struct RestoreSpec;

namespace platform::datawidgets {
    class DatasetGridView;
}

// The visit snapshot log: a visit's snapshots from vn_stat_log beside the rows its tables
// hold now. Charge lines can be corrected in place ("update"), and a snapshot's rows can be
// written back into opitemrece or ovst, or saved as packet files.
class Tvn_stat_log_f : public QDialog {
    Q_OBJECT
public:
    Tvn_stat_log_f(const LookupServices &services, UserQuestions &questions, QWidget *parent = nullptr);
    ~Tvn_stat_log_f() override;

    // Where "Save to CDS" writes: the user picks a folder, the private work folder first.
    std::function<QString(const QString &defaultFolder)> chooseFolder;

    platform::dataset::ClientDataset logCds;
    platform::dataset::ClientDataset snapshotCds;
    platform::dataset::ClientDataset opitemreceByVnCds;
    platform::dataset::ClientDataset opitemreceByAnCds;
    platform::dataset::ClientDataset ovstCds;
    platform::dataset::ClientDataset ovstdiagCds;
    platform::dataset::ClientDataset opdscreenCds;

    platform::datawidgets::DatasetGridView *logGrid() const { return m_logGrid; }
    platform::datawidgets::DatasetGridView *snapshotGrid() const { return m_snapshotGrid; }
    platform::datawidgets::DatasetGridView *chargesGrid(bool byAdmission) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choosePatientAndVisit();
    void startLoader();
    void chooseLogRow(int row);
    void restoreAllCharges();
    void restoreCurrentCharge();
    void restoreVisit();
    void saveSnapshotToCds();
    void saveChargesToCds(bool byAdmission);
    void searchIcodeName(platform::dataset::ClientDataset &rows);
    void updateCharges(bool byAdmission);
    void load();
    void rebuildSnapshotGrid();
    void restore(const RestoreSpec &spec, bool currentRowOnly);
    void saveToCds(const platform::dataset::ClientDataset &rows, const QString &fileName);
    void guarded(const std::function<void()> &handler);

    LookupServices m_services;
    UserQuestions &m_questions;
    std::unique_ptr<Ui::Tvn_stat_log_f> m_ui;
    platform::datawidgets::DatasetGridView *m_logGrid = nullptr;
    platform::datawidgets::DatasetGridView *m_snapshotGrid = nullptr;
    platform::datawidgets::DatasetGridView *m_chargesByVnGrid = nullptr;
    platform::datawidgets::DatasetGridView *m_chargesByAnGrid = nullptr;
    platform::datawidgets::DatasetGridView *m_opdscreenGrid = nullptr;
    std::optional<platform::os::Scheduler::TaskId> m_loader;
    QString m_snapshotTable;
    QDateTime m_snapshotTime;
};

// The main window's command: the window for users with the right "ADMIN", else the refusal.
void openVisitSnapshotLog(const LookupServices &services, UserQuestions &questions, QWidget *parent);

} // namespace vintrak
