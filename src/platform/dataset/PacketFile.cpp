#include "platform/dataset/PacketFile.h"

#include "platform/dataset/Errors.h"
#include "platform/dataset/PacketBinary.h"
#include "platform/dataset/PacketXml.h"

#include <QFile>
#include <QSaveFile>

namespace vintrak::platform::dataset {

DataPacket readPacketFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Cannot open the packet file %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    return looksLikeBinaryPacket(bytes) ? readPacketBinary(bytes) : readPacketXml(bytes);
}

void writePacketFile(const QString &path, const DataPacket &packet)
{
    const QByteArray xml = writePacketXml(packet);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit())
        throw DataError(QStringLiteral("Cannot write the packet file %1: %2").arg(path, file.errorString()));
}

} // namespace vintrak::platform::dataset
