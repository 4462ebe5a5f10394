#pragma once

#include <QString>
#include <QStringList>

namespace vintrak {

class TYarvDM;

// The first column of every row of `sql` as the grid would show it (a NULL as an empty
// text), in row order: the items of the pick and multiple-list dialogs. A statement that is
// no select (IsRowReadingStatement) is refused before anything runs; both that and a
// failing statement raise DataError.
QStringList SQLToStringList(TYarvDM &dm, const QString &sql);

} // namespace vintrak
