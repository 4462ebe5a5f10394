#include "clinical/nursingtally/NursingTally.h"

#include "data/Counters.h"
#include "data/DataError.h"
#include "data/SaveCommand.h"
#include "data/SmallRoutines.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"

namespace vintrak {

using platform::dataset::ClientDataset;
using platform::dataset::DataPacket;

namespace {

    const QString kHead
        = QStringLiteral("select * from ipt_oper_head_yarv where ipt_oper_head_date = ? and ward = ?");
    const QString kWardActivities = QStringLiteral("select * from ipt_oper_code_yarv where ward = ?");
    const QString kHeadOrders
        = QStringLiteral("select * from ipt_oper_order_yarv where ipt_oper_head_id = ?");
    const QString kCatalogue = QStringLiteral("select * from ipt_oper_code_yarv");

    // An emptied count is none done: 0, stored as such.
    void recomputeTotal(ClientDataset &row, bool)
    {
        int total = 0;
        for (const char *field : { "count_1", "count_2", "count_3" }) {
            const QString name = QString::fromLatin1(field);
            if (row.isNull(name))
                row.setValue(name, 0);
            total += row.value(name).toInt();
        }
        row.setValue(QStringLiteral("total"), total);
    }

    // The row in edit differs from what is stored in its loading stamp only, and nothing else
    // is pending.
    bool isOnlyStamped(const ClientDataset &rows)
    {
        if (!rows.isActive() || rows.state() != ClientDataset::State::Edit || rows.changeCount() > 0)
            return false;
        for (int field = 0; field < rows.fieldCount(); ++field) {
            const QString name = rows.field(field).name;
            if (name.compare(QStringLiteral("last_modify"), Qt::CaseInsensitive) != 0
                && !platform::dataset::sameValue(rows.value(field), rows.oldValue(name)))
                return false;
        }
        return true;
    }

    int headIdOf(const DataPacket &heads)
    {
        return heads.rows.first().at(heads.fieldIndex(QStringLiteral("ipt_oper_head_id"))).toInt();
    }

    void requireStored(const TYarvDM::ResolveResult &result)
    {
        if (!result.ok())
            throw DataError(failureReport(result));
    }

