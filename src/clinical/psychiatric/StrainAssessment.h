#pragma once

#include "data/SaveCommand.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/DataPacket.h"
#include "platform/xls/Workbook.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace vintrak {

class TYarvDM;

// The ST-5 stress screening: five questions, each answered with a score of 0 to 3.
namespace strain {

    constexpr int kQuestionCount = 5;
    constexpr int kOptionCount = 4;

    // The result text of a total: "ความเครียดน้อย" for 0 to 4 up to "ความเครียดมากที่สุด" for
    // 10 to 15; none outside 0 to 15.
    std::optional<QString> bandText(int total);

    // The question number under which the answer of a window row (0 to 4) is stored: the
    // third and fourth rows are stored crosswise, as question 4 and question 3.
    int storedQuestion(int row);

    // The patient's name; a patient that `patient` does not hold raises DataError, since an
    // assessment needs a registered patient.
    QString patientName(TYarvDM &dm, const QString &hn);

    // Every assessment of the patient, joined with the register row (its id appears twice:
    // psy_register_id and psy_register_id_1).
    platform::dataset::DataPacket assessmentList(TYarvDM &dm, const QString &hn);
    // How many of the patient's assessments are dated `day`.
    int assessmentsOn(TYarvDM &dm, const QString &hn, const QDate &day);

    // The list grid's columns; the first, bound to no field, counts the records from 1.
    struct ListColumn {
        QString caption;
        QString field;
    };
    const QList<ListColumn> &listColumns();

    // "<yyyy_mm_dd>_แบบประเมินความเครียด ST-5.xls" for the day of `moment`.
    QString exportFileName(const QDateTime &moment);
    // The list as its grid shows it: the grid's headings and one row per record.
    platform::xls::Sheet listSheet(const platform::dataset::ClientDataset &list);

} // namespace strain

// One ST-5 assessment in its window: the patient's register row (stored at opening), the
// assessment row and its five answer rows. Database errors raise DataError.
class StrainAssessment {
public:
    StrainAssessment(TYarvDM &dm, QString hn, QString registerId, QString assessmentId);

    // Stores the register row (made when the patient has none), then loads the assessment
    // (a new one with a new id when none was named) in edit, and its answers.
    void open();

    QString registerId() const { return m_registerId; }
    QString assessmentId() const { return m_assessmentId; }
    bool isNew() const { return m_isNew; }
    platform::dataset::ClientDataset &registerRow() { return m_register; }
    platform::dataset::ClientDataset &assessment() { return m_assessment; }
    platform::dataset::ClientDataset &answers() { return m_answers; }

    // The option chosen in a window row (0 to 4): its position, 0 to 3, or -1 for none.
    int choice(int row) const { return m_choices.at(row); }
    // Sets an answer; the total of the answers and its result text follow at once into the
    // assessment row.
    void setChoice(int row, int position);
    int total() const { return m_total; }

    // Refused (false) until every question is answered.
    bool canSave() const;
    // The assessment, with the total its answers give, and its five answers in one transaction.
    SaveResult save();
    // The assessment and all of its answers in one transaction; the register row stays.
    SaveResult remove();

private:
    void openRegister();
    void editStoredRegister(const QDateTime &now);
    void openAssessment();
    void setAnswerRows();
    void sumChoices();
    void writeTotal();
    QString assessmentSql() const;

    TYarvDM &m_dm;
    QString m_hn;
    QString m_registerId;
    QString m_assessmentId;
    bool m_isNew = false;
    std::array<int, strain::kQuestionCount> m_choices;
    int m_total = 0;
    platform::dataset::ClientDataset m_register;
    platform::dataset::ClientDataset m_assessment;
    platform::dataset::ClientDataset m_answers;
};

} // namespace vintrak
