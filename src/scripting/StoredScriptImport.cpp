/*
 * Imports one delivered stored script from its packet file into sys_app_script.
 * loadDeliveredScript reads the file into a dataset. prepareDeliveredScript checks that file's
 * current row and stages an insert or an edit in temp_cds. storeDeliveredScript saves that staged
 * row through saveOneRecord, and importDeliveredScript runs prepare and then store. The calls must
 * come in that order, because store only saves what prepare left in temp_cds. Each refusal raises
 * DataError naming the file before temp_cds is touched.
 */
#include "scripting/StoredScriptImport.h"

#include "data/Counters.h"
#include "data/DataError.h"
#include "data/YarvDM.h"
#include "platform/dataset/PacketFile.h"
#include "platform/error/Error.h"
#include "platform/format/Clock.h"

#include <QDir>

#include <algorithm>

namespace vintrak {

namespace {

    using platform::dataset::ClientDataset;

    // Used twice: to stage the row, and again by the save to look for a row of the same name.
    const QString kLookup = QStringLiteral("select * from sys_app_script  where script_name=? ");
    // Written into the creator column of every imported row.
    const QString kCreator = QStringLiteral("ulmo.qiv");

    // Only a null value refuses the import. Any other value is taken through toString.
    QString requiredText(const ClientDataset &file, const DeliveredScript &script, const QString &field)
    {
        const QVariant value = file.value(field);
        if (value.isNull()) {
            throw DataError(QStringLiteral("The file %1 holds no %2; nothing was imported.")
                                .arg(QString::fromLatin1(script.fileName), field));
        }
        return value.toString();
    }

} // namespace

// The dataset is closed first, so a failed read leaves it closed rather than still holding an
// earlier packet. The platform error becomes a DataError that carries the file name and the
// original text.
void loadDeliveredScript(const QString &programFolder, const DeliveredScript &script, ClientDataset &file)
{
    file.close();
    try {
        file.open(platform::dataset::readPacketFile(
            QDir(programFolder).filePath(QString::fromLatin1(script.fileName))));
    } catch (const platform::error::Error &error) {
        // Four files are delivered: the message says which one is cut or foreign.
        throw DataError(QStringLiteral("The file %1 cannot be read; nothing was imported.\n%2")
                            .arg(QString::fromLatin1(script.fileName), error.text()));
    }
}

// Returns false for an inactive or empty file, which the caller treats as nothing to import. The
// checks run in order: all three fields present, then the name matches, then text and form are not
// null. Only after all of them pass is temp_cds reopened, so a refused file writes nothing.
bool prepareDeliveredScript(
    TYarvDM &dm, const DeliveredScript &script, const ClientDataset &file, ClientDataset &temp_cds)
{
    if (!file.isActive() || file.isEmpty())
        return false;
    const QString name = QString::fromLatin1(script.scriptName);
    for (const char *field : { "script_name", "script_text", "script_dfm" }) {
        if (file.fieldIndex(QString::fromLatin1(field)) < 0) {
            throw DataError(
                QStringLiteral("The file %1 is no stored-script packet: it has no field %2; nothing "
                               "was imported.")
                    .arg(QString::fromLatin1(script.fileName), QString::fromLatin1(field)));
        }
    }
    const QString fileScriptName = file.value(QStringLiteral("script_name")).toString();
    if (fileScriptName != name) {
        throw DataError(
            QStringLiteral("The file %1 holds the script \"%2\", not \"%3\"; nothing was imported.")
                .arg(QString::fromLatin1(script.fileName), fileScriptName, name));
    }
    const QString text = requiredText(file, script, QStringLiteral("script_text"));
    const QString form = requiredText(file, script, QStringLiteral("script_dfm"));

    temp_cds.close();
    temp_cds.open(dm.GetCDSData(kLookup, { name }).value());
    // If the name is absent, a new row gets a fresh id from the counter. If the name is present,
    // the first row found is edited and keeps its id; any further rows of that name are left
    // alone.
    if (temp_cds.isEmpty()) {
        temp_cds.append();
        temp_cds.setValue(
            QStringLiteral("app_script_id"), GetSerialNumber(dm, QStringLiteral("app_script_id")));
    } else {
        temp_cds.first();
        temp_cds.edit();
    }
    // The time comes from the data module's clock, the same clock handed to everything else.
    temp_cds.setValue(QStringLiteral("update_date_time"), dm.clock().now());
    temp_cds.setValue(QStringLiteral("script_name"), fileScriptName);
    temp_cds.setValue(QStringLiteral("script_text"), text);
    temp_cds.setValue(QStringLiteral("script_dfm"), form);
    temp_cds.setValue(QStringLiteral("creator"), kCreator);
    temp_cds.post();
    return true;
}

// The save is keyed by the table and the script's name. The sources lambda gives saveOneRecord one
// source: temp_cds, which can be reloaded with kLookup and the name, and targets sys_app_script
// keyed on app_script_id.
SaveResult storeDeliveredScript(TYarvDM &dm, const DeliveredScript &script, ClientDataset &temp_cds)
{
    const QString name = QString::fromLatin1(script.scriptName);
    // One row per script name, from any number of workstations: a row that another one stored
    // meanwhile is the row written.
    const auto takeStored = [&] {
        // takeStored returns true only when the staged change is an insert and a row of that name
        // now exists. It then takes that row's id into temp_cds, matched on script_name, so the
        // second insert is not written.
        const platform::dataset::Delta delta = temp_cds.delta();
        const bool created = std::any_of(
            delta.changes.begin(), delta.changes.end(), [](const platform::dataset::Change &change) {
                return change.kind == platform::dataset::ChangeKind::Insert;
            });
        if (!created)
            return false;
        const platform::dataset::DataPacket stored = requireRows(dm.GetCDSData(kLookup, { name }));
        if (stored.rows.isEmpty())
            return false;
        takeStoredRows(temp_cds, stored, QStringLiteral("script_name"), { QStringLiteral("app_script_id") });
        return true;
    };
    return saveOneRecord(dm, { QStringLiteral("sys_app_script"), name }, takeStored, [&] {
        return QList<SaveSource> { { .dataset = &temp_cds,
            .sql = kLookup,
            .values = { name },
            .target = { QStringLiteral("sys_app_script"), { QStringLiteral("app_script_id") } } } };
    });
}

// Returns nullopt only when the file has no row. A DataError from either step passes through to
// the caller.
std::optional<SaveResult> importDeliveredScript(
    TYarvDM &dm, const DeliveredScript &script, const ClientDataset &file, ClientDataset &temp_cds)
{
    if (!prepareDeliveredScript(dm, script, file, temp_cds))
        return std::nullopt;
    return storeDeliveredScript(dm, script, temp_cds);
}

} // namespace vintrak
