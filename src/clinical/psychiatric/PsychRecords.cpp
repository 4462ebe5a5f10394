/*
 * Loads and stores two psychiatric records of a visit: a CGI-S row in `cgi` and an SMI-V
 * screening, a header in `psych_smi` with detail rows in `psych_smi_detail`. Each opens the
 * visit's stored row in edit, or appends a new one filled from the visit, the patient and the
 * session after raising the id counter to the table's largest id. Saving goes through
 * saveOneRecord with a takeStored callback, which moves this window's new row onto a row that
 * another workstation stored for the same visit meanwhile. The SMI-V item lists come from
 * `psych_smi_type` per question group; their `active` column is rewritten in memory as a tick and
 * turned into detail rows on save.
 */
#include "clinical/psychiatric/PsychRecords.h"

#include "data/Counters.h"
#include "data/DataError.h"
#include "data/LookupRoutines.h"
#include "data/SmallRoutines.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"

#include <QLocale>

namespace vintrak {

using platform::dataset::ClientDataset;
using platform::dataset::DataPacket;

namespace {

    // Each statement loads the rows and, with the same key, serves as the SaveSource statement
    // when they are stored.
    const QString kCgiRow = QStringLiteral("select * from cgi where vn=?");
    const QString kSmiHeader = QStringLiteral("select * from psych_smi where vn=?");
    const QString kSmiDetails = QStringLiteral("select * from psych_smi_detail where psych_smi_id=?");

    // The catalogue's `active` value of each question's items, in question order.
    const char *const kQuestionGroups[SmiRecord::kQuestionCount] = { "5", "2", "3", "4" };

    // Null becomes an empty string, so concatenations and comparisons with kTicked need no null
    // check.
    QString text(const QVariant &value)
    {
        return value.isNull() ? QString() : value.toString();
    }

    // The rows of a statement about one visit or patient, on their first row.
    void loadRows(ClientDataset &rows, TYarvDM &dm, const QString &sql, const QString &key)
    {
        rows.open(requireRows(dm.GetCDSData(sql, { key })));
    }

