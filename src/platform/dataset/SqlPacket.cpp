/*
 * Turns the result of a MySQL/MariaDB query into a DataPacket of field definitions and rows.
 * packetFromQuery takes a QSqlQuery: when the Qt driver's handle is the client library's
 * MYSQL_RES, fields come from its MYSQL_FIELD metadata and stored rows are decoded straight from
 * their bytes by StoredRowReader; otherwise fields come from the QSqlRecord and rows are read
 * value by value through QSqlQuery, with BIT and TIME columns converted here. packetFromStatement
 * does the same for a NativeStatement, storing the whole result first and fetching each row
 * through StatementColumns, whose text buffers let StoredRowReader decode them as on the first
 * path. In both paths column names that repeat case-insensitively get numeric suffixes.
 */
#include "platform/dataset/SqlPacket.h"

#include "platform/dataset/Errors.h"
#include "platform/dataset/NativeStatement.h"

#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <mysql.h>
#include <vector>

namespace vintrak::platform::dataset {

namespace {

    // The charset number the client library reports for binary columns; mysqlKind uses it to tell
    // BLOB from TEXT and BINARY from CHAR, as the type codes alone do not.
    constexpr unsigned kBinaryCharset = 63;

    // Null when the query has no result or the handle's type name is neither of the two accepted,
    // so any other driver falls back to the generic Qt path.
    MYSQL_RES *mysqlResult(const QSqlQuery &query)
    {
        if (!query.result())
            return nullptr;
        const QVariant handle = query.result()->handle();
        const QByteArrayView type(handle.typeName() ? handle.typeName() : "");
        if (type != "MYSQL_RES*" && type != "st_mysql_res*")
            return nullptr;
        // The variant holds the pointer itself, so constData points at the MYSQL_RES* and one
        // dereference yields it.
        return *static_cast<MYSQL_RES *const *>(handle.constData());
    }

    // Falls back to 1 when the charset is unknown or reports no width, so the division in
    // mysqlField never divides by zero.
    int bytesPerCharacter(unsigned charsetNumber)
    {
        const MARIADB_CHARSET_INFO *info = mariadb_get_charset_by_nr(charsetNumber);
        return info && info->char_maxlen > 0 ? int(info->char_maxlen) : 1;
    }

    // Maps the protocol type, the unsigned flag and the charset to a FieldKind. YEAR is Int16
    // whatever its flags and BIT is UInt64, assembled by bitValue. TEXT columns share the BLOB
    // type codes, so the charset alone separates Blob from WideMemo; any type not listed (VARCHAR,
    // CHAR, ENUM and the like) becomes WideString, or Blob when binary.
    FieldKind mysqlKind(const MYSQL_FIELD &field)
    {
        const bool isUnsigned = field.flags & UNSIGNED_FLAG;
        const bool isBinary = field.charsetnr == kBinaryCharset;
        switch (field.type) {
        case MYSQL_TYPE_TINY:
            return isUnsigned ? FieldKind::UInt8 : FieldKind::Int8;
        case MYSQL_TYPE_SHORT:
            return isUnsigned ? FieldKind::UInt16 : FieldKind::Int16;
        case MYSQL_TYPE_YEAR:
            return FieldKind::Int16;
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_LONG:
            return isUnsigned ? FieldKind::UInt32 : FieldKind::Int32;
        case MYSQL_TYPE_LONGLONG:
            return isUnsigned ? FieldKind::UInt64 : FieldKind::Int64;
        case MYSQL_TYPE_BIT:
            return FieldKind::UInt64;
        case MYSQL_TYPE_FLOAT:
            return FieldKind::Float32;
        case MYSQL_TYPE_DOUBLE:
            return FieldKind::Float64;
        case MYSQL_TYPE_DECIMAL:
        case MYSQL_TYPE_NEWDECIMAL:
            return FieldKind::Fixed;
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_NEWDATE:
            return FieldKind::Date;
        case MYSQL_TYPE_TIME:
            return FieldKind::Time;
        case MYSQL_TYPE_DATETIME:
        case MYSQL_TYPE_TIMESTAMP:
            return FieldKind::DateTime;
        case MYSQL_TYPE_TINY_BLOB:
        case MYSQL_TYPE_MEDIUM_BLOB:
        case MYSQL_TYPE_LONG_BLOB:
        case MYSQL_TYPE_BLOB:
        case MYSQL_TYPE_GEOMETRY:
            return isBinary ? FieldKind::Blob : FieldKind::WideMemo;
        case MYSQL_TYPE_JSON:
            return FieldKind::WideMemo;
        default:
            return isBinary ? FieldKind::Blob : FieldKind::WideString;
        }
    }

