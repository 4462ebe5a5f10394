#pragma once

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Delta.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace vintrak {

// What a script holds as a dataset's Data or Delta. Rows carry the statement that loaded them,
// so that the dataset they are given to stores its changes in the table they came from.
struct ScriptPacket {
    std::optional<platform::dataset::DataPacket> rows;
    std::optional<platform::dataset::Delta> delta;
    QString loadingSql; // empty when the rows came from nowhere a script can name
};

} // namespace vintrak

Q_DECLARE_METATYPE(vintrak::ScriptPacket)