    QVariant valueOf(const ClientDataset &row, const QString &field)
    {
        // An empty dataset, as when the visit has no row, gives null, so a new record gets null
        // fields instead of an error.
        return row.isEmpty() ? QVariant() : row.value(field);
    }

} // namespace

QString psychPatientHeading(TYarvDM &dm, const QString &hn, const QString &vn)
{
    // A missing patient or age gives empty text; nothing is raised.
    const QVariant name = dm.GetSQLValue(
        QStringLiteral("select concat(pname,fname,\" \",lname)as pt from patient where hn=?"), { hn });
    const QVariant age = dm.GetSQLValue(QStringLiteral("select age_y from vn_stat where vn=?"), { vn });
    return QStringLiteral("ชื่อ - สกุล ") + text(name) + QStringLiteral(" อายุ : ") + text(age);
}

void resyncCounterToTable(TYarvDM &dm, const QString &table, const QString &idColumn, const QString &counter)
{
    // Every DataError of the lookup and the counter statements is swallowed here.
    try {
        // Program-written names: the table and column are fixed by the callers.
        const QVariant largest
            = dm.GetSQLValue(QStringLiteral("select max(`%1`) as cc from `%2`").arg(idColumn, table));
        // max() over no rows is null. Worked case: ids up to 95 with the counter at 80 raise it to
        // 95; with the counter at 120 it stays 120.
        if (largest.isNull())
            return;
        // One statement raises the counter, so a number drawn meanwhile is never lowered again.
        const QSqlQuery raised = dm.execute(Connection::Main,
            QStringLiteral(
                "update serial set serial_no = greatest(coalesce(serial_no, 0), ?) where name = ?"),
            { largest, counter });
        if (raised.numRowsAffected() < 1)
            dm.execute(Connection::Main, QStringLiteral("insert into serial (name, serial_no) values (?, ?)"),
                { counter, largest });
    } catch (const DataError &) {
    }
}

// --- CGI-S

CgiRecord::CgiRecord(TYarvDM &dm, QString vn, QString hn)
    : m_dm(dm)
    , m_vn(std::move(vn))
    , m_hn(std::move(hn))
{
}

void CgiRecord::open()
{
    // The visit's CGI-S rows; m_created records whether one must be made.
    m_row.open(requireRows(m_dm.GetCDSData(kCgiRow, { m_vn })));
    const QDateTime now = m_dm.clock().now();
    m_created = m_row.isEmpty();
    // A stored row only gets a new `dupdate` and goes into edit; its other values stay as stored.
    if (!m_created) {
        m_row.edit();
        m_row.setValue(QStringLiteral("dupdate"), now);
        return;
    }
    // Resynced before drawing, so that the drawn id is above every id already in `cgi`.
    resyncCounterToTable(m_dm, QStringLiteral("cgi"), QStringLiteral("id"), QStringLiteral("cgi_id"));
    const int id = GetSerialNumber(m_dm, QStringLiteral("cgi_id"));
    const QString hospitalCode = GetHospitalCode(m_dm);
    const QVariant visitDate
        = m_dm.GetSQLValue(QStringLiteral("select vstdate from ovst where vn=?"), { m_vn });
    ClientDataset stat;
    // Empty when the visit has no vn_stat row; valueOf then gives nulls for the six copied fields.
    loadRows(stat, m_dm, QStringLiteral("select sex,pdx,dx0,dx1,dx2,dx3 from vn_stat where vn=?"), m_vn);
    const QVariant birthday
        = m_dm.GetSQLValue(QStringLiteral("select birthday from patient where hn=?"), { m_hn });

    // The new row stays in insert until save; opening stores nothing.
    m_row.append();
    m_row.setValue(QStringLiteral("id"), id);
    m_row.setValue(QStringLiteral("hcode"), hospitalCode);
    m_row.setValue(QStringLiteral("vdate"), visitDate);
    m_row.setValue(QStringLiteral("vn"), m_vn);
    m_row.setValue(QStringLiteral("hn"), m_hn);
    // The six fields carry the same names in vn_stat and `cgi`.
    for (const char *field : { "sex", "pdx", "dx0", "dx1", "dx2", "dx3" })
        m_row.setValue(QString::fromLatin1(field), valueOf(stat, QString::fromLatin1(field)));
    m_row.setValue(QStringLiteral("dob"), birthday);
    m_row.setValue(QStringLiteral("user"), m_dm.session().loginName);
    m_row.setValue(QStringLiteral("dupdate"), now);
}

SaveSource CgiRecord::source()
{
    // The row, its load statement and the visit number, as saving needs them.
    return { &m_row, kCgiRow, { m_vn } };
}

SaveResult CgiRecord::save()
{
    // The visit's rating stored by another workstation meanwhile is the one rated here.
    const auto takeStored = [this] {
        // A row that was stored at opening is already the visit's row; only one made here can meet
        // a competing one.
        if (!m_created)
            return false;
        const DataPacket stored = requireRows(m_dm.GetCDSData(kCgiRow, { m_vn }));
        if (stored.rows.isEmpty())
            return false;
        // Matched on `vn`, with `id` named apart, so the save updates the stored row instead of
        // inserting a second one for the visit.
        takeStoredRows(m_row, stored, QStringLiteral("vn"), { QStringLiteral("id") });
        m_created = false;
        return true;
    };
    // saveOneRecord is keyed by table and visit and gets the callback and the sources to store.
    return saveOneRecord(
        m_dm, { QStringLiteral("cgi"), m_vn }, takeStored, [this] { return QList<SaveSource> { source() }; });
}

SaveResult CgiRecord::remove()
{
    // Not opened: nothing to remove, and an empty result.
    if (!m_row.isActive())
        return {};
    if (m_row.state() == ClientDataset::State::Insert) {
        m_row.cancel(); // never stored: nothing to delete
        return {};
    }
    // Drops the pending edit first, so the delete works on the stored values.
    m_row.cancel();
    if (m_row.isEmpty())
        return {};
    m_row.deleteRecord();
    SaveResult result = saveDatasets(m_dm, { source() });
    // On refusal cancelUpdates restores the stored row, which goes back into edit with a new
    // `dupdate`, as after open.
    if (!result.ok()) {
        m_row.cancelUpdates();
        if (!m_row.isEmpty()) {
            m_row.edit();
            m_row.setValue(QStringLiteral("dupdate"), m_dm.clock().now());
        }
    }
    return result;
}

// --- SMI-V

const QString SmiRecord::kTicked = QStringLiteral("1");
const QString SmiRecord::kUnticked = QStringLiteral("0");

SmiRecord::SmiRecord(TYarvDM &dm)
    : m_dm(dm)
{
}

void SmiRecord::open(const QString &vn, const QString &hn)
{
    // The item lists are selected by their question group value in `active`, the same column that
    // markItems later rewrites as a tick.
    m_vn = vn;
    m_hn = hn;
    for (int question = 0; question < kQuestionCount; ++question) {
        m_items[question].open(
            requireRows(m_dm.GetCDSData(QStringLiteral("select * from psych_smi_type where active=?"),
                { QString::fromLatin1(kQuestionGroups[question]) })));
    }

    m_header.open(requireRows(m_dm.GetCDSData(kSmiHeader, { m_vn })));
    const QDateTime now = m_dm.clock().now();
    // A stored header goes into edit with a new `lastupdate` and keeps its id.
    m_storedHeader = !m_header.isEmpty();
    if (m_storedHeader) {
        m_header.edit();
        m_headerId = text(m_header.value(QStringLiteral("psych_smi_id")));
        m_header.setValue(QStringLiteral("lastupdate"), now);
        // Details must be loaded before markItems, which looks each item up in them.
        loadDetails();
        markItems();
        return;
    }

    resyncCounterToTable(
        m_dm, QStringLiteral("psych_smi"), QStringLiteral("psych_smi_id"), QStringLiteral("psych_smi_id"));
    // Drawn after the resync, so it is above every stored header id.
    m_headerId = QString::number(GetSerialNumber(m_dm, QStringLiteral("psych_smi_id")));
    ClientDataset visit;
    loadRows(visit, m_dm, QStringLiteral("select vstdate,vsttime from ovst where vn=?"), m_vn);
    const QString login = m_dm.session().loginName;
    m_header.append();
    m_header.setValue(QStringLiteral("psych_smi_id"), m_headerId);
    m_header.setValue(QStringLiteral("hn"), m_hn);
    m_header.setValue(QStringLiteral("vn"), m_vn);
    m_header.setValue(QStringLiteral("psych_smi_date"), valueOf(visit, QStringLiteral("vstdate")));
    m_header.setValue(QStringLiteral("psych_smi_time"), valueOf(visit, QStringLiteral("vsttime")));
    // The login name is written both as doctor and as staff.
    m_header.setValue(QStringLiteral("psych_smi_doctor"), login);
    m_header.setValue(QStringLiteral("staff"), login);
    m_header.setValue(QStringLiteral("lastupdate"), now);
    // With a new id no stored detail matches, but the dataset is open for updateDetails to append
    // to.
    loadDetails();
}

void SmiRecord::loadDetails()
{
    m_details.open(requireRows(m_dm.GetCDSData(kSmiDetails, { m_headerId })));
}

bool SmiRecord::answeredYes() const
{
    // False while the header is closed or empty; the tick value is compared as text, so null
    // counts as not ticked.
    return m_header.isActive() && !m_header.isEmpty()
        && text(m_header.value(QStringLiteral("psych_smi_active"))) == kTicked;
}

void SmiRecord::markItems()
{
    for (ClientDataset &items : m_items) {
        const int typeField = items.fieldIndex(QStringLiteral("psych_smi_type_id"));
        for (int row = 0; row < items.recordCount(); ++row) {
            // Read by row index; locate moves the details cursor, not the items cursor.
            const QVariant type = items.valueAt(row, typeField);
            const bool stored = m_details.locate(QStringLiteral("psych_smi_type_id"), type);
            // setRecNo is one-based, hence row + 1.
            items.setRecNo(row + 1);
            items.edit();
            items.setValue(QStringLiteral("active"), stored ? kTicked : kUnticked);
            items.post();
        }
        items.mergeChangeLog(); // the lists are never stored
        // Leaves each list on its first row for the grids.
        items.first();
    }
}

void SmiRecord::updateDetails()
{
    // One time text for every detail touched in this save.
    const QString moment = FormatDateTimeEx(QStringLiteral("yyyy-mm-dd H:n:s"), m_dm.clock().now(),
        workstationFormatSettings(QLocale::system(), false));
    const QString typeName = QStringLiteral("psych_smi_type_id");
    for (ClientDataset &items : m_items) {
        items.endEditing(); // a tick still being made in the grid
        const int typeField = items.fieldIndex(typeName);
        const int activeField = items.fieldIndex(QStringLiteral("active"));
        for (int row = 0; row < items.recordCount(); ++row) {
            const QString active = text(items.valueAt(row, activeField));
            // A null `active` leaves the item's details untouched; a value other than kTicked,
            // such as the group value of a list never marked, removes them.
            if (active.isEmpty())
                continue;
            const QVariant type = items.valueAt(row, typeField);
            if (active == kTicked) {
                // A stored detail only gets the new time; a missing one is appended with a freshly
                // drawn id under m_headerId.
                if (m_details.locate(typeName, type)) {
                    m_details.edit();
                } else {
                    const int id = GetSerialNumber(m_dm, QStringLiteral("psych_smi_detail_id"));
                    m_details.append();
                    m_details.setValue(QStringLiteral("psych_smi_detail_id"), id);
                    m_details.setValue(QStringLiteral("psych_smi_id"), m_headerId);
                    m_details.setValue(typeName, type);
                }
                m_details.setValue(QStringLiteral("psych_smi_note"), moment);
                m_details.post();
            } else {
                // Every stored detail of the item: an untick must leave none behind.
                while (m_details.locate(typeName, type))
                    m_details.deleteRecord();
            }
        }
    }
}

SaveResult SmiRecord::save()
{
    // Ends the header's edit so that an answer still being typed is read by answeredYes.
    if (m_header.isActive())
        m_header.endEditing();
    // With any other answer the details are left as stored.
    if (answeredYes())
        updateDetails();
    // A header that another workstation stored for the visit meanwhile is taken: this
    // window's answer updates it and its ticked items go to it.
    const auto takeStored = [this] {
        // A header stored at opening is already the visit's; only one made here can meet a
        // competing one.
        if (m_storedHeader)
            return false;
        const DataPacket stored = requireRows(m_dm.GetCDSData(kSmiHeader, { m_vn }));
        if (stored.rows.isEmpty())
            return false;
        takeStoredRows(m_header, stored, QStringLiteral("vn"), { QStringLiteral("psych_smi_id") });
        // From here on details are kept under the stored header's id instead of the one drawn at
        // opening.
        m_headerId = text(m_header.value(QStringLiteral("psych_smi_id")));
        m_storedHeader = true;
        // Details appended under the dropped id are matched on item type and given the stored
        // header's id, keeping their detail ids apart.
        takeStoredRows(m_details, requireRows(m_dm.GetCDSData(kSmiDetails, { m_headerId })),
            QStringLiteral("psych_smi_type_id"), { QStringLiteral("psych_smi_detail_id") },
            { { QStringLiteral("psych_smi_id"), m_headerId } });
        return true;
    };
    return saveOneRecord(m_dm, { QStringLiteral("psych_smi"), m_vn }, takeStored, [this] {
        // Details are listed ahead of the header in the sources handed to saveOneRecord.
        return QList<SaveSource> { { &m_details, kSmiDetails, { m_headerId } },
            { &m_header, kSmiHeader, { m_vn } } };
    });
}

} // namespace vintrak