    // Equal lengths first, so memcmp never reads past the shorter name.
    bool sameBytes(const char *a, unsigned aLength, const char *b, unsigned bLength)
    {
        return aLength == bLength && std::memcmp(a, b, aLength) == 0;
    }

    // `previous`, the column before (or null), lends its table's name when it is the same:
    // the columns of one table then share one text.
    FieldDef mysqlField(const MYSQL_FIELD &field, const MYSQL_FIELD *previous, const FieldDef *previousDef)
    {
        FieldDef def;
        def.name = QString::fromUtf8(field.name, field.name_length);
        def.kind = mysqlKind(field);
        // NOT_NULL_FLAG and PRI_KEY_FLAG are read as the server reports them for the column's
        // origin.
        def.required = field.flags & NOT_NULL_FLAG;
        def.key = field.flags & PRI_KEY_FLAG;
        // An expression column has no origin table, so its originTable and originColumn stay
        // empty.
        if (field.org_table_length > 0) {
            // Reusing the previous definition's QString lets the columns of one table share one
            // implicitly shared text instead of decoding the name again for each.
            def.originTable = previous
                    && sameBytes(field.org_table, field.org_table_length, previous->org_table,
                        previous->org_table_length)
                ? previousDef->originTable
                : QString::fromUtf8(field.org_table, field.org_table_length);
            // An unaliased column reuses its own name as the origin column; only an alias decodes
            // a second text.
            def.originColumn = sameBytes(field.org_name, field.org_name_length, field.name, field.name_length)
                ? def.name
                : QString::fromUtf8(field.org_name, field.org_name_length);
        }
        switch (def.kind) {
        case FieldKind::WideString:
            // The reported length is in bytes; a VARCHAR(20) in a four-byte charset reports 80,
            // and 80 / 4 gives a size of 20 characters.
            def.size = int(field.length / unsigned(bytesPerCharacter(field.charsetnr)));
            break;
        case FieldKind::Fixed: {
            // The display length counts the sign and the point.
            const int sign = (field.flags & UNSIGNED_FLAG) ? 0 : 1;
            def.decimals = int(field.decimals);
            // A signed DECIMAL(10,2) reports a length of 12: 12 - 1 for the sign - 1 for the point
            // leaves 10 digits; the max keeps the size at least 1.
            def.size = std::max(1, int(field.length) - sign - (field.decimals > 0 ? 1 : 0));
            break;
        }
        case FieldKind::Blob:
            def.subtype = QStringLiteral("Binary");
            break;
        default:
            break;
        }
        return def;
    }

    // Used only when no MYSQL_RES is available; any meta type not listed, QString included,
    // becomes WideString, so QByteArray is the only way to Blob.
    FieldKind qtKind(const QSqlField &field)
    {
        switch (field.metaType().id()) {
        case QMetaType::Bool:
            return FieldKind::Boolean;
        case QMetaType::Char:
        case QMetaType::SChar:
            return FieldKind::Int8;
        case QMetaType::UChar:
            return FieldKind::UInt8;
        case QMetaType::Short:
            return FieldKind::Int16;
        case QMetaType::UShort:
            return FieldKind::UInt16;
        case QMetaType::Int:
            return FieldKind::Int32;
        case QMetaType::UInt:
            return FieldKind::UInt32;
        case QMetaType::LongLong:
            return FieldKind::Int64;
        case QMetaType::ULongLong:
            return FieldKind::UInt64;
        case QMetaType::Float:
            return FieldKind::Float32;
        case QMetaType::Double:
            return FieldKind::Float64;
        case QMetaType::QDate:
            return FieldKind::Date;
        case QMetaType::QTime:
            return FieldKind::Time;
        case QMetaType::QDateTime:
            return FieldKind::DateTime;
        case QMetaType::QByteArray:
            return FieldKind::Blob;
        default:
            return FieldKind::WideString;
        }
    }

