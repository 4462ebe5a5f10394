#include "data/QueryObject.h"

#include "data/YarvDM.h"

namespace vintrak {

QueryObject::QueryObject(TYarvDM &dm, Connection connection)
    : m_dm(dm)
    , m_connection(connection)
{
}

platform::dataset::DataPacket QueryObject::open(const QVariantList &values) const
{
    return m_dm.readRows(m_connection, m_sql, values);
}

void QueryObject::execSql(const QVariantList &values) const
{
    m_dm.execute(m_connection, m_sql, values);
}

} // namespace vintrak
