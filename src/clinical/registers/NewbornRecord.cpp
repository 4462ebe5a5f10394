/*
 * Loads, edits and saves a newborn's records for an admission: the child's person row, its labour
 * row, the well-child service row of the admission date, that row's vaccine details, and one
 * charge line per vaccine. loadVisitAdmission and findNewborn find the admission and check the
 * child is registered. A NewbornRecord is then opened, which loads each dataset or starts a new
 * row and sets m_loaded. The window edits the datasets and may call fillParent and the lot
 * helpers. save posts the rows, drops empty details, builds charge lines and sends everything
 * through saveOneRecord under the child's person key, with takeStored adopting rows stored
 * elsewhere in the meantime.
 */
#include "clinical/registers/NewbornRecord.h"

#include "clinical/registers/PostpartumCare.h"
#include "data/Counters.h"
#include "data/DataError.h"
#include "data/SmallRoutines.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"

#include <QLocale>

namespace vintrak {

using platform::dataset::ClientDataset;

namespace {

    const QString kPersonRow = QStringLiteral("select * from person  where person_id=?");
    const QString kLabourRow = QStringLiteral("select * from person_labour  where person_id=?");
    // The service row is found by register id and service-date text; open, takeStored and sources
    // all pass serviceDateText so the reads match.
    const QString kServiceRow
        = QStringLiteral("select * from person_wbc_service  where person_wbc_id=? and service_date=?");
    const QString kDetailRows
        = QStringLiteral("select * from person_wbc_vaccine_detail  where person_wbc_service_id=?");
    const QString kChargeLine = QStringLiteral("select * from opitemrece  where hos_guid=?");

    // A select's first value as text; an absent row or NULL gives empty text.
    QString text(TYarvDM &dm, const QString &sql, const QVariantList &values = {})
    {
        // A missing row and a NULL both give empty text, so callers test isEmpty instead of null.
        const QVariant value = dm.GetSQLValue(sql, values);
        return value.isNull() ? QString() : value.toString();
    }

    QString text(const QVariant &value)
    {
        return value.isNull() ? QString() : value.toString();
    }

    // The values of a select's one row; nulls when it gives none.
    QList<QVariant> firstRow(TYarvDM &dm, const QString &sql, const QVariantList &values, int columns)
    {
        // Only the first row is read, and at most `columns` values up to the packet's field count
        // are copied; the rest stay null.
        const platform::dataset::DataPacket packet = requireRows(dm.GetCDSData(sql, values));
        QList<QVariant> row(columns);
        if (!packet.rows.isEmpty()) {
            for (int i = 0; i < columns && i < packet.fields.size(); ++i)
                row[i] = packet.rows.first().at(i);
        }
        return row;
    }

    // Empty text stays out of number and date columns.
    QVariant orNull(const QString &value)
    {
        // For example, an empty person_wbc_id is stored as NULL instead of empty text.
        return value.isEmpty() ? QVariant() : QVariant(value);
    }

    void openRows(TYarvDM &dm, ClientDataset &dataset, const QString &sql, const QVariantList &values = {})
    {
        dataset.open(requireRows(dm.GetCDSData(sql, values)));
    }

    void editCurrent(ClientDataset &dataset)
    {
        // A row already in insert or edit is left as it is, so its pending values stay.
        if (dataset.state() == ClientDataset::State::Browse)
            dataset.edit();
    }

