#pragma once

#include "data/SaveCommand.h"
#include "platform/dataset/ClientDataset.h"

#include <QString>

#include <array>
#include <optional>

namespace vintrak {

class TYarvDM;

// One stored script delivered as a packet file in the program folder.
struct DeliveredScript {
    const char *button; // the import button of Tsys_app_f
    const char *fileName;
    const char *scriptName; // its `sys_app_script.script_name`
};

// In the order of the dialog's buttons; Tsys_app_f keeps one file dataset per row, in this order.
inline constexpr std::array<DeliveredScript, 4> kDeliveredScripts { {
    { "cxButton1", "sys_app_script_SYS_ONESTOPSERVICE_FORM_for_Zenvir.cds", "SYS_ONESTOPSERVICE_FORM" },
    { "cxButton3", "sys_app_script_SYS_SCREEN_FORM_for_Zenvir.cds", "SYS_SCREEN_FORM" },
    { "cxButton4", "sys_app_script_SYS_DOCTOR_FORM_for_Zenvir.cds", "SYS_DOCTOR_FORM" },
    { "cxButton5", "sys_app_script_SYS_IPT_FORM_for_Zenvir.cds", "SYS_IPT_FORM" },
} };

// Loads the script's file from the program folder into `file`, in either packet form.
// Raises DataError naming the file when it is missing, unreadable, cut or foreign.
void loadDeliveredScript(
    const QString &programFolder, const DeliveredScript &script, platform::dataset::ClientDataset &file);

// Writes the first row of `file` into `sys_app_script`: a new row with a new id from the
// counter "app_script_id" when the script's name is not there yet, otherwise the first row
// of that name keeps its id and takes the file's text and form. `temp_cds` holds the row
// written. Nothing when the file has no row. A file row that carries another script's name,
// or no text or form, is refused with DataError before anything is written: imported under
// its own name it would add a row at every import.
std::optional<SaveResult> importDeliveredScript(TYarvDM &dm, const DeliveredScript &script,
    const platform::dataset::ClientDataset &file, platform::dataset::ClientDataset &temp_cds);

// Its two steps: the row to write, prepared in `temp_cds` (false when the file has no row), and
// its storing, which seeks the name again (saveOneRecord), so that a row another workstation
// stored meanwhile is the one written: one row per script name.
bool prepareDeliveredScript(TYarvDM &dm, const DeliveredScript &script,
    const platform::dataset::ClientDataset &file, platform::dataset::ClientDataset &temp_cds);
SaveResult storeDeliveredScript(
    TYarvDM &dm, const DeliveredScript &script, platform::dataset::ClientDataset &temp_cds);

} // namespace vintrak
