#pragma once

#include <QString>
#include <QVariant>

namespace vintrak {

class TYarvDM;

// The hospital's name (code) from opdconfig, stored in the session too; empty when
// opdconfig has no row. Raise DataError when the database refuses.
QString GetHospitalName(TYarvDM &dm);
QString GetHospitalCode(TYarvDM &dm);

// One value of a table row found by its key: select <field> from <table> where
// <keyField> = <keyValue>, trimmed; empty when there is no row. The key value is bound (pass
// it bare, without quotes); the names come from program code only. A field written
// "expression:name" selects the expression under that name. A column that cannot be read
// is shown ("Error while get string ...") and gives an empty text; errors of the statement
// raise DataError.
QString LookupFieldValue(TYarvDM &dm, const QString &keyField, const QVariant &keyValue, const QString &field,
    const QString &table);

} // namespace vintrak
