/*
 * Declares the dialog that edits one template. Unsaved changes are judged against the values
 * recorded when the template was shown, and saving through RecordWindow runs the same path as the
 * Save button.
 */
#pragma once

#include "clinical/RecordWindow.h"
#include "clinical/UnsavedWork.h"
#include "platform/dataset/ClientDataset.h"

#include <memory>

namespace Ui {
class Tpe_code_detail_f;
}

namespace vintrak {

class PeCodeTemplate;
class TYarvDM;
class UserQuestions;

// The editor of one physical-examination template; the opener sets fcode before showing.
class Tpe_code_detail_f final : public RecordWindow {
    Q_OBJECT
public:
    Tpe_code_detail_f(TYarvDM &dm, UserQuestions &questions, QWidget *parent = nullptr);
    ~Tpe_code_detail_f() override;

    // The code that the template is loaded or created for. It is read only on the first showing.
    QString fcode;

protected:
    void showEvent(QShowEvent *event) override;
    // Compares the bound dataset with the values recorded by FormShow; before FormShow has run,
    // there are no recorded values.
    bool hasUnsavedChanges() const override { return m_shownValues.changed(); }
    // Saving through this path also accepts the dialog, because saveClick closes it.
    void saveChanges() override { saveClick(); }

private:
    void FormShow();
    void saveClick();
    void deleteClick();

    std::unique_ptr<Ui::Tpe_code_detail_f> ui;
    TYarvDM &m_dm;
    UserQuestions &m_questions;
    platform::dataset::ClientDataset m_doctors;
    std::unique_ptr<PeCodeTemplate> m_template;
    ShownValues m_shownValues;
};

} // namespace vintrak
