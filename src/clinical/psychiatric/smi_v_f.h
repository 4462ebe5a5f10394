/*
 * Declares the SMI-V screening window, a RecordWindow that holds its SmiRecord, four question
 * grids and four answer radios. It reports unsaved work through m_shownValues, and a save
 * requested on leaving runs saveClick.
 */
#pragma once

#include "clinical/RecordWindow.h"
#include "clinical/UnsavedWork.h"

#include <array>
#include <memory>

namespace Ui {
class Tsmi_v_f;
}

namespace vintrak {

class SmiRecord;
class TYarvDM;
class UserQuestions;

namespace platform::datawidgets {
    class DatasetGridView;
    class DbRadioGroup;
}

// The SMI-V screening of the visit; the opener sets fvn and fhn before showing.
class Tsmi_v_f final : public RecordWindow {
    Q_OBJECT
public:
    Tsmi_v_f(TYarvDM &dm, UserQuestions &questions, QWidget *parent = nullptr);
    ~Tsmi_v_f() override;

    QString fvn;
    QString fhn;
    QString fpsych_smi_id;

    // Dereferences m_record without a check, so it is valid only once the record has been made.
    SmiRecord &record() { return *m_record; }
    // std::array::at throws std::out_of_range for a question outside 0..3; both arrays start as
    // null pointers.
    platform::datawidgets::DatasetGridView *itemGrid(int question) const { return m_grids.at(question); }
    platform::datawidgets::DbRadioGroup *answer(int question) const { return m_answers.at(question); }

protected:
    void showEvent(QShowEvent *event) override;
    bool hasUnsavedChanges() const override { return m_shownValues.changed(); }
    void saveChanges() override { saveClick(); }

private:
    void FormShow();
    void saveClick();
    void showItemGrids();

    std::unique_ptr<Ui::Tsmi_v_f> ui;
    TYarvDM &m_dm;
    std::unique_ptr<SmiRecord> m_record;
    std::array<platform::datawidgets::DatasetGridView *, 4> m_grids {};
    std::array<platform::datawidgets::DbRadioGroup *, 4> m_answers {};
    bool m_opened = false;
    bool m_shown = false;
    ShownValues m_shownValues;
};

} // namespace vintrak
