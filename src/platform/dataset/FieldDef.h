#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace vintrak::platform::dataset {

// One field kind per packet field type. Integer widths stay apart because the
// server's columns do (tinyint is not int). In memory every kind holds one
// value type, given after each group; a null value is an invalid QVariant,
// never an empty one.
enum class FieldKind {
    Int8,
    Int16,
    Int32, // i1 i2 i4: int
    UInt8,
    UInt16, // ui1 ui2: int
    UInt32,
    Int64, // ui4 i8: qlonglong
    UInt64, // ui8 (bigint unsigned): qulonglong
    Float32,
    Float64, // r4 r8: double
    Fixed,
    FixedFmt, // fixed fixedFMT (BCD, size = digits, decimals): double
    String,
    WideString, // string string.uni: QString
    Memo,
    WideMemo, // bin.hex Text / WideText: QString
    Blob, // bin.hex Binary, Graphics, Formatted, Ole ...: QByteArray
    Boolean, // boolean: bool
    Date, // date: QDate
    Time, // time: QTime
    DateTime, // dateTime: QDateTime (local time)
    SqlTimeStamp, // SQLdateTime: QDateTime (local time)
};

// The name of the kind in an XML packet's fieldtype attribute ("i4", "string.uni", "bin.hex").
QString packetTypeName(FieldKind kind);

bool isIntegerKind(FieldKind kind);
bool isFloatKind(FieldKind kind); // r4 r8: equality after a round trip is not reliable
bool isTextKind(FieldKind kind); // String, WideString, Memo, WideMemo
bool isLargeKind(FieldKind kind); // Memo, WideMemo, Blob

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::WideString;
    int size = 0; // string width in characters; BCD digits; 0 when the kind has none
    int decimals = 0; // BCD digits after the point
    QString subtype; // SUBTYPE as written ("Money", "FixedChar", "Autoinc", "Graphics"), else empty
    bool required = false;
    bool readOnly = false;
    bool hidden = false;
    bool linkField = false;
    bool key = false; // part of the origin table's primary key
    QString originTable; // empty for a computed column
    QString originColumn;

    // The value as this field holds it (see FieldKind). Throws DataError naming
    // the field when the value does not fit (text that is no number, 300 in an i1).
    QVariant coerce(const QVariant &value) const;
};

using Fields = QList<FieldDef>;

// Case-insensitive lookup, as field names are matched everywhere; -1 when absent.
int indexOfField(const Fields &fields, const QString &name);

// The value of a DateTime or SqlTimeStamp field for a date and a time of day. Making a
// local QDateTime costs a time-zone conversion, copying one does not; rows repeat their
// date-times (one stamp for a whole batch), so the last few made on this thread are kept.
QDateTime localDateTime(QDate date, QTime time);

// Exact comparison of two values held by the same field: null equals only null,
// and an empty text is not null.
bool sameValue(const QVariant &a, const QVariant &b);

} // namespace vintrak::platform::dataset
