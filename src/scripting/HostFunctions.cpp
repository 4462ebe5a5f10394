/*
 * Answers the script engine's host identifiers. kTable maps each name to a handler that reads its
 * arguments from a HostCall and either returns a value or returns nothing. findHostFunction
 * matches names without regard to case and skips rows marked extended-only unless the call's set
 * is Extended. JvInterGetValue runs the matched handler and writes the result into `value` only
 * when the handler returns one. The handlers reach the data module, the script host's services and
 * screen, and host state: the global dataset, the chosen date range, and the loading SQL recorded
 * for each dataset, which applyUpdates needs in order to store changes.
 */
#include "scripting/HostFunctions.h"

#include "data/Counters.h"
#include "data/DataError.h"
#include "data/PatientRoutines.h"
#include "data/SmallRoutines.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"
#include "platform/format/DateTime.h"
#include "platform/os/EventPump.h"
#include "scripting/ScriptHostServices.h"
#include "scripting/ScriptObjects.h"
#include "scripting/ScriptPacket.h"
#include "thai/ThaiMoney.h"

#include <array>

namespace vintrak {

using platform::dataset::ClientDataset;
using platform::dataset::Delta;
using platform::pascal::Value;
using platform::pascal::ValueKind;
using Result = std::optional<Value>;

namespace {

    TYarvDM &dm(HostCall &c)
    {
        return c.host.dm();
    }

    // The changes of a packet argument: a dataset's Delta, or its Data with the change log.
    Delta deltaArgument(HostCall &c, int i)
    {
        const Value &arg = c.args[i];
        if (arg.kind() == ValueKind::Packet && arg.asPacket().canConvert<ScriptPacket>()) {
            const ScriptPacket packet = arg.asPacket().value<ScriptPacket>();
            if (packet.delta)
                return *packet.delta;
            if (packet.rows) {
                ClientDataset rows;
                rows.open(*packet.rows);
                return rows.delta();
            }
        }
        c.args.fail(i, QStringLiteral("not the Delta or the Data of a dataset"));
    }

    // The script receives the number of changes the server refused.
    Value failedCount(const TYarvDM::ResolveResult &result)
    {
        return Value(result.failedCount());
    }

    // The dataset's changes go to the table its rows were loaded from; what was stored leaves
    // the change log, what failed stays pending for the next try.
    Result applyUpdates(HostCall &c, ClientDataset &dataset, const char *name)
    {
        // With no pending changes, 0 is returned before the loading SQL is looked up, so a dataset
        // with no recorded statement fails only when it actually has changes.
        if (dataset.changeCount() == 0)
            return Value(0);
        const QString sql = c.host.loadingSql(dataset);
        if (sql.isEmpty())
            throw DataError(QStringLiteral("The changes of %1 cannot be stored: no statement loaded its rows")
                                .arg(QLatin1String(name)));
        const TYarvDM::ResolveResult result = dm(c).ApplyCDSDelta(dataset.delta(), sql);
        // Only the applied changes are merged out of the change log, and the refused count is
        // returned. For example, 5 changes with 2 refused leave those 2 pending and return 2.
        dataset.mergeChangeLog(result.applied);
        return failedCount(result);
    }

    QString reportIndexText(HostCall &c, QString (ScriptHostServices::*read)(int) const)
    {
        // The index must be from 1 to 10; 0 or 11 fails argument 0 with that number in the
        // message. The services method is chosen by member pointer, so report_value and
        // preset_value share this check.
        const qint64 index = c.args.integer(0);
        if (index < 1 || index > 10)
            c.args.fail(0, QStringLiteral("%1 is not a value number from 1 to 10").arg(index));
        return (c.host.services().*read)(int(index));
    }

    QStringList tenValues(HostCall &c)
    {
        // Arguments 1 to 10 are the report's ten values; argument 0 is the report name, read
        // separately by the print rows.
        QStringList values;
        for (int i = 1; i <= 10; ++i)
            values << c.args.text(i);
        return values;
    }

    Result pumpEvents(HostCall &c)
    {
        // Any error from pumping is swallowed, so setstatuslabel and setprogressbar never stop the
        // script; the call yields no value.
        try {
            dm(c).eventPump().pump();
        } catch (...) {
        }
        return std::nullopt;
    }

    Result globalValue(HostCall &c)
    {
        // GetGlobalValue is found in every set, so outside Extended the identifier is claimed but
        // the caller's value is left unchanged.
        if (c.set != HostSet::Extended)
            return std::nullopt;
        const QString name = c.args.textOrEmpty(0);
        ClientDataset &globals = c.host.GlobalDataset;
        // A name that is missing shows a message and gives the script null instead of failing.
        if (!globals.locate(QStringLiteral("Name"), name)) {
            dm(c).messages().showMessage(QStringLiteral("Global Value not found or not set ") + name);
            return Value::null();
        }
        return scriptValue(globals.value(QStringLiteral("Value")));
    }

