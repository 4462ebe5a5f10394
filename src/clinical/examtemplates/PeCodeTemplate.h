#pragma once

#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/DataPacket.h"

#include <QString>

namespace vintrak {

class TYarvDM;

// All physical-examination templates, newest code text first.
platform::dataset::DataPacket peCodeList(TYarvDM &dm);
// The doctors that a template may name.
platform::dataset::DataPacket peCodeDoctors(TYarvDM &dm);

// One template in its editor: the stored row of a code, or a new row for it. Database errors
// raise DataError; a change that the database refuses raises DataError with the failure
// report and stays pending.
class PeCodeTemplate {
public:
    PeCodeTemplate(TYarvDM &dm, QString code);

    // Loads the row (a new one holding only the code when none is stored), in edit, with
    // hos_guid stamped with the moment of opening.
    void open();
    platform::dataset::ClientDataset &dataset() { return m_row; }

    // Posts a pending edit and stores the changes.
    void save();
    // Drops an unsaved template, or deletes the stored one. A refused delete leaves the row
    // as the editor showed it, so that a later save does not carry the delete out.
    void remove();

private:
    void apply();

    TYarvDM &m_dm;
    QString m_code;
    platform::dataset::ClientDataset m_row;
};

} // namespace vintrak
