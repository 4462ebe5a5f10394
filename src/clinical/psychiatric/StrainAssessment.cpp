/*
 * Keeps a patient's ST-5 stress assessment: the register row in `psy_register`, one assessment row
 * in `psy_assessment_strain` and its answer rows. open stores the register first, creating it when
 * the patient has none, then opens or appends the assessment and reads the stored answers into
 * m_choices, one option position per screen row with -1 for unanswered. setChoice keeps the total
 * and its band text in the assessment row; save writes the answer rows and stores both datasets in
 * one transaction, and remove deletes both the same way. The strain namespace adds the list's
 * columns, the score bands, the screen-to-stored question order, the export file name and the list
 * sheet.
 */
#include "clinical/psychiatric/StrainAssessment.h"

#include "data/Counters.h"
#include "data/DataError.h"
#include "data/SmallRoutines.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"

#include <QLocale>

#include <algorithm>

namespace vintrak {

using platform::dataset::ClientDataset;

namespace strain {

    namespace {

        // Every assessment of the patient joined with the register row; the fields of listColumns
        // come from this join.
        const QString kListJoin
            = QStringLiteral("select * from psy_assessment_strain pas  left outer join psy_register pr on "
                             "pr.psy_register_id=pas.psy_register_id  where pr.hn=?");

    } // namespace

    const QList<ListColumn> &listColumns()
    {
        // The first column has no field: listSheet fills it with the row number.
        static const QList<ListColumn> columns {
            { QStringLiteral("ลำดับ"), QString() },
            { QStringLiteral("เลขที่"), QStringLiteral("psy_register_id_1") },
            { QStringLiteral("วันที่ลงทะเบียน"), QStringLiteral("psy_register_regdate") },
            { QStringLiteral("hn"), QStringLiteral("hn") },
            { QStringLiteral("วันที่คัดกรอง"), QStringLiteral("psy_assessment_strain_date") },
            { QStringLiteral("ผลคะแนนรวม"), QStringLiteral("psy_assessment_strain_evaluate_id") },
            { QStringLiteral("เจ้าหน้าที่"), QStringLiteral("psy_assessment_strain_staff") },
            { QStringLiteral("หมายเหตุ"), QStringLiteral("psy_assessment_strain_note") },
        };
        return columns;
    }

    std::optional<QString> bandText(int total)
    {
        // Bands: 0 to 4, 5 to 7, 8 to 9 and 10 to 15; a total of 8 gives the third text, and
        // outside 0 to 15 none is given, so writeTotal leaves the note unchanged.
        if (total < 0 || total > 15)
            return std::nullopt;
        if (total <= 4)
            return QStringLiteral("ความเครียดน้อย");
        if (total <= 7)
            return QStringLiteral("ความเครียดปานกลาง");
        if (total <= 9)
            return QStringLiteral("ความเครียดมาก");
        return QStringLiteral("ความเครียดมากที่สุด");
    }

    int storedQuestion(int row)
    {
        // Screen rows 2 and 3 are stored as questions 4 and 3; the other rows are stored as row +
        // 1. row must lie in 0 to kQuestionCount - 1.
        static constexpr int kStored[kQuestionCount] = { 1, 2, 4, 3, 5 };
        return kStored[row];
    }

    QString patientName(TYarvDM &dm, const QString &hn)
    {
        const QVariant name = dm.GetSQLValue(
            QStringLiteral("select concat(pname,fname,\" \",lname)as ptname from patient where hn=?"),
            { hn });
        // An unknown hn raises DataError naming it, instead of giving an empty name.
        if (name.isNull())
            throw DataError(QStringLiteral("No patient with hn \"%1\".").arg(hn));
        return name.toString();
    }

    platform::dataset::DataPacket assessmentList(TYarvDM &dm, const QString &hn)
    {
        return requireRows(dm.GetCDSData(kListJoin, { hn }));
    }

