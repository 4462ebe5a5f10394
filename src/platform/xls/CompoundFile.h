#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

class QIODevice;

namespace vintrak::platform::xls {

// Writes a compound file (version 3, 512-byte sectors) whose root storage holds one stream.
// A stream under 4,096 bytes lives in the mini stream, as readers expect of small streams;
// a FAT over 109 sectors continues in DIFAT sectors. The stream is given as pieces written one
// after the other. False when the device refused a write.
bool writeCompoundFile(QIODevice &out, const QString &streamName, const QList<QByteArrayView> &stream);

} // namespace vintrak::platform::xls
