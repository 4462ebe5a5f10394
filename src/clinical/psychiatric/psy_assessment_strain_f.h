#pragma once

#include "clinical/RecordWindow.h"
#include "clinical/UnsavedWork.h"

#include <array>
#include <memory>

namespace Ui {
class Tpsy_assessment_strain_f;
}

namespace vintrak {

class StrainAssessment;
class TYarvDM;
class UserQuestions;

namespace platform::datawidgets {
    class DbRadioGroup;
}

// One ST-5 assessment. The opener sets fvn and fhn, and for an existing assessment
// fpsy_register_id and fpsy_assessment_strain_id; exec() opens nothing when the patient or
// the register row cannot be read.
class Tpsy_assessment_strain_f final : public RecordWindow {
    Q_OBJECT
public:
    Tpsy_assessment_strain_f(TYarvDM &dm, UserQuestions &questions, QWidget *parent = nullptr);
    ~Tpsy_assessment_strain_f() override;

    QString fvn;
    QString fhn;
    QString fpsy_register_id;
    QString fpsy_assessment_strain_id;

    int exec() override;

    StrainAssessment *assessment() const { return m_assessment.get(); }
    platform::datawidgets::DbRadioGroup *optionRow(int row) const { return m_rows.at(row); }

protected:
    bool hasUnsavedChanges() const override { return m_shownValues.changed(); }
    void saveChanges() override { saveClick(); }

private:
    void FormShow();
    void saveClick();
    void deleteClick();

    std::unique_ptr<Ui::Tpsy_assessment_strain_f> ui;
    TYarvDM &m_dm;
    UserQuestions &m_questions;
    std::unique_ptr<StrainAssessment> m_assessment;
    std::array<platform::datawidgets::DbRadioGroup *, 5> m_rows {};
    ShownValues m_shownValues;
};

} // namespace vintrak
