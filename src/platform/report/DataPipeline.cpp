/*
 * Serves a data packet's rows to a report through a row index that first, next and setPosition
 * move; values are looked up through the packet's field index.
 */
#include "platform/report/DataPipeline.h"

namespace vintrak::platform::report {

PacketPipeline::PacketPipeline(dataset::DataPacket packet)
    : m_packet(std::move(packet))
{
}

QStringList PacketPipeline::fieldNames() const
{
    QStringList names;
    for (const dataset::FieldDef &field : m_packet.fields)
        names.append(field.name);
    return names;
}

QVariant PacketPipeline::value(const QString &field) const
{
    const int index = m_packet.fieldIndex(field);
    // An unknown field or a row at or past the end gives an invalid QVariant.
    if (index < 0 || eof())
        return {};
    return m_packet.rows[m_row].value(index);
}

} // namespace vintrak::platform::report