    // A patient may have a second, older person row: the child is the one in the child register.
    QString childPersonId(TYarvDM &dm, const QString &hn)
    {
        // Persons found in person_wbc sort first, then the lowest person_id. For example, ids 7
        // (not registered) and 12 (registered) give 12. The result is empty when the hn has no
        // person row.
        return text(dm,
            QStringLiteral("select p.person_id from person p where p.patient_hn=? order by exists (select 1 "
                           "from person_wbc w where w.person_id=p.person_id) desc, p.person_id limit 1"),
            { hn });
    }

} // namespace

bool loadVisitAdmission(TYarvDM &dm)
{
    SessionState &session = dm.session();
    // session.an is overwritten on every call, and becomes empty text when the visit has no
    // admission.
    session.an = text(dm, QStringLiteral("select an from ipt   where vn =?"), { session.vn });
    return !session.an.isEmpty();
}

NewbornAdmission findNewborn(TYarvDM &dm, const QString &hn, const QString &an)
{
    const auto count
        = [&dm](const QString &sql, const QVariant &value) { return dm.GetSQLValue(sql, { value }).toInt(); };
    // The checks run in order: a person row for the hn, then a child-register row for the person
    // childPersonId picks. The first failure gives the refusal.
    if (count(QStringLiteral("select count(*)as cc from person where patient_hn=?"), hn) <= 0)
        return { .refusal = kNotInPersonRegister };
    if (count(QStringLiteral("select count(*)as cc from person_wbc where person_id=?"), childPersonId(dm, hn))
        <= 0)
        return { .refusal = kNotInChildRegister };
    // The vn is the admission's own visit from ipt; it is empty when the an is not in ipt.
    return { {}, an, text(dm, QStringLiteral("select vn from ipt where an=?"), { an }), hn };
}

NewbornRecord::NewbornRecord(TYarvDM &dm, QString an, QString vn, QString hn)
    : m_dm(dm)
    , m_an(std::move(an))
    , m_vn(std::move(vn))
    , m_hn(std::move(hn))
{
    // Every post of the person row stamps last_update, whether the row is new or stored.
    person_cds.setBeforePost([this](ClientDataset &row, bool) {
        row.setValue(QStringLiteral("last_update"), m_dm.clock().now());
    });
    person_wbc_vaccine_detail_cds.setBeforePost([this](ClientDataset &row, bool isNew) {
        if (!isNew)
            return; // a stored detail keeps its ids and its charge line
        // A new detail gets a serial id, is pointed at the current service row through
        // m_serviceId, and gets a new GUID that later keys its charge line in opitemrece.
        row.setValue(QStringLiteral("person_wbc_vaccine_detail_id"),
            GetSerialNumber(m_dm, QStringLiteral("person_wbc_vaccine_detail_id")));
        row.setValue(QStringLiteral("person_wbc_service_id"), m_serviceId.toInt());
        row.setValue(QStringLiteral("opi_guid"), NewGUIDString());
    });
}

void NewbornRecord::loadLookups()
{
    const struct {
        ClientDataset *dataset;
        const char *sql;
    } lookups[] = {
        { &wbc_vaccine_cds, "select * from wbc_vaccine" },
        { &doctor_cds, "select * from doctor" },
        { &person_labour_place_cds, "select * from person_labour_place" },
        { &person_labour_type_cds, "select * from person_labour_type" },
        { &person_labour_doctor_type_cds, "select * from person_labour_doctor_type" },
        { &thalassaemia_location_type_cds, "select * from thalassaemia_location_type" },
        { &labor_ba_cds, "select * from labor_ba" },
        { &person_labour_birth_no_cds, "select * from person_labour_birth_no" },
        { &hospcode_cds, "select   hospcode,concat(hospcode,':',hosptype,name)as name from hospcode" },
    };
    // Every lookup is reopened in full on each call.
    for (const auto &lookup : lookups)
        openRows(m_dm, *lookup.dataset, QString::fromLatin1(lookup.sql));
    // The lot list starts for an empty group; loadLots reopens it for the chosen vaccine's group.
    openRows(m_dm, vaccine_lot_cds,
        QStringLiteral("select vaccine_lot from person_vaccine_group_lot  where vaccine_group=? and "
                       "vaccine_lot_active='Y'"),
        { QString() });
}

QString NewbornRecord::serviceDateText() const
{
    // This is the date text the service row is selected by.
    return FormatDateTimeEx(QStringLiteral("yyyy-mm-dd"), QDateTime(m_regdate, QTime(0, 0)),
        workstationFormatSettings(QLocale::system(), false));
}

QString NewbornRecord::open()
{
    // m_loaded is cleared first, so a failed or thrown open leaves fillParent and save refusing.
    m_loaded = false;
    m_personId = childPersonId(m_dm, m_hn);
    if (m_personId.isEmpty())
        return kNoPersonRow;
    // An admission that is not found gives an invalid date, which then becomes the new service
    // row's date.
    m_regdate = m_dm.GetSQLValue(QStringLiteral("select regdate from ipt where an=?"), { m_an }).toDate();
    m_personWbcId = text(
        m_dm, QStringLiteral("select person_wbc_id from person_wbc where person_id=?"), { m_personId });

    openRows(m_dm, person_cds, kPersonRow, { m_personId });
    // The stored person row goes into edit with last_update already stamped, so save posts it even
    // when nothing else changed.
    if (!person_cds.isEmpty()) {
        person_cds.edit();
        person_cds.setValue(QStringLiteral("last_update"), m_dm.clock().now());
    }

    openRows(m_dm, person_labour_cds, kLabourRow, { m_personId });
    // m_createdLabour and m_createdService mark rows started here; takeStored may swap them for
    // stored rows.
    m_createdLabour = person_labour_cds.isEmpty();
    if (m_createdLabour) {
        person_labour_cds.append();
        person_labour_cds.setValue(QStringLiteral("person_id"), m_personId.toInt());
    } else {
        person_labour_cds.edit();
    }

    openRows(m_dm, person_wbc_service_cds, kServiceRow, { m_personWbcId, serviceDateText() });
    m_createdService = person_wbc_service_cds.isEmpty();
    if (m_createdService) {
        // Birth measures are read from the stored labour row; a labour row appended just above is
        // not stored yet, so it gives nulls.
        const auto birthMeasure = [this](const char *column) {
            return orNull(text(m_dm,
                QStringLiteral("select %1 from person_labour where person_id = ?").arg(QLatin1String(column)),
                { m_personId }));
        };
        // The service id is drawn here so new details can point at it before the service row is
        // posted.
        m_serviceId = QString::number(GetSerialNumber(m_dm, QStringLiteral("person_wbc_service_id")));
        ClientDataset &service = person_wbc_service_cds;
        service.append();
        service.setValue(QStringLiteral("person_wbc_service_id"), m_serviceId.toInt());
        service.setValue(QStringLiteral("service_date"), m_regdate);
        service.setValue(QStringLiteral("person_wbc_id"), orNull(m_personWbcId));
        service.setValue(QStringLiteral("body_weight"), birthMeasure("body_weight"));
        service.setValue(QStringLiteral("vn"), m_vn);
        service.setValue(QStringLiteral("height"), birthMeasure("body_length"));
        service.setValue(QStringLiteral("head_length"), birthMeasure("head_length"));
        service.setValue(QStringLiteral("wbc_location_type_id"), 1);
    } else {
        person_wbc_service_cds.edit();
        // A stored service row gives the details its own id.
        m_serviceId = person_wbc_service_cds.value(QStringLiteral("person_wbc_service_id")).toString();
    }

    openRows(m_dm, person_wbc_vaccine_detail_cds, kDetailRows, { m_serviceId });
    // The detail list always has a current row to edit: an empty list gets an appended row,
    // otherwise the current row goes into edit.
    if (person_wbc_vaccine_detail_cds.isEmpty())
        person_wbc_vaccine_detail_cds.append();
    else
        person_wbc_vaccine_detail_cds.edit();
    m_loaded = true;
    return {};
}

QString NewbornRecord::fillParent(Parent parent, const QString &hn)
{
    // Without a loaded person row there is nothing to write the parent into.
    if (!m_loaded || person_cds.isEmpty())
        throw DataError(kNoPersonRow);
    // For example, Mother writes mother_person_id, mother_name and mother_cid.
    const QString prefix = parent == Parent::Mother ? QStringLiteral("mother") : QStringLiteral("father");
    const QVariantList byHn { hn };
    const QString id
        = text(m_dm, QStringLiteral("select person_id  from person  where patient_hn = ?"), byHn);
    // The name is the title and first name run together, a space, then the last name.
    const QString name = text(m_dm,
        QStringLiteral("select concat(pname,fname,' ',lname) as name  from person  where patient_hn = ?"),
        byHn);
    const QString cid = text(m_dm, QStringLiteral("select cid  from person  where patient_hn = ?"), byHn);
    // A search that found nobody (cancelled, or an hn of no person) keeps what is recorded.
    if (id.isEmpty())
        return person_cds.value(prefix + QStringLiteral("_name")).toString();
    // A person row already in insert or edit keeps its pending values.
    editCurrent(person_cds);
    person_cds.setValue(prefix + QStringLiteral("_person_id"), orNull(id));
    person_cds.setValue(prefix + QStringLiteral("_name"), name);
    person_cds.setValue(prefix + QStringLiteral("_cid"), cid);
    return name;
}

QString NewbornRecord::vaccineName(const QVariant &vaccineId)
{
    // A null id is sent as empty text so the select still has a bound value; an id with no vaccine
    // gives empty text.
    return text(m_dm, QStringLiteral("select wbc_vaccine_name from wbc_vaccine   where wbc_vaccine_id=?"),
        { vaccineId.isNull() ? QVariant(QString()) : QVariant(vaccineId.toString()) });
}

QString NewbornRecord::vaccineGroup(const QString &vaccineName)
{
    // Joins on the export vaccine code; the result is empty when the name has no group.
    return text(m_dm,
        QStringLiteral(
            "select vaccine_group from person_vaccine p1,wbc_vaccine a1   where a1.export_vaccine_code = "
            "p1.export_vaccine_code  and  a1.wbc_vaccine_name =?"),
        { vaccineName });
}

void NewbornRecord::loadLots(const QString &group)
{
    openRows(m_dm, vaccine_lot_cds,
        QStringLiteral("select vaccine_lot from person_vaccine_group_lot  where vaccine_group=? and "
                       "vaccine_lot_active='Y'"),
        { group });
}

void NewbornRecord::lotChosen(const QString &vaccineName, const QString &lot)
{
    // The group is looked up again from the vaccine name; an unmatched group or lot gives a null
    // expiry.
    const QVariant expiry = m_dm.GetSQLValue(
        QStringLiteral(
            "select expire_date from person_vaccine_group_lot  where vaccine_group = ? and vaccine_lot=?"),
        { vaccineGroup(vaccineName), lot });
    ClientDataset &detail = person_wbc_vaccine_detail_cds;
    // Without a detail row the lot is not recorded, although the expiry has already been read.
    if (detail.isEmpty())
        return;
    editCurrent(detail);
    detail.setValue(QStringLiteral("vaccine_lotno"), lot);
    // A lot without an expiry date leaves the detail's date empty.
    detail.setValue(
        QStringLiteral("vaccine_expire_date"), expiry.isNull() ? QVariant() : QVariant(expiry.toDate()));
}

void NewbornRecord::removeLot()
{
    if (vaccine_lot_cds.isActive() && !vaccine_lot_cds.isEmpty()) {
        vaccine_lot_cds.deleteRecord();
        // Merging at once leaves no delete in the change log that could be undone or counted as a
        // change.
        vaccine_lot_cds.mergeChangeLog(); // the list is never stored
    }
}

void NewbornRecord::dropDetailsWithoutVaccine()
{
    ClientDataset &details = person_wbc_vaccine_detail_cds;
    // Ending the edit posts the current detail, so its typed vaccine is seen and a new detail gets
    // its id from the before-post step.
    details.endEditing();
    // Walking from the last record back means a delete does not shift the records still to visit.
    // For example, with three records, deleting record 2 leaves record 1 where it was.
    for (int recNo = details.recordCount(); recNo >= 1; --recNo) {
        details.setRecNo(recNo);
        // A posted new detail holds its id only as a current value; oldValue stays null until it
        // is stored, so only unsaved details can be dropped.
        const bool stored = !details.oldValue(QStringLiteral("person_wbc_vaccine_detail_id")).isNull();
        if (!stored && details.value(QStringLiteral("wbc_vaccine_id")).toString().isEmpty())
            details.deleteRecord();
    }
}

void NewbornRecord::prepareChargeLines()
{
    // Lines from an earlier save attempt are dropped and rebuilt from the current details.
    m_chargeLines.clear();
    // What the lines take from the admission, in one statement: each value is the first that
    // its own select finds, null when it finds none.
    const QList<QVariant> visit = firstRow(m_dm,
        QStringLiteral("select (select vsttime from ovst where vn=? limit 1) as vsttime,"
                       " (select hospitalcode from opdconfig limit 1) as hospitalcode,"
                       " (select order_no from opitemrece  where an=? and sub_type='1' limit 1) as order_no,"
                       " (select pttype from ovst where vn=? limit 1) as pttype,"
                       " (select paidst from pttype p   where p.pttype in(select pttype from ovst where vn=?)"
                       " limit 1) as paidst"),
        { m_vn, m_an, m_vn, m_vn }, 5);
    const QVariant vsttime = visit[0];
    const QString hcode = text(visit[1]);
    const QString orderNo = text(visit[2]);
    const QString pttype = text(visit[3]);
    const QString paidst = text(visit[4]);
    const QDateTime now = m_dm.clock().now();

    const ClientDataset &details = person_wbc_vaccine_detail_cds;
    for (int row = 0; row < details.recordCount(); ++row) {
        const auto detail = [&](const char *field) {
            return details.valueAt(row, details.fieldIndex(QString::fromLatin1(field)));
        };
        const QString guid = detail("opi_guid").toString();
        const QString vaccine = detail("wbc_vaccine_id").toString();
        // After dropDetailsWithoutVaccine, the only details without a vaccine left to skip here
        // are stored ones.
        if (guid.isEmpty() || vaccine.isEmpty())
            continue; // nothing to charge
        // The check is made only when a line is to be built, so an admission without a visit time
        // still saves when nothing is charged. It throws before saveOneRecord runs.
        if (!vsttime.isValid() || vsttime.isNull())
            throw DataError(QStringLiteral("The admission's visit %1 has no visit time in ovst: the vaccines "
                                           "cannot be charged. Nothing was saved.")
                                .arg(m_vn));
        const QString doc = detail("doctor_code").toString();
        // The vaccine's and the staff member's values, likewise in one statement.
        const QList<QVariant> charged = firstRow(m_dm,
            QStringLiteral(
                "select (select price from wbc_vaccine  where wbc_vaccine_id=? limit 1) as price,"
                " (select icode from wbc_vaccine  where wbc_vaccine_id=? limit 1) as icode,"
                " (select income from s_drugitems  where icode in(select icode from wbc_vaccine  where "
                "wbc_vaccine_id=?) limit 1) as income,"
                " (select k.depcode from onlineuser o  left outer join opduser op on "
                "op.loginname=o.zqvloginname   left outer join zqvdepartment k on "
                "k.department=o.department  where op.doctorcode=? limit 1) as depcode,"
                " (select o.loginname from doctor d  left outer join opduser o on o.doctorcode=d.code   "
                "where d.code=? limit 1) as loginname"),
            { vaccine, vaccine, vaccine, doc, doc }, 5);
        const QString price = text(charged[0]);

        // Each line is a dataset of its own, held in m_chargeLines so that sources adds it to the
        // save.
        auto line = std::make_unique<ClientDataset>();
        // Keyed by the detail's GUID, a stored line is updated in place, so saving again charges a
        // vaccine once, not twice.
        openRows(m_dm, *line, kChargeLine, { guid });
        if (line->isEmpty()) {
            line->append();
            line->setValue(QStringLiteral("hos_guid"), guid);
        } else {
            line->edit();
        }
        const auto set = [&line](const char *field, const QVariant &value) {
            line->setValue(QString::fromLatin1(field), value);
        };
        set("an", m_an);
        set("icode", text(charged[1]));
        set("qty", 1);
        set("idr", QStringLiteral("N/A"));
        set("unitprice", orNull(price));
        set("vstdate", m_regdate);
        set("vsttime", vsttime.toTime());
        set("doctor", doc);
        set("rxdate", now.date());
        set("rxtime", now.time());
        set("hcode", hcode);
        set("print", QStringLiteral("N"));
        set("dep_code", text(charged[3]));
        set("order_no", orNull(orderNo));
        set("sub_type", QStringLiteral("1"));
        set("pttype", pttype);
        set("income", text(charged[2]));
        set("staff", text(charged[4]));
        set("doctor_lock", QStringLiteral("N"));
        set("paidst", paidst);
        set("item_no", 1);
        set("last_modified", now);
        set("sum_price", orNull(price));
        set("cost", orNull(price));
        // Posted only to the dataset; it is sent to the table with the other sources.
        line->post();
        m_chargeLines.push_back(std::move(line));
    }
}

QList<SaveSource> NewbornRecord::sources()
{
    // The save order is person, labour, service, details, then charge lines. The service and
    // detail selects use the ids current when sources is called, which takeStored may change.
    QList<SaveSource> list {
        { &person_cds, kPersonRow, { m_personId },
            { QStringLiteral("person"), { QStringLiteral("person_id") } } },
        { &person_labour_cds, kLabourRow, { m_personId },
            { QStringLiteral("person_labour"), { QStringLiteral("person_id") } } },
        { &person_wbc_service_cds, kServiceRow, { m_personWbcId, serviceDateText() },
            { QStringLiteral("person_wbc_service"), { QStringLiteral("person_wbc_service_id") } } },
        { &person_wbc_vaccine_detail_cds, kDetailRows, { m_serviceId },
            { QStringLiteral("person_wbc_vaccine_detail"),
                { QStringLiteral("person_wbc_vaccine_detail_id") } } },
    };
    for (const auto &line : m_chargeLines) {
        // Each line is read back by its own hos_guid.
        list << SaveSource { line.get(), kChargeLine, { line->value(QStringLiteral("hos_guid")) },
            { QStringLiteral("opitemrece"), { QStringLiteral("hos_guid") } } };
    }
    return list;
}

SaveResult NewbornRecord::save()
{
    // Before a successful open, the ids the selects need are not set.
    if (!m_loaded)
        throw DataError(kNoPersonRow);
    // Every post first: a new detail draws its id under a table lock, which would end the
    // transaction below.
    for (ClientDataset *dataset : { &person_cds, &person_labour_cds, &person_wbc_service_cds }) {
        if (dataset->state() != ClientDataset::State::Browse)
            dataset->post();
    }
    // Details without a vaccine go before the charge lines are built, so each remaining new detail
    // gets a line.
    dropDetailsWithoutVaccine();
    prepareChargeLines();
    // The child's rows, the details and their charge lines stand or fall together, saved
    // under the child's lock: its birth row and its service row of the admission day are
    // one each, and the vaccines of every window go to that one service row.
    return saveOneRecord(
        m_dm, { QStringLiteral("person"), m_personId }, [this] { return takeStored(); },
        [this] { return sources(); });
}

bool NewbornRecord::takeStored()
{
    // True when either new row was replaced by the stored one.
    bool took = false;
    // Only rows started by open are checked; a stored row being edited already is the stored one.
    if (m_createdLabour) {
        const platform::dataset::DataPacket stored = requireRows(m_dm.GetCDSData(kLabourRow, { m_personId }));
        if (!stored.rows.isEmpty()) {
            takeStoredRows(person_labour_cds, stored, QStringLiteral("person_id"), {});
            m_createdLabour = false;
            took = true;
        }
    }
    if (m_createdService) {
        const platform::dataset::DataPacket stored
            = requireRows(m_dm.GetCDSData(kServiceRow, { m_personWbcId, serviceDateText() }));
        if (!stored.rows.isEmpty()) {
            // Takes the stored row by person_wbc_id and keeps its stored person_wbc_service_id,
            // which m_serviceId then copies.
            takeStoredRows(person_wbc_service_cds, stored, QStringLiteral("person_wbc_id"),
                { QStringLiteral("person_wbc_service_id") });
            m_serviceId = person_wbc_service_cds.value(QStringLiteral("person_wbc_service_id")).toString();
            m_createdService = false;
            took = true;
            // The details are all new, as the service row was: each moves onto the stored one.
            ClientDataset &details = person_wbc_vaccine_detail_cds;
            // m_serviceId is updated before the details move, so the details and their select in
            // sources use the stored row's id; charge lines do not carry that id.
            for (details.first(); !details.eof(); details.next()) {
                details.edit();
                details.setValue(QStringLiteral("person_wbc_service_id"), m_serviceId.toInt());
                details.post();
            }
        }
    }
    return took;
}

} // namespace vintrak
