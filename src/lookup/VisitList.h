#pragma once

#include "platform/dataset/DataPacket.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace vintrak {

class TYarvDM;

// The outpatient visits of one patient, newest first: hn, vstdate, vsttime, vn, pttype,
// pttypeno, pttypename, remain_money and spclty_name. A visit whose vn_stat, pttype or
// spclty row is missing is listed with those columns empty.
platform::dataset::DataPacket patientVisits(TYarvDM &dm, const QString &hn);

// Title and first name joined, two blanks, the surname; a missing part reads as empty, an
// unknown hn gives an empty text.
QString visitChooserPatientName(TYarvDM &dm, const QString &hn);

// With the day rule on only a visit dated today may be chosen; an empty list offers none.
bool mayChooseVisit(const QVariant &visitDate, const QDate &today, bool onlyToday);

} // namespace vintrak