    // Builds fields from the QSqlRecord. The key flag is found by asking the driver for each
    // origin table's primary index, cached in primaryKeys so each table is asked once per call.
    Fields genericFields(const QSqlQuery &query)
    {
        const QSqlRecord record = query.record();
        QHash<QString, QSqlIndex> primaryKeys;
        Fields fields;
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField field = record.field(i);
            FieldDef def;
            def.name = field.name();
            def.kind = qtKind(field);
            def.required = field.requiredStatus() == QSqlField::Required;
            // A non-positive length means the driver did not report one, and the size is left
            // unset.
            if (def.kind == FieldKind::WideString && field.length() > 0)
                def.size = field.length();
            if (!field.tableName().isEmpty()) {
                def.originTable = field.tableName();
                def.originColumn = field.name();
                // Without a driver nothing is cached, value() then yields an empty QSqlIndex and
                // the column is not a key.
                if (!primaryKeys.contains(def.originTable) && query.driver())
                    primaryKeys.insert(def.originTable, query.driver()->primaryIndex(def.originTable));
                def.key = primaryKeys.value(def.originTable).contains(def.originColumn);
            }
            fields.append(def);
        }
        return fields;
    }

    bool isAscii(const QString &text)
    {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    }

    // False when no two of a few plain (ASCII) names are alike, as in most results: comparing
    // each pair costs less than the set of lowered names below, and for ASCII the two agree.
    bool mayHaveDuplicateNames(const Fields &fields)
    {
        // Past 32 columns the pairwise check grows quadratically, so the set in renameDuplicates
        // decides instead.
        constexpr qsizetype kFewColumns = 32;
        if (fields.size() > kFewColumns)
            return true;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // Outside ASCII a case-insensitive compare and toLower may disagree, so any such name
            // sends the fields to the set.
            if (!isAscii(fields[i].name))
                return true;
            for (qsizetype j = 0; j < i; ++j) {
                if (fields[i].name.compare(fields[j].name, Qt::CaseInsensitive) == 0)
                    return true;
            }
        }
        return false;
    }

    // A second column of the same name (a join) becomes name_1, name_2 ...
    void renameDuplicates(Fields &fields)
    {
        // Keys are lowered, so "id" and "ID" clash. Columns id, ID, id_1 become id, ID_1, id_1_1:
        // ID's key "id" is taken, so it tries "ID_1"; the later id_1 then finds "id_1" taken and
        // becomes id_1_1. Three columns named a become a, a_1, a_2, each suffix counted from the
        // unsuffixed name.
        if (!mayHaveDuplicateNames(fields))
            return;
        QSet<QString> used;
        used.reserve(fields.size());
        for (FieldDef &field : fields) {
            const QString name = field.name;
            QString key = name.toLower();
            for (int n = 1; used.contains(key); ++n) {
                field.name = QStringLiteral("%1_%2").arg(name).arg(n);
                key = field.name.toLower();
            }
            used.insert(key);
        }
    }

    // MySQL TIME text: [-]H+:MM:SS[.ffffff]; the dataset holds times of day only.
    QVariant timeValue(const FieldDef &field, const QVariant &value)
    {
        // A value the driver already made a QTime passes through unchanged.
        if (value.metaType().id() == QMetaType::QTime)
            return value;
        const QString text = value.toString();
        int part[3] = { 0, 0, 0 };
        int index = 0;
        int msecs = 0;
        int fractionDigits = 0;
        // The text must begin with a digit, so a negative TIME such as "-01:00:00" is refused.
        bool ok = !text.isEmpty() && text[0].isDigit();
        // Digits build hours, minutes and seconds in part[0..2]; a colon moves on at most twice
        // and a point after the seconds starts the fraction. The first three fraction digits are
        // kept and later ones dropped; any other character ends parsing with ok false.
        for (qsizetype i = 0; ok && i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isDigit() && index < 3)
                part[index] = part[index] * 10 + c.digitValue();
            else if (c == u':' && index < 2)
                ++index;
            else if (c == u'.' && index == 2)
                index = 3;
            else if (c.isDigit() && index == 3 && fractionDigits < 3)
                msecs = msecs * 10 + c.digitValue(), ++fractionDigits;
            else
                ok = c.isDigit() && index == 3;
        }
        // Pads the fraction to milliseconds: ".5" gives 500 and ".12" gives 120.
        for (; fractionDigits < 3; ++fractionDigits)
            msecs *= 10;
        const QTime time(part[0], part[1], part[2], msecs);
        // "12:30:05.1234" gives 12:30:05.123. Hours past 23, as in "838:59:59", make the QTime
        // invalid, and text with fewer than two colons is incomplete; both throw.
        if (!ok || index < 2 || !time.isValid())
            throw DataError(QStringLiteral("Field '%1' holds the time %2, which is not a time of day")
                                .arg(field.name, text));
        return QVariant(time);
    }

    QVariant bitValue(const QVariant &value)
    {
        // The generic path may hand a BIT value over as text, whose characters are taken back as
        // bytes through Latin-1.
        const QByteArray bytes = value.metaType().id() == QMetaType::QByteArray ? value.toByteArray()
                                                                                : value.toString().toLatin1();
        qulonglong n = 0;
        // The first byte is the most significant: the bytes 0x01 0x02 give 258.
        for (char c : bytes)
            n = (n << 8) | uchar(c);
        return QVariant(n);
    }

    // Rows straight from the client library's stored result. Through QSqlQuery::value the Qt
    // driver makes a QString of every value and parses it again, which costs several times
    // more than the query itself; here each value is read once from the bytes on the wire,
    // straight into its column (texts stay UTF-8 until they are read). What does not decode
    // goes the general way, so refusals read the same.
    class StoredRowReader {
    public:
        // One decoder per column, chosen from its kind and protocol type; mysqlFields must list at
        // least fields.size() columns in the same order.
        StoredRowReader(const Fields &fields, const MYSQL_FIELD *mysqlFields, PacketRows &rows)
            : m_fields(fields)
            , m_rows(rows)
        {
            m_decoders.reserve(size_t(fields.size()));
            for (qsizetype i = 0; i < fields.size(); ++i)
                m_decoders.push_back(decoderOf(fields[i].kind, mysqlFields[i].type));
        }

        // Sets the value of `field` in `row` (null until now) to what `text` (not NULL) holds.
        [[gnu::always_inline]] void read(qsizetype row, int field, const char *text, unsigned long length)
        {
            // A text that does not parse breaks out of the switch to the general conversion at the
            // end, so it meets the same refusal as through the driver.
            switch (m_decoders[size_t(field)]) {
            case Decoder::Int:
                // Int parses into an int; only the 8- and 16-bit kinds need the width check, and a
                // value too wide goes to coerce.
                if (int n; parse(text, length, n)) {
                    if (fitsWidth(m_fields[field].kind, n))
                        m_rows.setInt(row, field, n);
                    else
                        m_rows.setValue(row, field, m_fields[field].coerce(n)); // refuses
                    return;
                }
                break;
            // UInt32 joins Int64 here because its largest values do not fit an int.
            case Decoder::LongLong:
                if (qlonglong n; parse(text, length, n))
                    return m_rows.setLongLong(row, field, n);
                break;
            case Decoder::ULongLong:
                if (qulonglong n; parse(text, length, n))
                    return m_rows.setULongLong(row, field, n);
                break;
            case Decoder::Real:
                // The exact fast path handles the plain decimals the server writes; from_chars
                // takes exponents and longer digit strings.
                if (double n; parseDecimal(text, length, n) || parse(text, length, n))
                    return m_rows.setDouble(row, field, n);
                break;
            case Decoder::Text:
                // Text is kept as UTF-8 bytes until it is read.
                return m_rows.setUtf8Text(row, field, text, qsizetype(length));
            case Decoder::Blob:
                return m_rows.setValue(row, field, QByteArray(text, qsizetype(length)));
            case Decoder::Bit:
                return m_rows.setValue(row, field, bitValue(QVariant(QByteArray(text, qsizetype(length)))));
            // A lenient server stores dates with a zero month or day (and the zero date):
            // as through the driver, they are no date.
            case Decoder::Date:
                if (const QDate date = dateOf(text, length); date.isValid())
                    m_rows.setDate(row, field, date);
                return;
            case Decoder::Time:
                // timeOf takes only times of day in HH:MM:SS form; anything else, such as
                // three-digit hours, goes through timeValue, which throws unless it is a valid
                // time of day.
                if (const QTime time = timeOf(text, length); time.isValid())
                    m_rows.setTime(row, field, time);
                else
                    m_rows.setValue(row, field,
                        timeValue(m_fields[field], QVariant(QString::fromUtf8(text, qsizetype(length)))));
                return;
            case Decoder::DateTime:
                // Expects "YYYY-MM-DD HH:MM:SS[.f]": the date is the first 10 characters and the
                // time starts at 11. A zero date or any other shape leaves the value null.
                if (length >= 19 && text[10] == ' ') {
                    const QDate date = dateOf(text, 10);
                    const QTime time = timeOf(text + 11, length - 11);
                    if (date.isValid() && time.isValid())
                        m_rows.setLocalDateTime(row, field, date, time);
                }
                return;
            case Decoder::General:
                break;
            }
            // Decoder::General and every failed fast parse end here, converting the UTF-8 text
            // with the field's coerce.
            m_rows.setValue(
                row, field, m_fields[field].coerce(QVariant(QString::fromUtf8(text, qsizetype(length)))));
        }

    private:
        // How a column's text becomes a value, decided once per column.
        enum class Decoder { Int, LongLong, ULongLong, Real, Text, Blob, Bit, Date, Time, DateTime, General };

        // BIT is checked before the kind because mysqlKind calls it UInt64, which would otherwise
        // parse its raw bytes as decimal text. Boolean and any kind not listed fall to General.
        static Decoder decoderOf(FieldKind kind, enum_field_types type)
        {
            if (type == MYSQL_TYPE_BIT)
                return Decoder::Bit;
            switch (kind) {
            case FieldKind::Int8:
            case FieldKind::Int16:
            case FieldKind::Int32:
            case FieldKind::UInt8:
            case FieldKind::UInt16:
                return Decoder::Int;
            case FieldKind::UInt32:
            case FieldKind::Int64:
                return Decoder::LongLong;
            case FieldKind::UInt64:
                return Decoder::ULongLong;
            case FieldKind::Float32:
            case FieldKind::Float64:
            case FieldKind::Fixed:
            case FieldKind::FixedFmt:
                return Decoder::Real;
            case FieldKind::String:
            case FieldKind::WideString:
            case FieldKind::Memo:
            case FieldKind::WideMemo:
                return Decoder::Text;
            case FieldKind::Blob:
                return Decoder::Blob;
            case FieldKind::Date:
                return Decoder::Date;
            case FieldKind::Time:
                return Decoder::Time;
            case FieldKind::DateTime:
            case FieldKind::SqlTimeStamp:
                return Decoder::DateTime;
            case FieldKind::Boolean:
                break;
            }
            return Decoder::General;
        }

        // Int32 and every other kind always fit, as parse already bounded the value to an int.
        static bool fitsWidth(FieldKind kind, int n)
        {
            switch (kind) {
            case FieldKind::Int8:
                return n >= -128 && n <= 127;
            case FieldKind::Int16:
                return n >= -32768 && n <= 32767;
            case FieldKind::UInt8:
                return n >= 0 && n <= 255;
            case FieldKind::UInt16:
                return n >= 0 && n <= 65535;
            default:
                return true;
            }
        }

        // The whole text must be consumed: "12abc", a leading '+' or a space fail, and so does an
        // empty text.
        template <typename Number> static bool parse(const char *text, unsigned long length, Number &number)
        {
            const auto [end, error] = std::from_chars(text, text + length, number);
            return error == std::errc() && end == text + length;
        }

        // Plain decimals as the server writes most numbers ("-12.5", "250"), without the
        // general parser: with at most 15 digits, below 2^53, both the digits and the power
        // of ten are exact doubles, and one division rounds as the text reads. False for
        // anything else.
        static bool parseDecimal(const char *text, unsigned long length, double &number)
        {
            // With count capped at 15, afterPoint never exceeds 15, so the index always falls
            // within this table.
            static constexpr double kPowersOfTen[]
                = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };
            const char *p = text;
            const char *end = text + length;
            // "-12.5": negative, digits 125, count 3, afterPoint 1, giving -(125 / 10) = -12.5.
            // "250" leaves afterPoint at -1 and divides by 1e0.
            const bool negative = p < end && *p == '-';
            p += negative;
            quint64 digits = 0;
            int count = 0;
            int afterPoint = -1;
            for (; p < end; ++p) {
                if (*p == '.' && afterPoint < 0) {
                    afterPoint = 0;
                    continue;
                }
                // A second point, a sign past the start or a 16th digit returns false.
                if (*p < '0' || *p > '9' || ++count > 15)
                    return false;
                digits = digits * 10 + quint64(*p - '0');
                // Fraction digits are counted only once a point has been seen.
                afterPoint += afterPoint >= 0;
            }
            // No digits ("-") or a trailing point ("12.") is refused; ".5" is accepted as 0.5.
            if (count == 0 || afterPoint == 0)
                return false;
            const double value = double(digits) / kPowersOfTen[std::max(afterPoint, 0)];
            number = negative ? -value : value;
            return true;
        }

        // Two digits; -1 when one is not a digit.
        static int twoDigits(const char *text)
        {
            // Subtracting in unsigned wraps any character below '0' to a large value, so one "<
            // 10" test covers both ends.
            const unsigned tens = unsigned(text[0] - '0');
            const unsigned ones = unsigned(text[1] - '0');
            return tens < 10 && ones < 10 ? int(tens * 10 + ones) : -1;
        }

        // YYYY-MM-DD, a day of the proleptic Gregorian calendar from the year 1.
        static QDate dateOf(const char *text, unsigned long length)
        {
            // Anything but exactly ten characters with dashes at 4 and 7 is no date.
            if (length != 10 || text[4] != '-' || text[7] != '-')
                return {};
            const int century = twoDigits(text);
            const int yearOfCentury = twoDigits(text + 2);
            const int month = twoDigits(text + 5);
            const int day = twoDigits(text + 8);
            if (century < 0 || yearOfCentury < 0 || month < 1 || month > 12 || day < 1)
                return {};
            const int year = century * 100 + yearOfCentury;
            static constexpr int kDaysInMonth[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
            const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
            // Year 0 and days past the month's end, with 29 February only in leap years, give an
            // invalid date, so zero dates become null.
            if (year < 1 || day > kDaysInMonth[month - 1] + (month == 2 && leap))
                return {};
            // The Julian day number of a Gregorian date (Fliegel and Van Flandern).
            const int a = (14 - month) / 12;
            const int y = year + 4800 - a;
            const int m = month + 12 * a - 3;
            // For 2000-01-01: a = 1, y = 6799, m = 10, giving 1 + 306 + 2481635 + 1699 - 67 + 16 -
            // 32045 = 2451545.
            return QDate::fromJulianDay(
                day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045);
        }

        // HH:MM:SS with up to six digits of fractions, within one day.
        static QTime timeOf(const char *text, unsigned long length)
        {
            // Accepts exactly HH:MM:SS, or that followed by a point and up to six digits; any
            // other shape returns an invalid time and the caller falls back.
            if (length < 8 || text[2] != ':' || text[5] != ':'
                || (length > 8 && (text[8] != '.' || length > 15)))
                return {};
            int msecs = 0;
            if (length > 8) {
                const int fraction = digits(text + 9, int(length) - 9);
                if (fraction < 0)
                    return {};
                // Scales the fraction to milliseconds with rounding: ".5" gives 500, ".123456"
                // gives 123, and ".9996" rounds to 1000 but is held at 999, so rounding never
                // carries into the next second.
                msecs = std::min(int(fraction * std::pow(10.0, 3 - (int(length) - 9)) + 0.5), 999);
            }
            const int hour = twoDigits(text);
            const int minute = twoDigits(text + 3);
            const int second = twoDigits(text + 6);
            // Hours are limited to 23, so TIME values beyond one day are left to timeValue.
            if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
                return {};
            return QTime::fromMSecsSinceStartOfDay(((hour * 60 + minute) * 60 + second) * 1000 + msecs);
        }

        // Fixed-width digits; -1 when one is not a digit.
        static int digits(const char *text, int count)
        {
            // A count of zero yields 0.
            int n = 0;
            for (int i = 0; i < count; ++i) {
                if (text[i] < '0' || text[i] > '9')
                    return -1;
                n = n * 10 + (text[i] - '0');
            }
            return n;
        }

        // References into the caller's packet: a reader must not outlive the fields and rows it
        // was built with.
        const Fields &m_fields;
        PacketRows &m_rows;
        std::vector<Decoder> m_decoders;
    };

    // The rows after the query's current one, read from the driver's stored result; false
    // when the result holds no rows, so the caller reads through Qt: for a prepared statement
    // the driver's result describes the fields only and its rows come one by one.
    bool readStoredRows(const QSqlQuery &query, DataPacket &packet)
    {
        // Only a MYSQL_RES with rows takes this path.
        MYSQL_RES *result = mysqlResult(query);
        if (!result || mysql_num_rows(result) == 0)
            return false;
        const unsigned fieldCount = mysql_num_fields(result);
        StoredRowReader reader(packet.fields, mysql_fetch_fields(result), packet.rows);
        // query.at() is the row Qt already stands on; before the first row reading starts at 0,
        // otherwise at the next one. With 10 rows and at() == 4 it seeks to row 5 and reads 5
        // rows.
        const my_ulonglong first = query.at() < 0 ? 0 : my_ulonglong(query.at()) + 1;
        mysql_data_seek(result, first);
        const qsizetype rowCount
            = qsizetype(mysql_num_rows(result) - std::min(first, mysql_num_rows(result)));
        // Rows are appended as nulls and numbered from 0, so the packet is expected to hold no
        // rows yet; a null value pointer is SQL NULL and is skipped.
        packet.rows.appendNullRows(rowCount, fieldCount);
        for (qsizetype row = 0; row < rowCount; ++row) {
            const MYSQL_ROW values = mysql_fetch_row(result);
            const unsigned long *lengths = mysql_fetch_lengths(result);
            for (unsigned i = 0; i < fieldCount; ++i) {
                if (values[i])
                    reader.read(row, int(i), values[i], lengths[i]);
            }
        }
        return true;
    }

    // Each column is built with the one before it, so fields.back() is the definition just made
    // for column i - 1 and repeated table names share one text.
    Fields fieldsOf(MYSQL_RES *result)
    {
        Fields fields;
        const unsigned count = mysql_num_fields(result);
        const MYSQL_FIELD *mysqlFields = mysql_fetch_fields(result);
        fields.reserve(count);
        for (unsigned i = 0; i < count; ++i)
            fields.append(mysqlField(
                mysqlFields[i], i > 0 ? &mysqlFields[i - 1] : nullptr, i > 0 ? &fields.back() : nullptr));
        renameDuplicates(fields);
        return fields;
    }

    // The result columns of a prepared statement, fetched as the text protocol writes them
    // so that StoredRowReader decodes them alike; doubles alone come in binary, exactly.
    class StatementColumns {
    public:
        // The memset zeroes every bind member not set here. length, is_null and error point into
        // m_columns, which is sized once and never resized, so those addresses stay valid. Text
        // buffers take max_length, filled only when the statement stored its result with
        // STMT_ATTR_UPDATE_MAX_LENGTH, at least 64 bytes, plus one for the terminator.
        StatementColumns(MYSQL_STMT *statement, const MYSQL_FIELD *fields, unsigned count)
            : m_statement(statement)
            , m_binds(count)
            , m_columns(count)
        {
            std::memset(m_binds.data(), 0, m_binds.size() * sizeof(MYSQL_BIND));
            for (unsigned i = 0; i < count; ++i) {
                MYSQL_BIND &bind = m_binds[i];
                Column &column = m_columns[i];
                bind.length = &column.length;
                bind.is_null = &column.isNull;
                bind.error = &column.truncated;
                if (fields[i].type == MYSQL_TYPE_DOUBLE) {
                    bind.buffer_type = MYSQL_TYPE_DOUBLE;
                    bind.buffer = &column.real;
                } else {
                    // Widths known from the stored result; a longer value is fetched again.
                    column.text.resize(std::max<size_t>(fields[i].max_length, kMinimumText) + 1);
                    bind.buffer_type = MYSQL_TYPE_STRING;
                    bind.buffer = column.text.data();
                    bind.buffer_length = static_cast<unsigned long>(column.text.size());
                }
            }
        }

        // False after the last row.
        bool fetch()
        {
            // Binding waits for the first fetch and is redone after fetchTruncated has moved a
            // buffer.
            if (!m_bound) {
                if (mysql_stmt_bind_result(m_statement, m_binds.data()) != 0)
                    fail();
                m_bound = true;
            }
            const int status = mysql_stmt_fetch(m_statement);
            if (status == MYSQL_NO_DATA)
                return false;
            // DATA_TRUNCATED means a text was longer than its buffer; only those columns are read
            // again, and any other nonzero status throws.
            if (status == MYSQL_DATA_TRUNCATED)
                fetchTruncated();
            else if (status != 0)
                fail();
            return true;
        }

        bool isNull(unsigned i) const { return m_columns[i].isNull; }
        bool isReal(unsigned i) const { return m_binds[i].buffer_type == MYSQL_TYPE_DOUBLE; }
        double real(unsigned i) const { return m_columns[i].real; }
        const char *text(unsigned i) const { return m_columns[i].text.data(); }
        unsigned long length(unsigned i) const { return m_columns[i].length; }

    private:
        static constexpr size_t kMinimumText = 64;

        struct Column {
            std::vector<char> text;
            double real = 0;
            unsigned long length = 0;
            my_bool isNull = false;
            my_bool truncated = false;
        };

        void fetchTruncated()
        {
            // Each column whose error flag is set gets a buffer of its full reported length plus
            // one, and mysql_stmt_fetch_column reads it again from offset 0.
            for (unsigned i = 0; i < m_columns.size(); ++i) {
                Column &column = m_columns[i];
                if (!column.truncated)
                    continue;
                column.text.resize(column.length + 1);
                MYSQL_BIND &bind = m_binds[i];
                bind.buffer = column.text.data();
                bind.buffer_length = static_cast<unsigned long>(column.text.size());
                if (mysql_stmt_fetch_column(m_statement, &bind, i, 0) != 0)
                    fail();
                m_bound = false; // the buffer moved
            }
        }

        [[noreturn]] void fail() const
        {
            throw DataError(QStringLiteral("Reading the rows failed: %1")
                                .arg(QString::fromUtf8(mysql_stmt_error(m_statement))));
        }

        MYSQL_STMT *m_statement;
        std::vector<MYSQL_BIND> m_binds;
        std::vector<Column> m_columns;
        bool m_bound = false;
    };

} // namespace

