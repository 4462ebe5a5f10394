/*
 * Supplies the outpatient debt report's field list, the empty packet that gives the grid typed
 * columns, and the inputs that the show and print commands prepare. prepareVeskDebtInputs formats
 * each date box's value twice: as an SQL date and as Thai-calendar text. It adds today's date only
 * when printing. It turns a chosen payment-right name into its code through a lookup in pttype
 * that binds the name as a parameter.
 */
#include "reports/VeskDebtReport.h"

#include "data/SmallRoutines.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"
#include "thai/ThaiDate.h"

namespace vintrak {

using platform::dataset::FieldDef;
using platform::dataset::FieldKind;

// The order of this list is both the grid's column order and the packet's field order.
QStringList veskDebtFields()
{
    return { QStringLiteral("opd"), QStringLiteral("ac_id"), QStringLiteral("pcode"),
        QStringLiteral("pttype"), QStringLiteral("pttype_name"), QStringLiteral("type"),
        QStringLiteral("vstdate"), QStringLiteral("vsttime"), QStringLiteral("vn"), QStringLiteral("hn"),
        QStringLiteral("hospmain"), QStringLiteral("pt_name"), QStringLiteral("pttypeno"),
        QStringLiteral("arrear"), QStringLiteral("total"), QStringLiteral("paid"), QStringLiteral("au"),
        QStringLiteral("hc"), QStringLiteral("debt"), QStringLiteral("thirtybaht") };
}

platform::dataset::DataPacket emptyVeskDebtPacket()
{
    // The seven money fields become Float64; vstdate becomes Date and vsttime becomes Time. Every
    // other field is text of size 250.
    static const QStringList amounts
        = { QStringLiteral("arrear"), QStringLiteral("total"), QStringLiteral("paid"), QStringLiteral("au"),
              QStringLiteral("hc"), QStringLiteral("debt"), QStringLiteral("thirtybaht") };
    platform::dataset::DataPacket packet;
    for (const QString &name : veskDebtFields()) {
        FieldDef field;
        field.name = name;
        if (amounts.contains(name))
            field.kind = FieldKind::Float64;
        else if (name == u"vstdate")
            field.kind = FieldKind::Date;
        else if (name == u"vsttime")
            field.kind = FieldKind::Time;
        else
            field.size = 250;
        packet.fields << field;
    }
    return packet;
}

VeskDebtInputs prepareVeskDebtInputs(
    TYarvDM &dm, const QVariant &from, const QVariant &to, const QString &pttypeText, bool forPrint)
{
    const platform::format::FormatSettings settings = workstationFormatSettings(QLocale::system(), false);
    // Errors from Thai date formatting are passed to this sink, which shows them through the data
    // module's messages.
    const ErrorMessageSink showError = [&dm](const QString &message) { dm.messages().showError(message); };
    const auto sqlDate = [&](const QVariant &date) {
        // A null date gives an empty string in both forms, so an empty date box leaves its inputs
        // empty.
        return date.isNull() ? QString()
                             : FormatDateTimeEx(QStringLiteral("yyyy-mm-dd"), date.toDateTime(), settings);
    };
    const auto thaiDate = [&](const QVariant &date) {
        return date.isNull()
            ? QString()
            : FormatThaiDateTime(QStringLiteral("d mmmm yyyy"), date.toDateTime(), showError, settings);
    };

    VeskDebtInputs inputs;
    inputs.date1Sql = sqlDate(from);
    inputs.date2Sql = sqlDate(to);
    inputs.date1 = thaiDate(from);
    inputs.date2 = thaiDate(to);
    if (forPrint)
        inputs.date3 = thaiDate(dm.clock().now());
    // When no payment right is chosen, pttype, pttypename and pttypeCondition all stay empty. The
    // name is bound as a query parameter, never written into the SQL text.
    if (!pttypeText.isEmpty()) {
        inputs.pttypename = pttypeText;
        inputs.pttype
            = dm.GetSQLValue(QStringLiteral("select pttype from pttype where name=?"), { pttypeText })
                  .toString();
        inputs.pttypeCondition = QStringLiteral(" and vn.pttype=? ");
    }
    return inputs;
}

} // namespace vintrak
