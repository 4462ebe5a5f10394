#pragma once

#include "clinical/RecordWindow.h"
#include "clinical/UnsavedWork.h"
#include "clinical/registers/PostpartumCare.h"

#include <memory>

namespace Ui {
class Tperson_anc_service_f;
}

namespace vintrak {

class TYarvDM;
class UserQuestions;

// One postpartum check of a mother's pregnancy, tied on saving to a visit of the day.
// The opener sets the public fields before showing it.
class Tperson_anc_service_f final : public RecordWindow {
    Q_OBJECT
public:
    Tperson_anc_service_f(
        TYarvDM &dm, UserQuestions &questions, VisitChooser chooseVisit, QWidget *parent = nullptr);
    ~Tperson_anc_service_f() override;

    int FPersonID = 0;
    int FPersonANCID = 0;
    int FPersonANCPregCareID = 0; // 0: a new check

    PostpartumCare *care() const { return m_care.get(); }

protected:
    void showEvent(QShowEvent *event) override;
    bool hasUnsavedChanges() const override { return m_shownValues.changed(); }
    void saveChanges() override { saveClick(); }

private:
    void bindControls();
    void saveClick();
    void deleteClick();
    void finish(const CareOutcome &outcome);

    std::unique_ptr<Ui::Tperson_anc_service_f> ui;
    TYarvDM &m_dm;
    VisitChooser m_chooseVisit;
    std::unique_ptr<PostpartumCare> m_care;
    ShownValues m_shownValues;
};

// The tab's button: the current patient's pregnancy, or the message why there is none.
void openPostpartumRecord(
    TYarvDM &dm, UserQuestions &questions, const VisitChooser &chooseVisit, QWidget *parent);

} // namespace vintrak
