#include "platform/dataset/FieldDef.h"

#include "platform/dataset/Errors.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <array>
#include <cmath>
#include <limits>

namespace vintrak::platform::dataset {

namespace {

    struct IntRange {
        qlonglong low;
        qlonglong high;
    };

    IntRange rangeOf(FieldKind kind)
    {
        switch (kind) {
        case FieldKind::Int8:
            return { -128, 127 };
        case FieldKind::Int16:
            return { -32768, 32767 };
        case FieldKind::Int32:
            return { std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max() };
        case FieldKind::UInt8:
            return { 0, 255 };
        case FieldKind::UInt16:
            return { 0, 65535 };
        case FieldKind::UInt32:
            return { 0, std::numeric_limits<quint32>::max() };
        default:
            return { std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::max() };
        }
    }

    [[noreturn]] void refuse(const FieldDef &field, const QVariant &value, const char *what)
    {
        throw DataError(QStringLiteral("'%1' is not a valid %2 for field '%3'")
                            .arg(value.toString(), QLatin1String(what), field.name));
    }

    bool isFloating(const QVariant &value)
    {
        const int id = value.metaType().id();
        return id == QMetaType::Double || id == QMetaType::Float;
    }

    bool isIntegral(int typeId)
    {
        switch (typeId) {
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
            return true;
        default:
            return false;
        }
    }

    QVariant toInteger(const FieldDef &field, const QVariant &value)
    {
        const int id = value.metaType().id();
        bool ok = true;
        if (field.kind == FieldKind::UInt64) {
            qulonglong n = 0;
            if (id == QMetaType::ULongLong) {
                n = value.toULongLong();
            } else if (isIntegral(id)) {
                ok = value.toLongLong() >= 0;
                n = value.toULongLong();
            } else if (isFloating(value)) {
                const double d = value.toDouble();
                ok = d >= 0 && std::floor(d) == d && d < 18446744073709551616.0;
                n = ok ? qulonglong(d) : 0;
            } else {
                n = value.toString().trimmed().toULongLong(&ok);
            }
            if (!ok)
                refuse(field, value, "whole number");
            return QVariant(n);
        }
        qlonglong n = 0;
        if (isIntegral(id)) {
            n = value.toLongLong();
        } else if (id == QMetaType::ULongLong) {
            ok = value.toULongLong() <= qulonglong(std::numeric_limits<qlonglong>::max());
            n = qlonglong(value.toULongLong());
        } else if (isFloating(value)) {
            const double d = value.toDouble();
            ok = std::floor(d) == d && std::abs(d) < 9.2e18;
            n = ok ? qlonglong(d) : 0;
        } else {
            n = value.toString().trimmed().toLongLong(&ok);
        }
        const IntRange range = rangeOf(field.kind);
        if (!ok || n < range.low || n > range.high)
            refuse(field, value, "whole number");
        if (field.kind == FieldKind::UInt32 || field.kind == FieldKind::Int64)
            return QVariant(n);
        return QVariant(int(n));
    }

    QVariant toReal(const FieldDef &field, const QVariant &value)
    {
        bool ok = false;
        const double d = value.metaType().id() == QMetaType::QString
            ? value.toString().trimmed().toDouble(&ok)
            : value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            refuse(field, value, "number");
        return QVariant(d);
    }

    QVariant toBoolean(const FieldDef &field, const QVariant &value)
    {
        if (value.metaType().id() != QMetaType::QString && value.metaType().id() != QMetaType::QByteArray)
            return QVariant(value.toBool());
        const QString text = value.toString().trimmed();
        if (text.compare(u"true", Qt::CaseInsensitive) == 0 || text == u"1")
            return QVariant(true);
        if (text.compare(u"false", Qt::CaseInsensitive) == 0 || text == u"0")
            return QVariant(false);
        refuse(field, value, "Boolean value");
    }

    QTime parseTime(const QString &text)
    {
        for (const char *format : { "HH:mm:ss", "HH:mm:ss.zzz", "HH:mm" }) {
            const QTime t = QTime::fromString(text, QLatin1String(format));
            if (t.isValid())
                return t;
        }
        return {};
    }

    QVariant toDate(const FieldDef &field, const QVariant &value)
    {
        QDate date;
        switch (value.metaType().id()) {
        case QMetaType::QDate:
            date = value.toDate();
            break;
        case QMetaType::QDateTime:
            date = value.toDateTime().date();
            break;
        default: {
            const QString text = value.toString().trimmed();
            if (text.startsWith(u"0000-00-00"))
                return {};
            date = QDate::fromString(text.left(10), Qt::ISODate);
            if (!date.isValid())
                refuse(field, value, "date");
        }
        }
        return date.isValid() ? QVariant(date) : QVariant();
    }

    QVariant toTime(const FieldDef &field, const QVariant &value)
    {
        QTime time;
        switch (value.metaType().id()) {
        case QMetaType::QTime:
            time = value.toTime();
            break;
        case QMetaType::QDateTime:
            time = value.toDateTime().time();
            break;
        default:
            time = parseTime(value.toString().trimmed());
            if (!time.isValid())
                refuse(field, value, "time of day");
        }
        return time.isValid() ? QVariant(time) : QVariant();
    }

