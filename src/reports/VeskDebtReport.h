#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace vintrak {

class TYarvDM;

namespace platform::dataset {
    struct DataPacket;
} // namespace platform::dataset

// The outpatient debt report's detail fields, in the grid's order.
QStringList veskDebtFields();
// Its rows before any query: the fields, no row.
platform::dataset::DataPacket emptyVeskDebtPacket();

// What the show and print commands prepare for the report's query and layouts.
struct VeskDebtInputs {
    QString date1Sql; // "yyyy-mm-dd"; empty without a date
    QString date2Sql;
    QString date1; // "d mmmm yyyy" with the Buddhist-era year
    QString date2;
    QString date3; // today, as date1; printing only
    QString pttype; // the chosen payment right's code; empty when none is chosen
    QString pttypename; // its name as the box shows it
    // " and vn.pttype=? " with pttype as its value when a payment right is chosen, else empty.
    QString pttypeCondition;
};

// `from` and `to` are the date boxes' values (null when empty); `pttypeText` is what the
// payment-right box shows. The code is looked up by that name, the name bound. Raises
// DataError when the lookup is refused.
VeskDebtInputs prepareVeskDebtInputs(
    TYarvDM &dm, const QVariant &from, const QVariant &to, const QString &pttypeText, bool forPrint);

} // namespace vintrak
