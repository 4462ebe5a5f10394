#include "clinical/UnsavedWork.h"

#include "data/UserQuestions.h"

namespace vintrak {

QString unsavedWorkQuestion(const QStringList &captions)
{
    QStringList quoted;
    for (const QString &caption : captions)
        quoted << u'"' + caption.trimmed() + u'"';
    return QStringLiteral("ข้อมูลใน %1 ยังไม่ได้บันทึก\nต้องการบันทึกก่อนหรือไม่?\n"
                          "\"บันทึก\" เก็บข้อมูลไว้, \"ไม่บันทึก\" ทิ้งข้อมูลที่พิมพ์ไว้, "
                          "\"กลับไปแก้ไข\" กลับไปที่หน้าจอเดิมโดยข้อมูลยังอยู่ครบ")
        .arg(quoted.join(QStringLiteral(", ")));
}

bool mayLeaveUnsavedWork(
    UserQuestions &questions, const QStringList &captions, const std::function<bool()> &save)
{
    switch (questions.askAboutUnsavedWork(unsavedWorkQuestion(captions))) {
    case UserQuestions::UnsavedWork::Save:
        return save();
    case UserQuestions::UnsavedWork::Discard:
        return true;
    case UserQuestions::UnsavedWork::Stay:
        break;
    }
    return false;
}

void ShownValues::take(const std::vector<const ClientDataset *> &datasets, const QStringList &ignored)
{
    m_ignored = ignored;
    m_shown.clear();
    for (const ClientDataset *dataset : datasets)
        m_shown.push_back({ dataset, read(*dataset) });
}

bool ShownValues::changed() const
{
    for (const Shown &shown : m_shown) {
        const QList<platform::dataset::Row> now = read(*shown.dataset);
        if (now.size() != shown.rows.size())
            return true;
        for (qsizetype row = 0; row < now.size(); ++row) {
            const platform::dataset::Row &before = shown.rows[row];
            if (now[row].size() != before.size())
                return true;
            for (qsizetype field = 0; field < before.size(); ++field) {
                if (!platform::dataset::sameValue(now[row][field], before[field]))
                    return true;
            }
        }
    }
    return false;
}

// The visible rows with the edit buffer, but for a new row that nothing was given yet (the
// empty row a grid adds when the user moves past its end).
QList<platform::dataset::Row> ShownValues::read(const ClientDataset &dataset) const
{
    QList<platform::dataset::Row> rows;
    if (!dataset.isActive())
        return rows;
    QList<int> fields;
    for (int field = 0; field < dataset.fieldCount(); ++field) {
        if (!m_ignored.contains(dataset.field(field).name, Qt::CaseInsensitive))
            fields << field;
    }
    const bool untouchedNewRow = dataset.state() == ClientDataset::State::Insert && !dataset.isModified();
    for (int row = 0; row < dataset.recordCount(); ++row) {
        if (untouchedNewRow && row == dataset.recNo() - 1)
            continue;
        platform::dataset::Row values;
        for (int field : fields)
            values << dataset.valueAt(row, field);
        rows << values;
    }
    return rows;
}

} // namespace vintrak
