#pragma once

#include "platform/dataset/DataPacket.h"

class QSqlQuery;
class QSqlRecord;

namespace vintrak::platform::dataset {

// Field definitions of a result. With the MySQL driver the server's own column
// metadata decides kinds, widths, origin table and column, NOT NULL (required)
// and primary-key flags, without another round trip; with any other driver the
// record's types and the driver's primary index stand in. A second column of
// the same name (from a join) is renamed name_1, name_2 ..., keeping its origin.
Fields fieldsFromQuery(const QSqlQuery &query);

// Reads every remaining row of an executed select into a packet. Make the query
// forward-only before exec() for speed. Throws DataError on a database error or
// a value the dataset cannot hold.
DataPacket packetFromQuery(QSqlQuery &query);

class NativeStatement;

// The same for the rows of a native statement's last execution: an empty packet when it
// gives none. The fields are those the execution reports, so "select ? as v" reads as what
// the bound value is.
DataPacket packetFromStatement(NativeStatement &statement);

} // namespace vintrak::platform::dataset