    Result setGlobalValue(HostCall &c)
    {
        const QString name = c.args.textOrEmpty(0);
        const QString value = c.args.textOrEmpty(1);
        ClientDataset &globals = c.host.GlobalDataset;
        // Acts as an upsert keyed on Name: an existing row is edited, otherwise a row is appended.
        // Either way Name and the text value are written and then posted. Only the Extended set
        // finds this row.
        if (globals.locate(QStringLiteral("Name"), name))
            globals.edit();
        else
            globals.append();
        globals.setValue(QStringLiteral("Name"), name);
        globals.setValue(QStringLiteral("Value"), value);
        globals.post();
        return std::nullopt;
    }

    // A row's third field marks it extended-only. Rows that return std::nullopt still claim their
    // identifier but leave the caller's value as it was.
    const auto kTable = std::to_array<HostFunctionRow>({
        { u"zquery", [](HostCall &c) -> Result { return c.objects.query(c.host.zquery()); } },
        { u"execsql",
            [](HostCall &c) -> Result {
                c.objects.execSql(c.host.zquery());
                return std::nullopt;
            } },
        { u"zquery2", [](HostCall &c) -> Result { return c.objects.query(c.host.zquery2()); } },
        { u"datarequest",
            [](HostCall &c) -> Result {
                const QString sql = c.args.textOrEmpty(0);
                dm(c).BCDS1.open(requireRows(dm(c).GetCDSData(sql)));
                // The SQL is recorded against BCDS1 so that applyupdate_fcds can later store that
                // dataset's changes with the same statement.
                c.host.setLoadingSql(dm(c).BCDS1, sql);
                return std::nullopt;
            } },
        { u"update_delta",
            [](HostCall &c) -> Result {
                // update_delta and Zenvir_UpdateDelta do the same thing: they apply the packet
                // argument's changes with the script's SQL from argument 1 and return the refused
                // count.
                return failedCount(dm(c).ApplyCDSDelta(deltaArgument(c, 0), c.args.textOrEmpty(1)));
            } },
        { u"getdaterange",
            [](HostCall &c) -> Result {
                // The dialog opens on the 30 days ending today; for example, today 31 May gives 1
                // May to 31 May. If the dialog is cancelled, false is returned and dateselect1 and
                // dateselect2 keep their earlier values.
                const QDate today = dm(c).clock().now().date();
                QDate from = today.addDays(-30);
                QDate to = today;
                if (!c.host.services().getDateRange(from, to))
                    return Value(false);
                c.host.dateselect1 = platform::format::fromQDate(from);
                c.host.dateselect2 = platform::format::fromQDate(to);
                return Value(true);
            } },
        { u"date_result1", [](HostCall &c) -> Result { return Value::dateTime(c.host.dateselect1); } },
        { u"date_result2", [](HostCall &c) -> Result { return Value::dateTime(c.host.dateselect2); } },
        { u"fcds", [](HostCall &c) -> Result { return c.objects.dataset(dm(c).BCDS1); } },
        { u"fcds2", [](HostCall &c) -> Result { return c.objects.dataset(dm(c).BCDS2); } },
        { u"fcds3", [](HostCall &c) -> Result { return c.objects.dataset(dm(c).FCDS3); } },
        { u"getsqldata",
            [](HostCall &c) -> Result { return scriptValue(dm(c).GetSQLValue(c.args.textOrEmpty(0))); } },
        { u"Zenvir_GetDataSet",
            [](HostCall &c) -> Result {
                const QString sql = c.args.textOrEmpty(0);
                std::optional<platform::dataset::DataPacket> rows = dm(c).GetCDSData(sql);
                // A failed query gives the script null. Otherwise the rows travel together with
                // their SQL and with no delta, so deltaArgument takes the changes from the rows.
                if (!rows)
                    return Value::null();
                return Value::packet(
                    QVariant::fromValue(ScriptPacket { std::move(rows), std::nullopt, sql }));
            } },
        { u"Zenvir_UpdateDelta",
            [](HostCall &c) -> Result {
                return failedCount(dm(c).ApplyCDSDelta(deltaArgument(c, 0), c.args.textOrEmpty(1)));
            } },
        { u"getsqlsubquerydata",
            [](HostCall &c) -> Result { return Value(dm(c).GetSQLList(c.args.textOrEmpty(0))); } },
        { u"report_value",
            [](HostCall &c) -> Result {
                return Value(reportIndexText(c, &ScriptHostServices::report_value));
            } },
        { u"preset_value",
            [](HostCall &c) -> Result {
                return Value(reportIndexText(c, &ScriptHostServices::preset_value));
            } },
        { u"setstatuslabel", pumpEvents },
        { u"setprogressbar", pumpEvents },
        { u"get_patient_address",
            [](HostCall &c) -> Result {
                const QString address = PatientAddressText(dm(c), c.args.text(0));
                // Events are pumped after the address lookup and before the address is returned.
                dm(c).eventPump().pump();
                return Value(address);
            } },
        { u"getpickuplist",
            [](HostCall &c) -> Result { return Value(c.host.services().getPickupList(c.args.text(0))); } },
        { u"applyupdate_fcds", [](HostCall &c) { return applyUpdates(c, dm(c).BCDS1, "fcds"); } },
        { u"applyupdate_fcds2", [](HostCall &c) { return applyUpdates(c, dm(c).BCDS2, "fcds2"); } },
        { u"applyupdate_fcds3", [](HostCall &c) { return applyUpdates(c, dm(c).FCDS3, "fcds3"); } },
        { u"get_onlineid", [](HostCall &c) -> Result { return Value(dm(c).session().onlineId); } },
        { u"incyear",
            [](HostCall &c) -> Result {
                return Value::dateTime(platform::format::incYear(c.args.real(0), int(c.args.integer(1))));
            } },
        { u"getserialnumber",
            [](HostCall &c) -> Result { return Value(qint64(GetSerialNumber(dm(c), c.args.text(0)))); } },
        { u"resyncvn",
            [](HostCall &c) -> Result {
                ResyncVisit(c.args.text(0));
                return std::nullopt;
            } },
        { u"get_new_guid", [](HostCall &) -> Result { return Value(NewGUIDString()); } },
        { u"replacestr",
            [](HostCall &c) -> Result {
                return Value(ReplaceEvery(c.args.text(0), c.args.text(1), c.args.text(2)));
            } },
        { u"setcursorbusy",
            [](HostCall &c) -> Result {
                // The busy flag is kept on the host as well as applied to the screen.
                c.host.cursorBusy = c.args.boolean(0);
                c.host.screen().setBusyCursor(c.host.cursorBusy);
                return std::nullopt;
            } },
        { u"fileopendialog",
            [](HostCall &c) -> Result {
                // The filter is stored on the host before the open dialog uses it.
                c.host.openDialogFilter = c.args.text(0);
                return Value(c.host.screen().chooseFileToOpen(c.host.openDialogFilter));
            } },
        { u"ExportDatasetToExcel",
            [](HostCall &c) -> Result {
                c.host.SaveDataSetAsExcel(dm(c).BCDS1, c.args.text(0));
                return std::nullopt;
            } },
        { u"CreateDatasetReport", [](HostCall &) -> Result { return std::nullopt; } },
        { u"fcds2_findkey",
            [](HostCall &c) -> Result { return Value(dm(c).BCDS2.findKey({ storedValue(c.args[0]) })); } },
        { u"ShowOPDPatientFindDialog", [](HostCall &) -> Result { return std::nullopt; } },
        { u"RunZenvir_ScriptProgram",
            [](HostCall &c) -> Result {
                // Outside the Extended set the identifier is accepted but nothing runs.
                if (c.set == HostSet::Extended)
                    c.host.RunZenvir_ScriptProgram(c.args.text(0));
                return std::nullopt;
            } },
        { u"GetGlobalValue", globalValue },
        { u"SetGlobalValue", setGlobalValue, true },
        { u"ShowDebugText",
            [](HostCall &c) -> Result {
                c.host.AddDebugLine(c.args.text(0));
                return std::nullopt;
            } },
        { u"encrypt_password", [](HostCall &) -> Result { return Value(QString()); } },
        { u"PrintReportWithParam",
            [](HostCall &c) -> Result {
                c.host.services().PrintReportWithParam(c.args.text(0), tenValues(c));
                return std::nullopt;
            } },
        { u"PrintReportToPrinterWithParam",
            [](HostCall &c) -> Result {
                // Argument 11 comes after the report name and the ten values.
                c.host.services().PrintReportToPrinterWithParam(
                    c.args.text(0), tenValues(c), c.args.text(11));
                return std::nullopt;
            } },
        { u"MoneyToThaiString", [](HostCall &c) -> Result { return Value(ThaiMoneyText(c.args.real(0))); } },
    });

} // namespace

std::span<const HostFunctionRow> hostFunctionTable()
{
    // The span views the static table, so it stays valid for the life of the program.
    return kTable;
}

const HostFunctionRow *findHostFunction(HostSet set, QStringView identifier)
{
    // The first match in table order wins. Extended-only rows are invisible to other sets, so for
    // those sets such names give nullptr.
    for (const HostFunctionRow &row : kTable) {
        if (row.extendedOnly && set != HostSet::Extended)
            continue;
        if (identifier.compare(QStringView(row.name), Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

bool JvInterGetValue(HostCall &call, const QString &identifier, Value &value)
{
    const HostFunctionRow *row = findHostFunction(call.set, identifier);
    if (!row)
        return false;
    // True means the identifier is known even when the handler returns nothing; `value` is written
    // only when the handler returns a value.
    if (Result result = row->run(call))
        value = std::move(*result);
    return true;
}

} // namespace vintrak
