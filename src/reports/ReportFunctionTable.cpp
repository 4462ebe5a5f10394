/*
 * Implements the report-script functions that layouts call and registers them with the report
 * engine. Each function gets a ReportFunctionContext, giving the database, the dialogs, the
 * running report and the format settings, plus its script arguments. reportFunctionTable lists
 * every function with its declaration text. reportFunctions wraps each one in a closure bound to a
 * single context. Data readers either let errors rise or, through orFallback and sqlValue, log the
 * failure and return a fixed fallback value. Others open dialogs or replace the runner's datasets
 * while the script runs.
 */
#include "reports/ReportFunctionTable.h"

#include "data/AuditLog.h"
#include "data/DebugLog.h"
#include "data/PatientRoutines.h"
#include "data/SmallRoutines.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"
#include "platform/format/DateTime.h"
#include "platform/pascal/ScriptError.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportRunner.h"
#include "reports/ReportSql.h"
#include "thai/ThaiDate.h"
#include "thai/ThaiMoney.h"

#include <exception>
#include <limits>

namespace vintrak {

namespace {

    using platform::pascal::Arguments;
    using platform::pascal::Value;
    namespace format = platform::format;

    // The functions whose failure gives their fallback result log what went wrong.
    template <class F>
    Value orFallback(ReportFunctionContext &context, Arguments &args, Value fallback, F body)
    {
        // Only std::exception is caught. The message is logged with the script function's name, so
        // a report that prints blanks can be traced in the debug log.
        try {
            return body();
        } catch (const std::exception &error) {
            context.dm.debugLog().write(QStringLiteral("%1 gave its fallback result: %2")
                                            .arg(args.function(), QString::fromUtf8(error.what())));
            return fallback;
        }
    }

    // The first field of the first row; no row, Null and a failed conversion give the fallback.
    template <class Convert>
    Value sqlValue(ReportFunctionContext &context, Arguments &args, Value fallback, Convert convert)
    {
        return orFallback(context, args, fallback, [&] {
            // A null variant covers both an empty result and a Null field. The error thrown for it
            // is caught by orFallback, so it is logged and ends in the fallback like any failed
            // conversion.
            const QVariant value = context.dm.GetSQLValue(args.text(0));
            if (value.isNull())
                throw platform::pascal::RuntimeError(QStringLiteral("EVariantTypeCastError"),
                    QStringLiteral("Could not convert variant of type (Null)"));
            return convert(Value::fromVariant(value));
        });
    }

    Value formatThaiDate(ReportFunctionContext &context, Arguments &args)
    {
        // Formatting errors are shown in the error dialog rather than swallowed into a fallback.
        return FormatThaiDateTime(
            args.text(0), args.dateTime(1),
            [&context](const QString &message) { context.dm.messages().showError(message); },
            context.formatSettings);
    }

    Value thaiDay(ReportFunctionContext &, Arguments &)
    {
        // ThaiDay, ThaiMonth and ThaiYear ignore their argument and each return one fixed word.
        return QStringLiteral("วัน");
    }

    Value thaiMonth(ReportFunctionContext &, Arguments &)
    {
        return QStringLiteral("เดือน");
    }

    Value thaiYear(ReportFunctionContext &, Arguments &)
    {
        return QStringLiteral("ปี");
    }

    // The year, month and day are read as numbers from their places, whatever the separators
    // and the workstation's date order.
    Value iso2Date(ReportFunctionContext &context, Arguments &args)
    {
        return orFallback(context, args, QString(), [&]() -> Value {
            const QString d = args.text(0);
            bool yearOk = false;
            bool monthOk = false;
            bool dayOk = false;
            // For "2024-03-07 10:00" the pieces read 2024, 03 and 07. The characters at positions
            // 4 and 7 are never looked at, so "2024/03/07" gives the same date. "2024-3-7" reads
            // "3-" as the month, which fails, so the result is the empty fallback.
            const int year = d.mid(0, 4).toInt(&yearOk);
            const int month = d.mid(5, 2).toInt(&monthOk);
            const int day = d.mid(8, 2).toInt(&dayOk);
            const QDate date(year, month, day);
            // The length check can come after the reads because mid returns short or empty text
            // past the end. An impossible date such as "2024-02-30" fails isValid and falls back
            // to empty text.
            if (d.size() < 10 || !yearOk || !monthOk || !dayOk || !date.isValid())
                throw platform::error::Error(QStringLiteral("'%1' is not a valid date").arg(d));
            // The date is formatted at midnight with the caller's format text f and the context's
            // settings.
            return FormatDateTimeEx(args.text(1), QDateTime(date, QTime(0, 0)), context.formatSettings);
        });
    }

