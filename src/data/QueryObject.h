#pragma once

#include "platform/dataset/DataPacket.h"

#include <QString>
#include <QVariantList>

namespace vintrak {

class TYarvDM;
enum class Connection;

// A statement on one of the data module's connections, run exactly as written (no quote
// conversion): the fixed query objects that scripts are handed and the statement behind
// the report runner's provider.
class QueryObject {
public:
    QueryObject(TYarvDM &dm, Connection connection);

    QString sql() const { return m_sql; }
    void setSql(const QString &sql) { m_sql = sql; }

    // The rows of the statement. Raises DataError when the database refuses.
    platform::dataset::DataPacket open(const QVariantList &values = {}) const;
    // Runs the statement for its effect. Raises DataError when the database refuses.
    void execSql(const QVariantList &values = {}) const;

private:
    TYarvDM &m_dm;
    Connection m_connection;
    QString m_sql;
};

} // namespace vintrak
