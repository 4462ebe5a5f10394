#pragma once

#include "clinical/registers/PostpartumCare.h"

#include <QDialog>

#include <memory>

namespace Ui {
class Tperson_anc_service_f;
}

namespace vintrak {

class TYarvDM;

// One postpartum check of a mother's pregnancy, tied on saving to a visit of the day.
// The opener sets the public fields before showing it.
class Tperson_anc_service_f final : public QDialog {
    Q_OBJECT
public:
    Tperson_anc_service_f(TYarvDM &dm, VisitChooser chooseVisit, QWidget *parent = nullptr);
    ~Tperson_anc_service_f() override;

    int FPersonID = 0;
    int FPersonANCID = 0;
    int FPersonANCPregCareID = 0; // 0: a new check

    PostpartumCare *care() const { return m_care.get(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void bindControls();
    void saveClick();
    void deleteClick();
    void finish(const CareOutcome &outcome);

    std::unique_ptr<Ui::Tperson_anc_service_f> ui;
    TYarvDM &m_dm;
    VisitChooser m_chooseVisit;
    std::unique_ptr<PostpartumCare> m_care;
};

// The tab's button: the current patient's pregnancy, or the message why there is none.
void openPostpartumRecord(TYarvDM &dm, const VisitChooser &chooseVisit, QWidget *parent);

} // namespace vintrak