    Value thaiMoney(ReportFunctionContext &context, Arguments &args)
    {
        // A failed conversion of the amount, or an error in ThaiMoneyText, gives empty text and a
        // log entry.
        return orFallback(context, args, QString(), [&]() -> Value { return ThaiMoneyText(args.real(0)); });
    }

    Value getUserParameter(ReportFunctionContext &context, Arguments &args)
    {
        return context.runner.userParameter(int(args.integer(0)));
    }

    // A date, a date-time or a time reads as DateTimeToStr writes it on this workstation.
    Value getSQLStringData(ReportFunctionContext &context, Arguments &args)
    {
        return orFallback(context, args, QString(), [&]() -> Value {
            const QVariant value = context.dm.GetSQLValue(args.text(0));
            // Null is sent to the default branch, where QVariant's own conversion gives empty
            // text.
            switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
            case QMetaType::QDate:
            case QMetaType::QDateTime:
            case QMetaType::QTime:
                // Only date and time values go through the workstation's format settings. Any
                // other type uses QVariant's plain conversion, so the number 12.5 becomes "12.5".
                return Value::fromVariant(value).toString(context.formatSettings);
            default:
                return value.toString();
            }
        });
    }

    Value getCurrentUser(ReportFunctionContext &context, Arguments &)
    {
        return context.dm.session().loginName;
    }

    Value getSQLDateData(ReportFunctionContext &context, Arguments &args)
    {
        // The fallback is the date-time with value zero, returned for Null, for no row, or for
        // text that does not convert.
        return sqlValue(context, args, Value::dateTime(0),
            [&](const Value &v) { return Value::dateTime(v.toDateTime(context.formatSettings)); });
    }

    Value getSQLIntegerData(ReportFunctionContext &context, Arguments &args)
    {
        // A value beyond Integer's 32 bits is a failed conversion, never a wrapped number.
        return sqlValue(context, args, Value(0), [&](const Value &v) {
            // For example, 3000000000 is above 2147483647, so it raises the overflow error and the
            // caller gets the fallback 0.
            const qint64 number = v.toInteger(context.formatSettings);
            if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
                throw platform::pascal::RuntimeError(QStringLiteral("EVariantOverflowError"),
                    QStringLiteral("Overflow while converting variant of type (%1) into type (Integer)")
                        .arg(v.typeName()));
            return Value(number);
        });
    }

    Value getSQLDoubleData(ReportFunctionContext &context, Arguments &args)
    {
        return sqlValue(context, args, Value(0.0),
            [&](const Value &v) { return Value(v.toDouble(context.formatSettings)); });
    }

    Value getSQLSubQueryData(ReportFunctionContext &context, Arguments &args)
    {
        // Unlike the typed readers, errors here are not caught and reach the script.
        return context.dm.GetSQLList(args.text(0));
    }

    Value getPickupList(ReportFunctionContext &context, Arguments &args)
    {
        // Cancelling gives empty text, the same as picking an empty item.
        return context.dialogs.PickFromSQLList(args.text(0));
    }

    Value inputQuery(ReportFunctionContext &context, Arguments &args)
    {
        // Cancelling gives empty text, which the script cannot tell apart from an empty entry.
        return context.dialogs.InputQuery(args.text(0), args.text(1)).value_or(QString());
    }

    void replaceData(
        ReportFunctionContext &context, platform::dataset::ClientDataset &dataset, const QString &sql)
    {
        // Closing comes first, so a failing query leaves the dataset closed rather than still
        // showing its old rows.
        dataset.close();
        dataset.open(requireRows(context.dm.GetCDSData(sql)));
    }

    Value changeReportSQL(ReportFunctionContext &context, Arguments &args)
    {
        // The script always gets empty text; the effect is the runner's main data being replaced.
        replaceData(context, context.runner.outputMainData(), args.text(0));
        return QString();
    }

    // N is fixed by each table entry, 1 to 10, matching the number in the function's name.
    template <int N> Value changeLinkSQL(ReportFunctionContext &context, Arguments &args)
    {
        replaceData(context, context.runner.outputLink(N), args.text(0));
        return QString();
    }

