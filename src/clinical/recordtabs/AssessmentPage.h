#pragma once

#include "clinical/recordtabs/AssessmentTab.h"

#include <QWidget>

class QPushButton;

namespace vintrak {

struct RecordTabDatasets;

namespace platform::datawidgets {
    class DbLookupComboBox;
}

// The form of the health-status or the functional-status tab: the boxes of the visit's row,
// "ลบข้อมูล" and the tab's own save button, which the window keeps hidden.
class AssessmentPage final : public QWidget {
    Q_OBJECT
public:
    // The lists of the boxes are the host settings' datasets.
    AssessmentPage(AssessmentTab &tab, RecordTabDatasets &lists, QWidget *parent = nullptr);

    // The box of the table's choice field ("รหัสสภาวะสุขภาพ", "วิธีประเมิน").
    platform::datawidgets::DbLookupComboBox *choiceBox() const { return m_choiceBox; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *saveButton() const { return m_save; }

signals:
    void deleteClicked();
    void saveClicked();

private:
    platform::datawidgets::DbLookupComboBox *m_choiceBox = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace vintrak