    int assessmentsOn(TYarvDM &dm, const QString &hn, const QDate &day)
    {
        // Assessments of the patient on that day; a null count reads as 0.
        return dm
            .GetSQLValue(
                QStringLiteral("select count(*)as cc from psy_assessment_strain pas  left outer join "
                               "psy_register pr on pr.psy_register_id=pas.psy_register_id  where "
                               "pr.hn=? and pas.psy_assessment_strain_date=?"),
                { hn, day })
            .toInt();
    }

    QString exportFileName(const QDateTime &moment)
    {
        // The date part follows the yyyy_mm_dd pattern under the workstation's format settings,
        // followed by the fixed suffix.
        return FormatDateTimeEx(
                   QStringLiteral("yyyy_mm_dd"), moment, workstationFormatSettings(QLocale::system(), false))
            + QStringLiteral("_แบบประเมินความเครียด ST-5.xls");
    }

    platform::xls::Sheet listSheet(const ClientDataset &list)
    {
        platform::xls::Sheet sheet;
        QList<int> fields;
        for (const ListColumn &column : listColumns()) {
            sheet.headings << column.caption;
            // -1 marks a column without a field.
            fields << (column.field.isEmpty() ? -1 : list.fieldIndex(column.field));
        }
        sheet.rowCount = list.recordCount();
        // Captures the dataset by reference and reads it as each cell is asked for, so the dataset
        // must stay open while the sheet is used.
        sheet.cell = [&list, fields](int row, int column) -> QVariant {
            const int field = fields.at(column);
            // Only the first column numbers rows, from 1; other columns without a field stay
            // empty.
            if (field < 0)
                return column == 0 ? QVariant(row + 1) : QVariant();
            const QVariant value = list.valueAt(row, field);
            return value.isNull() ? QVariant() : value;
        };
        return sheet;
    }

} // namespace strain

namespace {

    // The register is found by hn alone, so a patient is expected to have one register row.
    const QString kRegisterRow = QStringLiteral("select * from psy_register where hn=?");
    const QString kAnswerRows
        = QStringLiteral("select * from psy_assessment_strain_answer  where psy_assessment_strain_id=?");

    // An id that is not given yet matches no row (an empty text would match id 0).
    QVariant idValue(const QString &id)
    {
        return id.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(id);
    }

