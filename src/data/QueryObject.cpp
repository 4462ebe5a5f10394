#include "data/QueryObject.h"

#include "data/YarvDM.h"
#include "platform/dataset/SqlPacket.h"

namespace vintrak {

QueryObject::QueryObject(TYarvDM &dm, Connection connection)
    : m_dm(dm)
    , m_connection(connection)
{
}

platform::dataset::DataPacket QueryObject::open(const QVariantList &values) const
{
    QSqlQuery query = m_dm.execute(m_connection, m_sql, values);
    return platform::dataset::packetFromQuery(query);
}

void QueryObject::execSql(const QVariantList &values) const
{
    m_dm.execute(m_connection, m_sql, values);
}

} // namespace vintrak
