/*
 * Keeps the visit's anonymous-clinic counselling row through a VisitRow over one table, beside a
 * list of the users with an open session. show() reloads that staff list first, then has the
 * VisitRow show the visit's row or start one through startRow, and only then writes the session's
 * hn onto the row and looks up the patient's name. consentFormValues only reads the row.
 */
#include "clinical/recordtabs/AnonymousClinicTab.h"

#include "data/Counters.h"
#include "data/DataError.h"
#include "data/PatientRoutines.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"

namespace vintrak {

using platform::dataset::ClientDataset;

namespace {

    const QString kTable = QStringLiteral("yarv_opdscreen_clinic_anonymous");
    const QString kKey = QStringLiteral("yarv_opdscreen_clinic_anonymous_id");

} // namespace

QString consultationNumber(const QDate &today, int number)
{
    // month() > 9 covers October to December: a record started in October 2024 gets the year 2025,
    // one in September 2024 gets 2024. With number 7 that gives "2025/7"; the year is padded to
    // four digits with zeros.
    const int year = today.year() + (today.month() > 9 ? 1 : 0);
    return QStringLiteral("%1/%2").arg(year, 4, 10, QLatin1Char('0')).arg(number);
}

AnonymousClinicTab::AnonymousClinicTab(TYarvDM &dm)
    : m_dm(dm)
    , m_row(dm, kTable, kKey,
          // Their consultation number and start stay the record's.
          { QStringLiteral("code_cn"), QStringLiteral("screen_date"), QStringLiteral("screen_time") })
{
}

AnonymousClinicTab::Shown AnonymousClinicTab::show()
{
    m_staff.close();
    m_staff.open(requireRows(m_dm.GetCDSData(
        QStringLiteral("select * from opduser where loginname in (select zqvloginname from onlineuser)"))));

    // startRow is the fill for a newly started row; patientName starts empty.
    Shown shown { m_row.show([this](ClientDataset &row) { startRow(row); }), {} };
    // Without a visit the row is left alone and the name stays empty.
    if (shown.row == VisitRow::Shown::NoVisit)
        return shown;
    const QString hn = m_dm.session().hn;
    ClientDataset &row = m_row.dataset();
    // The hn goes only onto a current row, stored or being inserted; an empty dataset in browse
    // gets nothing.
    if (!row.isEmpty() || row.state() == ClientDataset::State::Insert) {
        // Comparing first keeps a stored row whose hn already matches out of edit, so showing it
        // makes no unsaved change.
        if (!platform::dataset::sameValue(row.value(QStringLiteral("hn")), hn)) {
            if (row.state() == ClientDataset::State::Browse)
                row.edit();
            row.setValue(QStringLiteral("hn"), hn);
        }
    }
    shown.patientName = GetPatientName(m_dm, hn);
    return shown;
}

void AnonymousClinicTab::startRow(ClientDataset &row)
{
    const SessionState &session = m_dm.session();
    const QDateTime now = m_dm.clock().now();
    // The key and the consultation number each draw from their own counter; the key's counter is
    // named after its field.
    row.setValue(kKey, GetSerialNumber(m_dm, kKey));
    row.setValue(QStringLiteral("code_cn"),
        consultationNumber(
            now.date(), GetSerialNumber(m_dm, QStringLiteral("yarv_opdscreen_clinic_anonymous_code_cn"))));
    row.setValue(QStringLiteral("vn"), session.vn);
    row.setValue(QStringLiteral("screen_date"), now.date());
    row.setValue(QStringLiteral("screen_time"), now.time());
    // Only a DataError from the staff field is swallowed; failures on the other fields reach the
    // caller.
    try {
        row.setValue(QStringLiteral("staff"), session.loginName);
    } catch (const DataError &) {
        // A record without its counsellor is still a record: the user chooses one.
    }
    row.setValue(QStringLiteral("hn"), session.hn);
}

QStringList AnonymousClinicTab::consentFormValues() const
{
    const ClientDataset &row = m_row.dataset();
    // Ten empty strings; only the first can be filled.
    QStringList values(10);
    // The vn is read only from an open dataset with a current row; otherwise all ten stay empty.
    if (row.isActive() && (!row.isEmpty() || row.state() == ClientDataset::State::Insert))
        values[0] = row.value(QStringLiteral("vn")).toString();
    return values;
}

} // namespace vintrak