    bool isEditing(const ClientDataset &row)
    {
        // True while the row holds an unposted change, whether an edit or an insert.
        return row.state() == ClientDataset::State::Edit || row.state() == ClientDataset::State::Insert;
    }

} // namespace

StrainAssessment::StrainAssessment(TYarvDM &dm, QString hn, QString registerId, QString assessmentId)
    : m_dm(dm)
    , m_hn(std::move(hn))
    , m_registerId(std::move(registerId))
    , m_assessmentId(std::move(assessmentId))
{
    // -1 marks every question unanswered until open reads the answers.
    m_choices.fill(-1);
}

void StrainAssessment::open()
{
    // The register comes first because openAssessment needs m_registerId, and the assessment id
    // then selects the answers.
    openRegister();
    openAssessment();
    m_answers.open(requireRows(m_dm.GetCDSData(kAnswerRows, { idValue(m_assessmentId) })));
    setAnswerRows();
    sumChoices(); // shown, not written: a stored assessment left unchanged keeps its note
}

void StrainAssessment::openRegister()
{
    const QDateTime now = m_dm.clock().now();
    const SessionState &session = m_dm.session();
    m_register.open(requireRows(m_dm.GetCDSData(kRegisterRow, { m_hn })));
    // A patient with no register row gets one with a freshly drawn id, stored before anything else
    // is opened.
    const bool created = m_register.isEmpty();
    if (created) {
        m_registerId = QString::number(GetSerialNumber(m_dm, QStringLiteral("psy_register_id")));
        m_register.append();
        m_register.setValue(QStringLiteral("psy_register_id"), m_registerId);
        m_register.setValue(QStringLiteral("hn"), m_hn);
        m_register.setValue(QStringLiteral("psy_register_regdate"), now.date());
        m_register.setValue(QStringLiteral("psy_register_doctor"), session.doctorCode);
        m_register.setValue(QStringLiteral("psy_register_begin_year"), now.date().year() + 543);
        m_register.setValue(QStringLiteral("psy_register_staff"), session.loginName);
    } else {
        editStoredRegister(now);
    }
    const QList<SaveSource> sources { { &m_register, kRegisterRow, { m_hn } } };
    // The patient's one register row: one that another workstation stored meanwhile is taken.
    const auto takeStored = [&] {
        // Only a register appended here and never stored can meet one stored by another
        // workstation meanwhile.
        if (!created || !m_register.oldValue(QStringLiteral("psy_register_id")).isNull())
            return false;
        const platform::dataset::DataPacket stored = requireRows(m_dm.GetCDSData(kRegisterRow, { m_hn }));
        if (stored.rows.isEmpty())
            return false;
        // The stored row replaces the appended one, gets the same `lastupdate` and is posted so
        // that the save updates it.
        m_register.open(stored);
        editStoredRegister(now);
        m_register.post();
        return true;
    };
    // A new register goes through saveOneRecord keyed by hn; a stored one only has its
    // `lastupdate` written.
    const SaveResult result = created
        ? saveOneRecord(m_dm, { QStringLiteral("psy_register"), m_hn }, takeStored, [&] { return sources; })
        : saveDatasets(m_dm, sources);
    // A refused register save raises DataError, so open stops before the assessment is read.
    if (!result.ok())
        throw DataError(result.message());
}

void StrainAssessment::editStoredRegister(const QDateTime &now)
{
    // The first row is taken when hn matches several.
    m_register.first();
    m_register.edit();
    m_register.setValue(QStringLiteral("psy_register_lastupdate"), now);
    m_registerId = m_register.value(QStringLiteral("psy_register_id")).toString();
}

QString StrainAssessment::assessmentSql() const
{
    // Keyed on both ids, so an assessment id that belongs to another register matches no row and a
    // new assessment is made.
    return QStringLiteral("select * from psy_assessment_strain  where psy_register_id=? and "
                          "psy_assessment_strain_id=?");
}

void StrainAssessment::openAssessment()
{
    const QDateTime now = m_dm.clock().now();
    // An empty id becomes a null int that matches no row, giving a new assessment.
    m_assessment.open(
        requireRows(m_dm.GetCDSData(assessmentSql(), { idValue(m_registerId), idValue(m_assessmentId) })));
    m_isNew = m_assessment.isEmpty();
    if (m_isNew) {
        m_assessmentId = QString::number(GetSerialNumber(m_dm, QStringLiteral("psy_assessment_strain_id")));
        m_assessment.append();
        m_assessment.setValue(QStringLiteral("psy_assessment_strain_id"), m_assessmentId);
        m_assessment.setValue(QStringLiteral("psy_register_id"), m_registerId);
        m_assessment.setValue(QStringLiteral("psy_assessment_strain_date"), now.date());
        m_assessment.setValue(QStringLiteral("psy_assessment_strain_staff"), m_dm.session().loginName);
    } else {
        // A stored assessment is moved to today's date and gets a new `lastupdate`.
        m_assessment.edit();
        m_assessment.setValue(QStringLiteral("psy_register_assessment_strain_lastupdate"), now);
        m_assessment.setValue(QStringLiteral("psy_assessment_strain_date"), now.date());
        m_assessmentId = m_assessment.value(QStringLiteral("psy_assessment_strain_id")).toString();
    }
}

void StrainAssessment::setAnswerRows()
{
    const QString question = QStringLiteral("psy_assessment_strain_question_id");
    // Each screen row is looked up under its stored question number; a missing answer stays -1.
    for (int row = 0; row < strain::kQuestionCount; ++row) {
        m_choices[row] = -1;
        if (!m_answers.locate(question, strain::storedQuestion(row)))
            continue;
        const QVariant stored = m_answers.value(QStringLiteral("psy_assessment_strain_choice_id"));
        // Stored choices are one-based: choice 3 gives position 2; null, zero or a choice past
        // kOptionCount stays unanswered.
        const int position = stored.isNull() ? -1 : stored.toInt() - 1;
        if (position >= 0 && position < strain::kOptionCount)
            m_choices[row] = position;
    }
}

void StrainAssessment::setChoice(int row, int position)
{
    // A position out of range clears the answer to -1 rather than failing.
    m_choices.at(row) = (position >= 0 && position < strain::kOptionCount) ? position : -1;
    sumChoices();
    writeTotal();
}

void StrainAssessment::sumChoices()
{
    // Unanswered rows count as 0: positions 2, 0, 1 and -1 add up to 3.
    m_total = 0;
    for (int position : m_choices)
        m_total += qMax(position, 0);
}

// The row goes back into edit when a refused save left it posted, so that the total and its
// result text never stay behind the answers.
void StrainAssessment::writeTotal()
{
    // Nothing to write while the assessment is not open or empty.
    if (!m_assessment.isActive() || m_assessment.isEmpty())
        return;
    if (!isEditing(m_assessment))
        m_assessment.edit();
    m_assessment.setValue(QStringLiteral("psy_assessment_strain_evaluate_id"), m_total);
    if (const std::optional<QString> band = strain::bandText(m_total))
        m_assessment.setValue(QStringLiteral("psy_assessment_strain_note"), *band);
}

bool StrainAssessment::canSave() const
{
    // Every question must be answered; a -1 anywhere blocks the save.
    return m_assessment.isActive() && !m_assessment.isEmpty()
        && std::all_of(m_choices.begin(), m_choices.end(), [](int position) { return position >= 0; });
}

SaveResult StrainAssessment::save()
{
    // What the answers give is stored, whatever the row holds.
    const QVariant stored = m_assessment.value(QStringLiteral("psy_assessment_strain_evaluate_id"));
    // Written only when it differs, so an unchanged row is not put back into edit.
    if (stored.isNull() || stored.toInt() != m_total)
        writeTotal();
    if (isEditing(m_assessment))
        m_assessment.post();
    const QString question = QStringLiteral("psy_assessment_strain_question_id");
    // Walks the stored question numbers: stored 3 maps to screen row 3 and stored 4 to screen row
    // 2, the reverse of storedQuestion.
    for (int stored = 1; stored <= strain::kQuestionCount; ++stored) {
        const int row = strain::storedQuestion(stored - 1) - 1; // the crosswise pair maps both ways
        if (m_answers.locate(question, stored)) {
            m_answers.edit();
        } else {
            const int id = GetSerialNumber(m_dm, QStringLiteral("psy_assessment_strain_answer_id"));
            m_answers.append();
            m_answers.setValue(QStringLiteral("psy_assessment_strain_answer_id"), id);
            m_answers.setValue(QStringLiteral("psy_assessment_strain_id"), m_assessmentId);
            m_answers.setValue(question, stored);
        }
        // Positions are stored one-based; an unanswered -1 is written as 0.
        m_answers.setValue(QStringLiteral("psy_assessment_strain_choice_id"), m_choices[row] + 1);
        m_answers.post();
    }
    // The assessment and its answers are stored in one transaction, the assessment first.
    return saveDatasets(m_dm,
        { { &m_assessment, assessmentSql(), { m_registerId, m_assessmentId } },
            { &m_answers, kAnswerRows, { m_assessmentId } } },
        SaveScope::OneTransaction);
}

SaveResult StrainAssessment::remove()
{
    // Pending edits are dropped so that the delete applies to the stored row.
    m_assessment.cancel();
    if (!m_assessment.isEmpty())
        m_assessment.deleteRecord();
    m_answers.cancel();
    // first() on each pass, because deleteRecord moves the cursor and rows disappear as they go.
    while (!m_answers.isEmpty()) {
        m_answers.first();
        m_answers.deleteRecord();
    }
    SaveResult result = saveDatasets(m_dm,
        { { &m_assessment, assessmentSql(), { m_registerId, m_assessmentId } },
            { &m_answers, kAnswerRows, { m_assessmentId } } },
        SaveScope::OneTransaction);
    if (!result.ok()) {
        // Back to what is stored, so that no later save carries the delete out.
        m_assessment.cancelUpdates();
        m_answers.cancelUpdates();
        // The row goes back into edit as after open, but without a new `lastupdate`.
        if (!m_assessment.isEmpty())
            m_assessment.edit();
    }
    return result;
}

} // namespace vintrak