    // The chosen dates go into the two declared parameters as well as the result.
    Value getDateRangeDialog(ReportFunctionContext &context, Arguments &args)
    {
        // The dialog starts from 30 days before today by the data module's clock through today.
        // Today 2024-03-31 starts it at 2024-03-01.
        const QDate today = context.dm.clock().now().date();
        const auto range = context.dialogs.GetDateRange(today.addDays(-30), today);
        // On cancel the two parameters keep whatever the script passed in.
        if (!range)
            return false;
        // These writes depend on the table entry listing parameters 0 and 1 in writtenBack.
        args.set(0, Value::dateTime(format::fromQDate(range->first)));
        args.set(1, Value::dateTime(format::fromQDate(range->second)));
        return true;
    }

    Value getDateTimeRangeDialog(ReportFunctionContext &context, Arguments &args)
    {
        const QDate today = context.dm.clock().now().date();
        const auto range = context.dialogs.GetDateTimeRange(today.addDays(-30), today);
        if (!range)
            return false;
        args.set(0, Value::dateTime(format::fromQDateTime(range->first)));
        args.set(1, Value::dateTime(format::fromQDateTime(range->second)));
        return true;
    }

    Value hospitalName(ReportFunctionContext &context, Arguments &args)
    {
        return orFallback(context, args, QString(), [&]() -> Value {
            // A Null hospitalname gives empty text, and any error gives the logged empty fallback.
            return context.dm.GetSQLValue(QStringLiteral("select hospitalname from opdconfig")).toString();
        });
    }

    Value searchOPDPatient(ReportFunctionContext &context, Arguments &)
    {
        return context.dialogs.SelectPatientHN();
    }

    Value searchIPDPatient(ReportFunctionContext &, Arguments &)
    {
        // No dialog is opened; the result is always empty.
        return QString();
    }

    Value getPatientAddress(ReportFunctionContext &context, Arguments &args)
    {
        return PatientAddressText(context.dm, args.text(0));
    }

    Value getListFromQuery(ReportFunctionContext &context, Arguments &args)
    {
        QString text;
        // Every item, the last one too, is followed by CR LF. ["A","B"] gives "A\r\nB\r\nr"
        // without the stray r, that is A, CR LF, B, CR LF. An empty result gives empty text.
        for (const QString &item : context.dialogs.SQLToStringList(args.text(0)))
            text += item + QStringLiteral("\r\n");
        return text;
    }

    // The three officers' names were never filled in: the result stays unset.
    Value hospitalDirector(ReportFunctionContext &, Arguments &)
    {
        return {};
    }

    Value drugDepCheif(ReportFunctionContext &, Arguments &)
    {
        return {};
    }

    Value drugStockCheif(ReportFunctionContext &, Arguments &)
    {
        return {};
    }

    Value uuDecode(ReportFunctionContext &, Arguments &args)
    {
        // The argument's text is returned as it is; no decoding takes place.
        return args.textOrEmpty(0);
    }

    Value getThaiAge(ReportFunctionContext &, Arguments &args)
    {
        // Birth on 2024-01-01 and a visit on 2024-01-05 give 4 days, so "4 วัน". Zero or one day
        // gives "แรกเกิด". Once a month has passed, days are dropped: 1 year and 0 months gives "1
        // ปี", and 0 years and 3 months gives " 3 เดือน", starting with a space.
        const format::DateSpan age = format::dateDifference(args.dateTime(0), args.dateTime(1));
        if (age.years == 0 && age.months == 0)
            return age.days > 1 ? QString::number(age.days) + QStringLiteral(" วัน")
                                : QStringLiteral("แรกเกิด");
        QString text;
        if (age.years > 0)
            text += QString::number(age.years) + QStringLiteral(" ปี");
        if (age.months > 0)
            text += QStringLiteral(" ") + QString::number(age.months) + QStringLiteral(" เดือน");
        return text;
    }

    Value getMultipleList(ReportFunctionContext &context, Arguments &args)
    {
        // A row with no fields adds an empty item, so items stay aligned with rows.
        const platform::dataset::DataPacket rows = requireRows(context.dm.GetCDSData(args.text(0)));
        QStringList items;
        for (const platform::dataset::Row &row : rows.rows)
            items << (row.isEmpty() ? QString() : row.first().toString());
        const QList<bool> ticked = context.dialogs.GetMultipleList(items);
        QStringList chosen;
        // The loop stops at the shorter of the two lists, so an answer of a different length never
        // indexes past either one.
        for (qsizetype i = 0; i < items.size() && i < ticked.size(); ++i) {
            if (ticked.at(i))
                chosen << QLatin1Char('"') + escapedForLiteral(items.at(i)) + QLatin1Char('"');
        }
        return chosen.join(QLatin1Char(','));
    }

