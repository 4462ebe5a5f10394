#pragma once

#include "clinical/RecordWindow.h"
#include "clinical/UnsavedWork.h"
#include "clinical/checklists/Icd10Formula.h"

#include <memory>

namespace Ui {
class Ticd10_for_Special_pp_f;
}

namespace vintrak {

class UserQuestions;

namespace platform::datawidgets {
    class DatasetGridView;
}

// Adds the codes of an ICD-10 formula to a visit's diagnoses and stores them. The opener
// sets fvn and fhn before showing the window.
class Ticd10_for_Special_pp_f : public RecordWindow {
    Q_OBJECT
public:
    Ticd10_for_Special_pp_f(TYarvDM &dm, UserQuestions &questions, QWidget *parent = nullptr);
    ~Ticd10_for_Special_pp_f() override;

    QString fvn;
    QString fhn;

    Icd10Formula &formula() { return m_formula; }
    Ui::Ticd10_for_Special_pp_f &ui() const { return *m_ui; }
    platform::datawidgets::DatasetGridView *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;
    bool hasUnsavedChanges() const override { return m_shownValues.changed(); }
    void saveChanges() override { save(); }

private:
    void save();

    std::unique_ptr<Ui::Ticd10_for_Special_pp_f> m_ui;
    Icd10Formula m_formula;
    platform::datawidgets::DatasetGridView *m_grid = nullptr;
    bool m_opened = false;
    ShownValues m_shownValues; // the visit's diagnoses as read
};

} // namespace vintrak
