#include "lookup/PickList.h"

#include "data/DataError.h"
#include "data/SqlText.h"
#include "data/YarvDM.h"
#include "platform/datawidgets/DatasetTableModel.h"

namespace vintrak {

QStringList SQLToStringList(TYarvDM &dm, const QString &sql)
{
    // A list is read, never written: a statement that would change data must not reach the
    // server, as the query routine would execute it.
    if (IsDataChangingStatement(sql))
        throw DataError(
            QStringLiteral("A list of choices is read by a query; this statement would change data: %1")
                .arg(sql.trimmed()));
    const platform::dataset::DataPacket packet = requireRows(dm.GetCDSData(sql));
    QStringList items;
    if (packet.fields.isEmpty())
        return items;
    items.reserve(packet.rows.size());
    for (const platform::dataset::Row &row : packet.rows)
        items << platform::datawidgets::displayTextOf(row.first());
    return items;
}

} // namespace vintrak