    QVariant toDateTime(const FieldDef &field, const QVariant &value)
    {
        QDateTime stamp;
        switch (value.metaType().id()) {
        case QMetaType::QDateTime:
            stamp = value.toDateTime();
            break;
        case QMetaType::QDate:
            stamp = value.toDate().startOfDay();
            break;
        default: {
            const QString text = value.toString().trimmed();
            if (text.startsWith(u"0000-00-00"))
                return {};
            stamp = QDateTime::fromString(text, Qt::ISODateWithMs);
            if (!stamp.isValid()) {
                const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
                const QTime time = text.size() > 11 ? parseTime(text.mid(11)) : QTime(0, 0);
                stamp = QDateTime(date, time);
            }
            if (!stamp.isValid())
                refuse(field, value, "date and time");
        }
        }
        return stamp.isValid() ? QVariant(stamp) : QVariant();
    }

} // namespace

QString packetTypeName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Int8:
        return QStringLiteral("i1");
    case FieldKind::Int16:
        return QStringLiteral("i2");
    case FieldKind::Int32:
        return QStringLiteral("i4");
    case FieldKind::UInt8:
        return QStringLiteral("ui1");
    case FieldKind::UInt16:
        return QStringLiteral("ui2");
    case FieldKind::UInt32:
        return QStringLiteral("ui4");
    case FieldKind::Int64:
        return QStringLiteral("i8");
    case FieldKind::UInt64:
        return QStringLiteral("ui8");
    case FieldKind::Float32:
        return QStringLiteral("r4");
    case FieldKind::Float64:
        return QStringLiteral("r8");
    case FieldKind::Fixed:
        return QStringLiteral("fixed");
    case FieldKind::FixedFmt:
        return QStringLiteral("fixedFMT");
    case FieldKind::String:
        return QStringLiteral("string");
    case FieldKind::WideString:
        return QStringLiteral("string.uni");
    case FieldKind::Memo:
    case FieldKind::WideMemo:
    case FieldKind::Blob:
        return QStringLiteral("bin.hex");
    case FieldKind::Boolean:
        return QStringLiteral("boolean");
    case FieldKind::Date:
        return QStringLiteral("date");
    case FieldKind::Time:
        return QStringLiteral("time");
    case FieldKind::DateTime:
        return QStringLiteral("dateTime");
    case FieldKind::SqlTimeStamp:
        return QStringLiteral("SQLdateTime");
    }
    return {};
}

bool isIntegerKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Int8:
    case FieldKind::Int16:
    case FieldKind::Int32:
    case FieldKind::UInt8:
    case FieldKind::UInt16:
    case FieldKind::UInt32:
    case FieldKind::Int64:
    case FieldKind::UInt64:
        return true;
    default:
        return false;
    }
}

bool isFloatKind(FieldKind kind)
{
    return kind == FieldKind::Float32 || kind == FieldKind::Float64;
}

bool isTextKind(FieldKind kind)
{
    return kind == FieldKind::String || kind == FieldKind::WideString || kind == FieldKind::Memo
        || kind == FieldKind::WideMemo;
}

bool isLargeKind(FieldKind kind)
{
    return kind == FieldKind::Memo || kind == FieldKind::WideMemo || kind == FieldKind::Blob;
}

QVariant FieldDef::coerce(const QVariant &value) const
{
    if (value.isNull())
        return {};
    switch (kind) {
    case FieldKind::Int8:
    case FieldKind::Int16:
    case FieldKind::Int32:
    case FieldKind::UInt8:
    case FieldKind::UInt16:
        if (value.metaType().id() == QMetaType::Int) {
            const IntRange range = rangeOf(kind);
            const int n = value.toInt();
            if (n < range.low || n > range.high)
                refuse(*this, value, "whole number");
            return value;
        }
        return toInteger(*this, value);
    case FieldKind::UInt32:
    case FieldKind::Int64:
        if (value.metaType().id() == QMetaType::LongLong && kind == FieldKind::Int64)
            return value;
        return toInteger(*this, value);
    case FieldKind::UInt64:
        if (value.metaType().id() == QMetaType::ULongLong)
            return value;
        return toInteger(*this, value);
    case FieldKind::Float32:
    case FieldKind::Float64:
    case FieldKind::Fixed:
    case FieldKind::FixedFmt:
        if (value.metaType().id() == QMetaType::Double)
            return value;
        return toReal(*this, value);
    case FieldKind::String:
    case FieldKind::WideString:
    case FieldKind::Memo:
    case FieldKind::WideMemo:
        if (value.metaType().id() == QMetaType::QString)
            return value;
        if (value.metaType().id() == QMetaType::QByteArray)
            return QVariant(QString::fromUtf8(value.toByteArray()));
        return QVariant(value.toString());
    case FieldKind::Blob:
        if (value.metaType().id() == QMetaType::QByteArray)
            return value;
        if (value.metaType().id() == QMetaType::QString)
            return QVariant(value.toString().toUtf8());
        return QVariant(value.toByteArray());
    case FieldKind::Boolean:
        if (value.metaType().id() == QMetaType::Bool)
            return value;
        return toBoolean(*this, value);
    case FieldKind::Date:
        return toDate(*this, value);
    case FieldKind::Time:
        return toTime(*this, value);
    case FieldKind::DateTime:
    case FieldKind::SqlTimeStamp:
        return toDateTime(*this, value);
    }
    return value;
}

int indexOfField(const Fields &fields, const QString &name)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QDateTime localDateTime(QDate date, QTime time)
{
    struct Made {
        qint64 day = 0;
        int msecs = -1;
        QDateTime value;
    };
    thread_local std::array<Made, 16> recent;
    const qint64 day = date.toJulianDay();
    const int msecs = time.msecsSinceStartOfDay();
    Made &made = recent[size_t(day * 31 + msecs) % recent.size()];
    if (made.day != day || made.msecs != msecs || !date.isValid() || !time.isValid())
        made = { day, msecs, QDateTime(date, time) };
    return made.value;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

} // namespace vintrak::platform::dataset