// Prefers the client library's metadata; both paths rename duplicate names the same way.
Fields fieldsFromQuery(const QSqlQuery &query)
{
    if (MYSQL_RES *result = mysqlResult(query))
        return fieldsOf(result);
    Fields fields = genericFields(query);
    renameDuplicates(fields);
    return fields;
}

DataPacket packetFromQuery(QSqlQuery &query)
{
    // A query that did not run throws with the driver's last error.
    if (!query.isActive())
        throw DataError(QStringLiteral("The query has not run: %1").arg(query.lastError().text()));
    DataPacket packet;
    // A statement without a result set (an insert, an update) yields a packet with no fields and
    // no rows.
    if (!query.isSelect())
        return packet;
    packet.fields = fieldsFromQuery(query);
    if (readStoredRows(query, packet))
        return packet;
    const int fieldCount = int(packet.fields.size());
    // The Qt path cannot tell BIT columns by meta type, so they are marked from the MYSQL_RES when
    // there is one; without one they go through coerce.
    QList<bool> isBit(fieldCount, false);
    if (MYSQL_RES *result = mysqlResult(query)) {
        const MYSQL_FIELD *mysqlFields = mysql_fetch_fields(result);
        for (int i = 0; i < fieldCount; ++i)
            isBit[i] = mysqlFields[i].type == MYSQL_TYPE_BIT;
    }
    // size() is -1 when the driver cannot tell, and nothing is reserved then.
    if (query.size() > 0)
        packet.rows.reserve(query.size());
    for (qsizetype row = 0; query.next(); ++row) {
        // One null row per fetched row; only non-null values are set.
        packet.rows.appendNullRows(1, fieldCount);
        for (int i = 0; i < fieldCount; ++i) {
            const QVariant value = query.value(i);
            if (value.isNull())
                continue;
            const FieldDef &field = packet.fields[i];
            if (isBit[i])
                packet.rows.setValue(row, i, bitValue(value));
            else if (field.kind == FieldKind::Time)
                packet.rows.setValue(row, i, timeValue(field, value));
            else
                packet.rows.setValue(row, i, field.coerce(value));
        }
    }
    // next() returning false can mean either the end or a failed fetch; lastError tells them
    // apart, so a failure throws instead of returning a short packet.
    if (query.lastError().isValid())
        throw DataError(QStringLiteral("Reading the rows failed: %1").arg(query.lastError().text()));
    return packet;
}

