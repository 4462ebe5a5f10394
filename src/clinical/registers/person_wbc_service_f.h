#pragma once

#include "clinical/RecordWindow.h"
#include "clinical/UnsavedWork.h"
#include "clinical/registers/NewbornRecord.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLineEdit;
class QMenu;

namespace Ui {
class Tperson_wbc_service_f;
class Tperson_wbc_vaccine_detail_f;
}

namespace vintrak {

class TYarvDM;
class UserQuestions;

namespace platform::datawidgets {
    class DatasetGridView;
}

// Opens the patient finder under the edit; a chosen patient's hn is written into it.
using PatientFinder = std::function<void(QLineEdit *edit)>;

// A newborn's birth data, its examination on the admission day and its vaccines, each
// vaccine charged on the admission. The opener sets fan, fvn and fhn before showing it.
class Tperson_wbc_service_f final : public RecordWindow {
    Q_OBJECT
public:
    Tperson_wbc_service_f(
        TYarvDM &dm, UserQuestions &questions, PatientFinder findPatient, QWidget *parent = nullptr);
    ~Tperson_wbc_service_f() override;

    QString fan;
    QString fvn;
    QString fhn;

    NewbornRecord *record() const { return m_record.get(); }
    platform::datawidgets::DatasetGridView *vaccineGrid() const { return m_grid; }
    QMenu *vaccineMenu() const { return m_menu; }

    // The lot popup over the current detail, when it has a vaccine; with `newDetail` a detail
    // is inserted first (and waits for its vaccine).
    void openLotPopup(bool newDetail);

protected:
    void showEvent(QShowEvent *event) override;
    bool hasUnsavedChanges() const override { return m_shownValues.changed(); }
    void saveChanges() override { saveClick(); }

private:
    void bindControls();
    void searchParent(NewbornRecord::Parent parent);
    void saveClick();

    std::unique_ptr<Ui::Tperson_wbc_service_f> ui;
    TYarvDM &m_dm;
    PatientFinder m_findPatient;
    std::unique_ptr<NewbornRecord> m_record;
    platform::datawidgets::DatasetGridView *m_grid = nullptr;
    QMenu *m_menu = nullptr;
    bool m_shown = false;
    ShownValues m_shownValues;
};

// The lot popup of a vaccine detail of the open newborn window. A lot chosen and not yet
// taken ("บันทึก") is asked about on the way out; let go, the detail's lot and expiry are put
// back as they were.
class Tperson_wbc_vaccine_detail_f final : public RecordWindow {
    Q_OBJECT
public:
    Tperson_wbc_vaccine_detail_f(NewbornRecord &record, UserQuestions &questions, QWidget *parent = nullptr);
    ~Tperson_wbc_vaccine_detail_f() override;

    QString fwbc_vaccine_id;
    QString fperson_wbc_vaccine_detail_id;

protected:
    void showEvent(QShowEvent *event) override;
    bool hasUnsavedChanges() const override;
    void saveChanges() override { saveClick(); }
    void discardChanges() override;

private:
    void lotChosen();
    void saveClick();
    QVariantList shownLot() const;

    std::unique_ptr<Ui::Tperson_wbc_vaccine_detail_f> ui;
    NewbornRecord &m_record;
    bool m_shown = false;
    QVariantList m_lotOnShowing; // the detail's lot and expiry when the popup opened
};

// The tab's button: the current newborn, or the message why there is none.
void openNewbornRecord(
    TYarvDM &dm, UserQuestions &questions, const PatientFinder &findPatient, QWidget *parent);

} // namespace vintrak
