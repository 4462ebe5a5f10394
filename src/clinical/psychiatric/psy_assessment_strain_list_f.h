#pragma once

#include "platform/dataset/ClientDataset.h"
#include "platform/os/Scheduler.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class Tpsy_assessment_strain_list_f;
}

namespace vintrak {

class TYarvDM;
class UserQuestions;

namespace platform::datawidgets {
    class DatasetGridView;
}
namespace platform::os {
    class ShellOpener;
}

// What the ST-5 windows need from outside; exports go to `exportFolder`.
struct StrainListServices {
    TYarvDM &dm;
    UserQuestions &questions;
    platform::os::Scheduler &scheduler;
    platform::os::ShellOpener &opener;
    QString exportFolder;
};

// The patient's ST-5 assessments; the opener sets fvn and fhn. Half a second after it opens,
// a patient without an assessment of today gets a new one at once. exec() opens nothing
// when the patient is not found.
class Tpsy_assessment_strain_list_f final : public QDialog {
    Q_OBJECT
public:
    explicit Tpsy_assessment_strain_list_f(StrainListServices services, QWidget *parent = nullptr);
    ~Tpsy_assessment_strain_list_f() override;

    QString fvn;
    QString fhn;

    int exec() override;

    platform::dataset::ClientDataset &list() { return m_list; }
    platform::datawidgets::DatasetGridView *grid() const { return m_grid; }
    // The file of the latest export; empty before one.
    QString exportedFile() const { return m_exportedFile; }

private:
    void FormShow();
    void Timer1Timer();
    void reload();
    void newClick();
    void editClick();
    void exportClick();
    void openAssessment(const QString &registerId, const QString &assessmentId);

    std::unique_ptr<Ui::Tpsy_assessment_strain_list_f> ui;
    StrainListServices m_services;
    platform::dataset::ClientDataset m_list;
    platform::datawidgets::DatasetGridView *m_grid;
    std::optional<platform::os::Scheduler::TaskId> m_timer1;
    QString m_exportedFile;
};

} // namespace vintrak