    Value getOnlineID(ReportFunctionContext &context, Arguments &)
    {
        return CurrentOnlineID(context.dm);
    }

} // namespace

const std::vector<ReportFunctionDefinition> &reportFunctionTable()
{
    // Built once, on the first call. The names and declarations, spellings such as DrugDepCheif
    // included, must stay exactly as written. The two range dialogs list {0, 1} because they write
    // back date1 and date2.
    static const std::vector<ReportFunctionDefinition> table {
        { QStringLiteral("FormatThaiDate"), ReportFunctionCategory::String,
            QStringLiteral("function FormatThaiDate(fFormat:String;fDate:TDateTime): string;"),
            formatThaiDate },
        { QStringLiteral("ThaiDay"), ReportFunctionCategory::String,
            QStringLiteral("function ThaiDay(x:string): string;"), thaiDay },
        { QStringLiteral("ISO2Date"), ReportFunctionCategory::String,
            QStringLiteral("function ISO2Date(d,f:string): string;"), iso2Date },
        { QStringLiteral("ThaiMoney"), ReportFunctionCategory::String,
            QStringLiteral("function ThaiMoney(m:double): string;"), thaiMoney },
        { QStringLiteral("GetUserParameter"), ReportFunctionCategory::String,
            QStringLiteral("function GetUserParameter(i:integer): string;"), getUserParameter },
        { QStringLiteral("GetSQLStringData"), ReportFunctionCategory::String,
            QStringLiteral("function GetSQLStringData(sql:string): string;"), getSQLStringData },
        { QStringLiteral("GetCurrentUser"), ReportFunctionCategory::String,
            QStringLiteral("function GetCurrentUser: string;"), getCurrentUser },
        { QStringLiteral("GetSQLDateData"), ReportFunctionCategory::DateTime,
            QStringLiteral("function GetSQLDateData(sql:string): TDateTime;"), getSQLDateData },
        { QStringLiteral("GetSQLIntegerData"), ReportFunctionCategory::Math,
            QStringLiteral("function GetSQLIntegerData(sql:string): Integer;"), getSQLIntegerData },
        { QStringLiteral("GetSQLDoubleData"), ReportFunctionCategory::Math,
            QStringLiteral("function GetSQLDoubleData(sql:string): Double;"), getSQLDoubleData },
        { QStringLiteral("GetSQLSubQueryData"), ReportFunctionCategory::String,
            QStringLiteral("function GetSQLSubQueryData(sql:string): string;"), getSQLSubQueryData },
        { QStringLiteral("GetPickupList"), ReportFunctionCategory::String,
            QStringLiteral("function GetPickupList(sql:string): string;"), getPickupList },
        { QStringLiteral("InputQuery"), ReportFunctionCategory::String,
            QStringLiteral("function InputQuery(title,label:string): string;"), inputQuery },
        { QStringLiteral("ChangeReportSQL"), ReportFunctionCategory::String,
            QStringLiteral("function ChangeReportSQL(sql:string): string;"), changeReportSQL },
        { QStringLiteral("ChangeDBPipeLineLink1SQL"), ReportFunctionCategory::String,
            QStringLiteral("function ChangeDBPipeLineLink1SQL(sql:string): string;"), changeLinkSQL<1> },
        { QStringLiteral("ChangeDBPipeLineLink2SQL"), ReportFunctionCategory::String,
            QStringLiteral("function ChangeDBPipeLineLink2SQL(sql:string): string;"), changeLinkSQL<2> },
        { QStringLiteral("ChangeDBPipeLineLink3SQL"), ReportFunctionCategory::String,
            QStringLiteral("function ChangeDBPipeLineLink3SQL(sql:string): string;"), changeLinkSQL<3> },
        { QStringLiteral("ChangeDBPipeLineLink4SQL"), ReportFunctionCategory::String,
            QStringLiteral("function ChangeDBPipeLineLink4SQL(sql:string): string;"), changeLinkSQL<4> },
        { QStringLiteral("ChangeDBPipeLineLink5SQL"), ReportFunctionCategory::String,
            QStringLiteral("function ChangeDBPipeLineLink5SQL(sql:string): string;"), changeLinkSQL<5> },
        { QStringLiteral("ChangeDBPipeLineLink6SQL"), ReportFunctionCategory::String,
            QStringLiteral("function ChangeDBPipeLineLink6SQL(sql:string): string;"), changeLinkSQL<6> },
        { QStringLiteral("ChangeDBPipeLineLink7SQL"), ReportFunctionCategory::String,
            QStringLiteral("function ChangeDBPipeLineLink7SQL(sql:string): string;"), changeLinkSQL<7> },
        { QStringLiteral("ChangeDBPipeLineLink8SQL"), ReportFunctionCategory::String,
            QStringLiteral("function ChangeDBPipeLineLink8SQL(sql:string): string;"), changeLinkSQL<8> },
        { QStringLiteral("ChangeDBPipeLineLink9SQL"), ReportFunctionCategory::String,
            QStringLiteral("function ChangeDBPipeLineLink9SQL(sql:string): string;"), changeLinkSQL<9> },
        { QStringLiteral("ChangeDBPipeLineLink10SQL"), ReportFunctionCategory::String,
            QStringLiteral("function ChangeDBPipeLineLink10SQL(sql:string): string;"), changeLinkSQL<10> },
        { QStringLiteral("GetDateRangeDialog"), ReportFunctionCategory::String,
            QStringLiteral("function GetDateRangeDialog(date1,date2:TDateTime): boolean;"),
            getDateRangeDialog, { 0, 1 } },
        { QStringLiteral("GetDateTimeRangeDialog"), ReportFunctionCategory::String,
            QStringLiteral("function GetDateTimeRangeDialog(date1,date2:TDateTime): boolean;"),
            getDateTimeRangeDialog, { 0, 1 } },
        { QStringLiteral("ThaiMonth"), ReportFunctionCategory::String,
            QStringLiteral("function ThaiMonth(x:string): string;"), thaiMonth },
        { QStringLiteral("ThaiYear"), ReportFunctionCategory::String,
            QStringLiteral("function ThaiYear(x:string): string;"), thaiYear },
        { QStringLiteral("HospitalName"), ReportFunctionCategory::String,
            QStringLiteral("function HospitalName: string;"), hospitalName },
        { QStringLiteral("SearchOPDPatient"), ReportFunctionCategory::String,
            QStringLiteral("function SearchOPDPatient: string;"), searchOPDPatient },
        { QStringLiteral("SearchIPDPatient"), ReportFunctionCategory::String,
            QStringLiteral("function SearchIPDPatient: string;"), searchIPDPatient },
        { QStringLiteral("GetPatientAddress"), ReportFunctionCategory::String,
            QStringLiteral("function GetPatientAddress(hn:string): string;"), getPatientAddress },
        { QStringLiteral("GetListFromQuery"), ReportFunctionCategory::String,
            QStringLiteral("function GetListFromQuery(sql:string): string;"), getListFromQuery },
        { QStringLiteral("HospitalDirector"), ReportFunctionCategory::String,
            QStringLiteral("function HospitalDirector(x:string): string;"), hospitalDirector },
        { QStringLiteral("DrugDepCheif"), ReportFunctionCategory::String,
            QStringLiteral("function DrugDepCheif(x:string): string;"), drugDepCheif },
        { QStringLiteral("DrugStockCheif"), ReportFunctionCategory::String,
            QStringLiteral("function DrugStockCheif(x:string): string;"), drugStockCheif },
        { QStringLiteral("UUDecode"), ReportFunctionCategory::String,
            QStringLiteral("function UUDecode(S:string): string;"), uuDecode },
        { QStringLiteral("GetThaiAge"), ReportFunctionCategory::String,
            QStringLiteral("function GetThaiAge(BirthDay,VisitDay:TDateTime): string;"), getThaiAge },
        { QStringLiteral("GetMultipleList"), ReportFunctionCategory::String,
            QStringLiteral("function GetMultipleList(sql:string): string;"), getMultipleList },
        { QStringLiteral("GetOnlineID"), ReportFunctionCategory::String,
            QStringLiteral("function GetOnlineID: string;"), getOnlineID },
    };
    // A reference to the static table, valid for the rest of the program.
    return table;
}

platform::report::ReportFunctions reportFunctions(ReportFunctionContext &context)
{
    platform::report::ReportFunctions functions;
    // Each closure captures context by reference and copies only the function pointer. That is why
    // the context must outlive the returned registry.
    for (const ReportFunctionDefinition &definition : reportFunctionTable()) {
        // writtenBack is passed along so the engine knows which value parameters the function
        // writes into.
        functions.add(
            definition.declaration,
            [&context, execute = definition.execute](Arguments &args) { return execute(context, args); },
            definition.writtenBack);
    }
    return functions;
}

} // namespace vintrak
