/*
 * Declares the CGI-S record window. It owns its generated form and its CgiRecord, opens the record
 * on the first show, and reports unsaved changes by comparing the bound row with the values taken
 * at opening; saveChanges uses the same path as the Save button.
 */
#pragma once

#include "clinical/RecordWindow.h"
#include "clinical/UnsavedWork.h"

#include <memory>

namespace Ui {
class Tcgi_s_f;
}

namespace vintrak {

class CgiRecord;
class TYarvDM;
class UserQuestions;

// The CGI-S rating of the visit; the opener sets fvn and fhn before showing.
class Tcgi_s_f final : public RecordWindow {
    Q_OBJECT
public:
    Tcgi_s_f(TYarvDM &dm, UserQuestions &questions, QWidget *parent = nullptr);
    ~Tcgi_s_f() override;

    QString fvn;
    QString fhn;

    CgiRecord *record() const { return m_record.get(); }

protected:
    void showEvent(QShowEvent *event) override;
    bool hasUnsavedChanges() const override { return m_shownValues.changed(); }
    void saveChanges() override { saveClick(); }

private:
    void FormShow();
    void saveClick();
    void deleteClick();

    std::unique_ptr<Ui::Tcgi_s_f> ui;
    TYarvDM &m_dm;
    UserQuestions &m_questions;
    // Null until the first show opens a record, so record() can return null.
    std::unique_ptr<CgiRecord> m_record;
    bool m_shown = false;
    ShownValues m_shownValues;
};

} // namespace vintrak