    // What the server stored is merged before a refusal is raised, so that the next save
    // sends only the refused changes again.
    void storeChanges(TYarvDM &dm, ClientDataset &rows, const QString &sql, const QVariantList &values = {})
    {
        rows.endEditing();
        if (rows.changeCount() == 0)
            return;
        const TYarvDM::ResolveResult result = dm.ApplyImageServerDelta(rows.delta(), sql, values);
        rows.mergeChangeLog(result.applied);
        requireStored(result);
    }

} // namespace

DataPacket wardList(TYarvDM &dm)
{
    return requireRows(dm.GetCDSData(QStringLiteral("select * from ward")));
}

NursingTally::NursingTally(TYarvDM &dm)
    : m_dm(dm)
{
    m_orders.setBeforePost(recomputeTotal);
}

void NursingTally::load(const QDate &date, const QString &ward)
{
    // Counts typed for the head shown so far are stored before another is loaded over them;
    // when the server refuses them, they stay shown and pending. The stamp of the loading
    // alone is no typed count.
    if (isOnlyStamped(m_orders))
        m_orders.cancel();
    save();
    const QString day = FormatDateTimeEx(QStringLiteral("yyyy-mm-dd"), QDateTime(date, QTime(0, 0)),
        workstationFormatSettings(QLocale::system(), false));
    const DataPacket heads = m_dm.OpenImageServerData(kHead, { day, ward });
    const int head = heads.rows.isEmpty() ? createHead(heads, day, date, ward) : headIdOf(heads);
    m_head = head;

    m_orders.open(m_dm.OpenImageServerData(kHeadOrders, { head }));
    if (!m_orders.isEmpty()) {
        m_orders.edit();
        m_orders.setValue(QStringLiteral("last_modify"), m_dm.clock().now());
    }
}

int NursingTally::createHead(
    const DataPacket &noHead, const QString &day, const QDate &date, const QString &ward)
{
    ClientDataset activities;
    activities.open(m_dm.OpenImageServerData(kWardActivities, { ward }));

    ClientDataset head;
    head.open(noHead);
    const int id = GetSerialNumber(m_dm, QStringLiteral("ipt_oper_head_id"));
    head.append();
    head.setValue(QStringLiteral("ipt_oper_head_id"), id);
    head.setValue(QStringLiteral("ward"), ward);
    head.setValue(QStringLiteral("ipt_oper_head_date"), date);
    head.setValue(QStringLiteral("ipt_oper_head_detail"), QString());
    head.setValue(QStringLiteral("hos_guid"), NewGUIDString());
    head.post();

    // Rows a head of a reused id may already have are kept; only missing activities get one.
    ClientDataset orders;
    orders.setBeforePost(recomputeTotal);
    orders.open(m_dm.OpenImageServerData(kHeadOrders, { id }));
    for (activities.first(); !activities.eof(); activities.next()) {
        const QVariant code = activities.value(QStringLiteral("ipt_oper_code"));
        if (orders.locate(QStringLiteral("ipt_oper_code"), code))
            continue;
        orders.append();
        orders.setValue(
            QStringLiteral("ipt_oper_order_id"), GetSerialNumber(m_dm, QStringLiteral("ipt_oper_order_id")));
        orders.setValue(QStringLiteral("ipt_oper_head_id"), id);
        orders.setValue(QStringLiteral("ipt_oper_code"), code);
        orders.setValue(QStringLiteral("ipt_oper_date"), date);
        orders.setValue(QStringLiteral("ward"), ward);
        orders.setValue(QStringLiteral("ipt_oper_name"), activities.value(QStringLiteral("name")));
        orders.post();
    }

    // A head without its rows would never be seeded again: both are stored or neither. A head
    // that another workstation stored for the ward and day meanwhile is taken as it seeded it.
    std::optional<int> taken;
    QString refusal;
    const auto takeStored = [&] {
        const DataPacket heads = m_dm.OpenImageServerData(kHead, { day, ward });
        if (heads.rows.isEmpty())
            return false;
        taken = headIdOf(heads);
        return true;
    };
    const auto stored = [&](ClientDataset &rows, const QString &sql, const QVariantList &values) {
        if (rows.changeCount() == 0)
            return true;
        const TYarvDM::ResolveResult result = m_dm.ApplyImageServerDelta(rows.delta(), sql, values);
        if (!result.ok())
            refusal = failureReport(result);
        return result.ok();
    };
    const auto store = [&] {
        return taken || (stored(head, kHead, { day, ward }) && stored(orders, kHeadOrders, { id }));
    };
    if (!storeOneRecord(m_dm, Connection::ImageServer,
            { QStringLiteral("ipt_oper_head_yarv"), ward + u'/' + day }, takeStored, store))
        throw DataError(refusal);
    return taken.value_or(id);
}

void NursingTally::discard()
{
    if (!m_orders.isActive())
        return;
    m_orders.cancel();
    m_orders.cancelUpdates();
}

void NursingTally::save()
{
    if (!m_orders.isActive() || !m_head)
        return;
    m_orders.endEditing();
    if (m_orders.changeCount() == 0)
        return;
    // Each window sends only the counts it changed, while its total was summed from the counts
    // it shows: another nurse's count of another shift would be left out. The server sums
    // what it stores.
    TYarvDM::Transaction transaction(m_dm, Connection::ImageServer);
    const TYarvDM::ResolveResult result
        = m_dm.ApplyImageServerDelta(m_orders.delta(), kHeadOrders, { *m_head });
    if (!result.applied.isEmpty())
        m_dm.execute(Connection::ImageServer,
            QStringLiteral(
                "update ipt_oper_order_yarv set total = coalesce(count_1, 0) + coalesce(count_2, 0) "
                "+ coalesce(count_3, 0) where ipt_oper_head_id = ?"),
            { *m_head });
    transaction.commit();
    m_orders.mergeChangeLog(result.applied);
    requireStored(result);
}

NursingCatalogue::NursingCatalogue(TYarvDM &dm)
    : m_dm(dm)
{
}

void NursingCatalogue::open()
{
    m_wards.open(wardList(m_dm));
    m_activities.open(m_dm.OpenImageServerData(kCatalogue));
}

void NursingCatalogue::save()
{
    storeChanges(m_dm, m_activities, kCatalogue);
}

} // namespace vintrak