DataPacket packetFromStatement(NativeStatement &statement)
{
    MYSQL_STMT *handle = statement.handle();
    DataPacket packet;
    // A statement without result columns yields an empty packet.
    if (mysql_stmt_field_count(handle) == 0)
        return packet;
    // Must be set before storing the result, so that max_length gives StatementColumns its buffer
    // widths.
    const my_bool updateMaxLength = true;
    mysql_stmt_attr_set(handle, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMaxLength);
    // Storing buffers every row on the client, so the row count below is known before fetching.
    if (mysql_stmt_store_result(handle) != 0)
        throw DataError(
            QStringLiteral("Reading the rows failed: %1").arg(QString::fromUtf8(mysql_stmt_error(handle))));
    // The metadata is freed on return and when a fetch throws.
    const std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> metadata(
        mysql_stmt_result_metadata(handle), mysql_free_result);
    // The columns as the execution described them: the values decide what "?" reads as.
    const unsigned fieldCount = mysql_num_fields(metadata.get());
    const MYSQL_FIELD *mysqlFields = mysql_fetch_fields(metadata.get());
    packet.fields = fieldsOf(metadata.get());
    StoredRowReader reader(packet.fields, mysqlFields, packet.rows);
    StatementColumns columns(handle, mysqlFields, fieldCount);
    const qsizetype rowCount = qsizetype(mysql_stmt_num_rows(handle));
    packet.rows.appendNullRows(rowCount, fieldCount);
    // The loop also stops when fetch reports no more data, leaving any rows still unread null.
    for (qsizetype row = 0; row < rowCount && columns.fetch(); ++row) {
        for (unsigned i = 0; i < fieldCount; ++i) {
            if (columns.isNull(i))
                continue;
            // Double columns are bound in binary and set directly, keeping their exact value
            // instead of a text round trip.
            if (columns.isReal(i))
                packet.rows.setDouble(row, i, columns.real(i));
            else
                reader.read(row, int(i), columns.text(i), columns.length(i));
        }
    }
    return packet;
}

} // namespace vintrak::platform::dataset
