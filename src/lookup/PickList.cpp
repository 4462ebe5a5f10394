#include "lookup/PickList.h"

#include "data/DataError.h"
#include "data/SqlText.h"
#include "data/YarvDM.h"
#include "platform/datawidgets/DatasetTableModel.h"

namespace vintrak {

QStringList SQLToStringList(TYarvDM &dm, const QString &sql)
{
    // A list is read, never written: the query routine would run whatever else it is given.
    if (!IsRowReadingStatement(sql))
        throw DataError(
            QStringLiteral("A list of choices is read by a select statement; this one could change data: %1")
                .arg(sql.trimmed()));
    const platform::dataset::DataPacket packet = requireRows(dm.GetCDSData(sql));
    QStringList items;
    items.reserve(packet.rows.size());
    for (const platform::dataset::Row &row : packet.rows)
        items << platform::datawidgets::displayTextOf(row.first());
    return items;
}

} // namespace vintrak
