#include "platform/dataset/PacketRows.h"

#include "platform/dataset/Errors.h"
#include "platform/dataset/FieldDef.h"

#include <QDateTime>

#include <bit>
#include <cstring>
#include <optional>

namespace vintrak::platform::dataset {

namespace {

    // What a column holds. Plain kinds keep one 64-bit slot per row:
    //   Int, LongLong, ULongLong, Bool: the number; Double: its bits;
    //   Date: the Julian day; Time: milliseconds of the day;
    //   DateTime: the Julian day above 27 bits of milliseconds of the day (local time);
    //   Utf8, Utf16, Bytes: the length in code units above the block of the column's buffer
    //   that holds the value and the offset there.
    // Texts stay in the form they came in: UTF-8 from the server (made into a QString when
    // read), UTF-16 from a QString. Variant keeps the values themselves.
    enum class Kind : quint8 {
        AllNull,
        Int,
        LongLong,
        ULongLong,
        Double,
        Bool,
        Date,
        Time,
        DateTime,
        Utf8,
        Utf16,
        Bytes,
        Variant
    };

    constexpr int kTimeBits = 27; // a day has fewer than 2^27 milliseconds
    constexpr int kOffsetBits = 17;
    constexpr int kBlockBits = 23;
    constexpr int kLengthShift = kOffsetBits + kBlockBits;
    constexpr qsizetype kLongest = (qsizetype(1) << (64 - kLengthShift)) - 1; // code units
    // Values go into blocks of this many bytes, which never move; a longer value has a block
    // of its own.
    constexpr size_t kBlockSize = size_t(1) << kOffsetBits;

    int typeIdOf(Kind kind)
    {
        switch (kind) {
        case Kind::Int:
            return QMetaType::Int;
        case Kind::LongLong:
            return QMetaType::LongLong;
        case Kind::ULongLong:
            return QMetaType::ULongLong;
        case Kind::Double:
            return QMetaType::Double;
        case Kind::Bool:
            return QMetaType::Bool;
        case Kind::Date:
            return QMetaType::QDate;
        case Kind::Time:
            return QMetaType::QTime;
        case Kind::DateTime:
            return QMetaType::QDateTime;
        case Kind::Utf8:
        case Kind::Utf16:
            return QMetaType::QString;
        case Kind::Bytes:
            return QMetaType::QByteArray;
        case Kind::AllNull:
        case Kind::Variant:
            break;
        }
        return QMetaType::UnknownType;
    }

    template <typename T> const T &held(const QVariant &value)
    {
        return *static_cast<const T *>(value.constData());
    }

    quint64 dateTimeSlot(QDate date, QTime time)
    {
        return (quint64(date.toJulianDay()) << kTimeBits) | quint64(time.msecsSinceStartOfDay());
    }

    // A plain value as its column kind and slot; none for a value no slot holds.
    struct Plain {
        Kind kind;
        quint64 slot;
    };
    std::optional<Plain> plainOf(int value)
    {
        return Plain { Kind::Int, quint64(qint64(value)) };
    }
    std::optional<Plain> plainOf(qlonglong value)
    {
        return Plain { Kind::LongLong, quint64(value) };
    }
    std::optional<Plain> plainOf(qulonglong value)
    {
        return Plain { Kind::ULongLong, value };
    }
    std::optional<Plain> plainOf(double value)
    {
        return Plain { Kind::Double, std::bit_cast<quint64>(value) };
    }
    std::optional<Plain> plainOf(bool value)
    {
        return Plain { Kind::Bool, quint64(value) };
    }
    std::optional<Plain> plainOf(QDate value)
    {
        return value.isValid() ? std::optional(Plain { Kind::Date, quint64(value.toJulianDay()) })
                               : std::nullopt;
    }
    std::optional<Plain> plainOf(QTime value)
    {
        return value.isValid() ? std::optional(Plain { Kind::Time, quint64(value.msecsSinceStartOfDay()) })
                               : std::nullopt;
    }
    std::optional<Plain> plainOf(const QDateTime &value)
    {
        if (!value.isValid() || value.timeSpec() != Qt::LocalTime)
            return std::nullopt;
        return Plain { Kind::DateTime, dateTimeSlot(value.date(), value.time()) };
    }

} // namespace

struct PacketRows::Column {
    Kind kind = Kind::AllNull;
    std::vector<quint64> words; // one slot per row, but for Variant
    std::vector<quint8> nulls; // one per row, but for Variant: 1 for null
    // Texts and bytes, in blocks made at their full size; a copy of the column shares them
    // until it writes.
    std::vector<QByteArray> blocks;
    size_t lastBlockUsed = 0;
    std::vector<QVariant> variants; // Variant: every value, nulls included

    bool isNull(qsizetype row) const
    {
        return kind == Kind::Variant ? variants[size_t(row)].isNull() : nulls[size_t(row)] != 0;
    }

    QVariant value(qsizetype row) const
    {
        if (kind == Kind::Variant)
            return variants[size_t(row)];
        if (nulls[size_t(row)])
            return {};
        const quint64 slot = words[size_t(row)];
        const qsizetype length = qsizetype(slot >> kLengthShift);
        switch (kind) {
        case Kind::Int:
            return QVariant(int(qint64(slot)));
        case Kind::LongLong:
            return QVariant(qlonglong(slot));
        case Kind::ULongLong:
            return QVariant(qulonglong(slot));
        case Kind::Double:
            return QVariant(std::bit_cast<double>(slot));
        case Kind::Bool:
            return QVariant(slot != 0);
        case Kind::Date:
            return QVariant(QDate::fromJulianDay(qint64(slot)));
        case Kind::Time:
            return QVariant(QTime::fromMSecsSinceStartOfDay(int(slot)));
        case Kind::DateTime:
            return QVariant(localDateTime(QDate::fromJulianDay(qint64(slot) >> kTimeBits),
                QTime::fromMSecsSinceStartOfDay(int(slot & ((quint64(1) << kTimeBits) - 1)))));
        // An empty text or byte array is empty, not null.
        case Kind::Utf8:
            return QVariant(
                length == 0 ? QString::fromLatin1("", 0) : QString::fromUtf8(piece(slot), length));
        case Kind::Utf16:
            return QVariant(length == 0 ? QString::fromLatin1("", 0)
                                        : QString(reinterpret_cast<const QChar *>(piece(slot)), length));
        case Kind::Bytes:
            return QVariant(length == 0 ? QByteArray("") : QByteArray(piece(slot), length));
        case Kind::AllNull:
        case Kind::Variant:
            break;
        }
        return {};
    }

    const char *piece(quint64 slot) const
    {
        const size_t block = size_t(slot >> kOffsetBits) & ((size_t(1) << kBlockBits) - 1);
        return blocks[block].constData() + (slot & (kBlockSize - 1));
    }

    // Room for `bytes` at the end of the buffer, aligned for units of `unitSize` (1 or 2),
    // and its place in a slot.
    [[gnu::always_inline]] char *room(size_t bytes, size_t unitSize, quint64 &place)
    {
        if (unitSize > 1)
            lastBlockUsed += lastBlockUsed & 1;
        if (blocks.empty() || lastBlockUsed + bytes > size_t(blocks.back().size())) {
            if (blocks.size() == (size_t(1) << kBlockBits))
                throw DataError(QStringLiteral("The texts of a column are too many to hold"));
            blocks.emplace_back(qsizetype(std::max(bytes, kBlockSize)), Qt::Uninitialized);
            lastBlockUsed = 0;
        }
        place = quint64(blocks.size() - 1) << kOffsetBits | quint64(lastBlockUsed);
        char *at = blocks.back().data() + lastBlockUsed;
        lastBlockUsed += bytes;
        return at;
    }

    void appendNulls(qsizetype count)
    {
        if (kind == Kind::Variant) {
            variants.resize(variants.size() + size_t(count));
        } else if (count == 1) { // readers add rows one by one
            words.push_back(0);
            nulls.push_back(1);
        } else {
            words.resize(words.size() + size_t(count), 0);
            nulls.resize(nulls.size() + size_t(count), 1);
        }
    }

    // Stores a plain value of `valueKind`; false when the column holds values of another
    // kind, and the caller keeps the value as a variant instead.
    bool setSlot(qsizetype row, Kind valueKind, quint64 slot)
    {
        if (kind == Kind::AllNull)
            kind = valueKind;
        else if (kind != valueKind)
            return false;
        words[size_t(row)] = slot;
        nulls[size_t(row)] = 0;
        return true;
    }

    // A value of a plain type in its slot; false when no slot holds it or the column holds
    // other values.
    template <typename T> bool setSlotOf(qsizetype row, const T &value)
    {
        const std::optional<Plain> plain = plainOf(value);
        return plain && setSlot(row, plain->kind, plain->slot);
    }

    // The same, or else kept as a variant.
    template <typename T> void setTyped(qsizetype row, const T &value)
    {
        if (!setSlotOf(row, value))
            set(row, QVariant::fromValue(value));
    }

    // Copies `units` code units of `unitSize` bytes as the row's value of `valueKind`; false
    // when the column holds other values or the value is too long for a slot.
    bool setPiece(qsizetype row, Kind valueKind, const void *data, qsizetype units, size_t unitSize)
    {
        if (units > kLongest || (kind != valueKind && kind != Kind::AllNull))
            return false;
        quint64 place = 0;
        char *to = room(size_t(units) * unitSize, unitSize, place);
        if (units > 0)
            std::memcpy(to, data, size_t(units) * unitSize);
        return setSlot(row, valueKind, quint64(units) << kLengthShift | place);
    }

    // A text in the column's text form.
    bool setText(qsizetype row, QStringView text)
    {
        if (kind == Kind::Utf8) {
            const QByteArray utf8 = text.toUtf8();
            return setPiece(row, Kind::Utf8, utf8.constData(), utf8.size(), 1);
        }
        return setPiece(row, Kind::Utf16, text.utf16(), text.size(), sizeof(char16_t));
    }

    bool setUtf8Text(qsizetype row, const char *data, qsizetype length)
    {
        if (kind == Kind::Utf16)
            return setText(row, QString::fromUtf8(data, length));
        return setPiece(row, Kind::Utf8, data, length, 1);
    }

    void setNull(qsizetype row)
    {
        if (kind == Kind::Variant)
            variants[size_t(row)] = QVariant();
        else
            nulls[size_t(row)] = 1;
    }

    // From here on every value is kept as it is.
    void makeVariant()
    {
        if (kind == Kind::Variant)
            return;
        std::vector<QVariant> values;
        values.reserve(words.size());
        for (qsizetype row = 0; row < qsizetype(words.size()); ++row)
            values.push_back(value(row));
        *this = Column();
        kind = Kind::Variant;
        variants = std::move(values);
    }

    bool setPlain(qsizetype row, const QVariant &value)
    {
        switch (value.metaType().id()) {
        case QMetaType::Int:
            return setSlotOf(row, held<int>(value));
        case QMetaType::LongLong:
            return setSlotOf(row, held<qlonglong>(value));
        case QMetaType::ULongLong:
            return setSlotOf(row, held<qulonglong>(value));
        case QMetaType::Double:
            return setSlotOf(row, held<double>(value));
        case QMetaType::Bool:
            return setSlotOf(row, held<bool>(value));
        case QMetaType::QDate:
            return setSlotOf(row, held<QDate>(value));
        case QMetaType::QTime:
            return setSlotOf(row, held<QTime>(value));
        case QMetaType::QDateTime:
            return setSlotOf(row, held<QDateTime>(value));
        case QMetaType::QString: {
            const QString &text = held<QString>(value);
            return !text.isNull() && setText(row, text);
        }
        case QMetaType::QByteArray: {
            const QByteArray &data = held<QByteArray>(value);
            return !data.isNull() && setPiece(row, Kind::Bytes, data.constData(), data.size(), 1);
        }
        default:
            return false;
        }
    }

    // A null value or a typed null (a valid variant that holds no value) is kept apart
    // from the column's kind.
    void set(qsizetype row, const QVariant &value)
    {
        if (!value.isValid())
            return setNull(row);
        if (kind != Kind::Variant && !value.isNull() && setPlain(row, value))
            return;
        makeVariant();
        variants[size_t(row)] = value;
    }

    // Row `fromRow` of `from` as this row: the slot as it is, and a text or bytes copied,
    // where both columns keep that plain kind; else the value itself.
    void copy(qsizetype row, const Column &from, qsizetype fromRow)
    {
        if (from.kind != Kind::Variant && from.kind != Kind::AllNull && kind != Kind::Variant) {
            if (from.nulls[size_t(fromRow)])
                return setNull(row);
            const quint64 slot = from.words[size_t(fromRow)];
            const bool piece
                = from.kind == Kind::Utf8 || from.kind == Kind::Utf16 || from.kind == Kind::Bytes;
            if (piece ? setPiece(row, from.kind, from.piece(slot), qsizetype(slot >> kLengthShift),
                    from.kind == Kind::Utf16 ? sizeof(char16_t) : 1)
                      : setSlot(row, from.kind, slot))
                return;
        }
        set(row, from.value(fromRow));
    }

    bool holdsOnly(int typeId) const
    {
        if (kind == Kind::AllNull)
            return true;
        if (kind != Kind::Variant)
            return typeIdOf(kind) == typeId;
        for (const QVariant &v : variants) {
            if (!v.isNull() && v.metaType().id() != typeId)
                return false;
        }
        return true;
    }
};

struct PacketRows::Data : QSharedData {
    std::vector<Column> columns;
    qsizetype rowCount = 0;
    qsizetype reserved = 0;
};

PacketRows::PacketRows() = default;
PacketRows::PacketRows(const PacketRows &) = default;
PacketRows::PacketRows(PacketRows &&) noexcept = default;
PacketRows &PacketRows::operator=(const PacketRows &) = default;
PacketRows &PacketRows::operator=(PacketRows &&) noexcept = default;
PacketRows::~PacketRows() = default;

PacketRows::PacketRows(std::initializer_list<Row> rows)
{
    reserve(qsizetype(rows.size()));
    for (const Row &row : rows)
        append(row);
}

PacketRows::PacketRows(const QList<Row> &rows)
{
    reserve(rows.size());
    for (const Row &row : rows)
        append(row);
}

qsizetype PacketRows::size() const
{
    return d ? d->rowCount : 0;
}

qsizetype PacketRows::columnCount() const
{
    return d ? qsizetype(d->columns.size()) : 0;
}

QVariant PacketRows::value(qsizetype row, qsizetype column) const
{
    return d->columns[size_t(column)].value(row);
}

bool PacketRows::isNull(qsizetype row, qsizetype column) const
{
    return d->columns[size_t(column)].isNull(row);
}

const Row PacketRows::at(qsizetype row) const
{
    Q_ASSERT(row >= 0 && row < size());
    Row values;
    values.reserve(columnCount());
    for (const Column &column : d->columns)
        values.append(column.value(row));
    return values;
}

void PacketRows::appendNullRows(qsizetype count, qsizetype columns)
{
    if (!d)
        d = new Data;
    if (d->rowCount == 0 && d->columns.empty()) {
        d->columns.resize(size_t(columns));
        for (Column &column : d->columns) {
            column.words.reserve(size_t(d->reserved));
            column.nulls.reserve(size_t(d->reserved));
        }
    }
    if (qsizetype(d->columns.size()) != columns)
        throw DataError(QStringLiteral("Row %1 of the packet holds %2 values, the rows before it %3")
                            .arg(d->rowCount + 1)
                            .arg(columns)
                            .arg(d->columns.size()));
    for (Column &column : d->columns)
        column.appendNulls(count);
    d->rowCount += count;
}

void PacketRows::append(const Row &row)
{
    appendNullRows(1, row.size());
    const qsizetype at = d->rowCount - 1;
    for (qsizetype c = 0; c < row.size(); ++c) {
        if (row[c].isValid())
            d->columns[size_t(c)].set(at, row[c]);
    }
}

void PacketRows::append(const PacketRows &from, qsizetype row)
{
    appendNullRows(1, from.columnCount());
    const qsizetype at = d->rowCount - 1;
    for (qsizetype c = 0; c < from.columnCount(); ++c)
        d->columns[size_t(c)].copy(at, from.d->columns[size_t(c)], row);
}

void PacketRows::reserve(qsizetype rows)
{
    if (!d)
        d = new Data;
    d->reserved = rows;
    for (Column &column : d->columns) {
        if (column.kind != Kind::Variant) {
            column.words.reserve(size_t(rows));
            column.nulls.reserve(size_t(rows));
        }
    }
}

void PacketRows::clear()
{
    d.reset();
}

inline PacketRows::Column &PacketRows::writable(qsizetype row, qsizetype column)
{
    Q_ASSERT(row >= 0 && row < size() && column >= 0 && column < columnCount());
    return d->columns[size_t(column)];
}

void PacketRows::setValue(qsizetype row, qsizetype column, const QVariant &value)
{
    writable(row, column).set(row, value);
}

void PacketRows::setInt(qsizetype row, qsizetype column, int value)
{
    writable(row, column).setTyped(row, value);
}

void PacketRows::setLongLong(qsizetype row, qsizetype column, qlonglong value)
{
    writable(row, column).setTyped(row, value);
}

void PacketRows::setULongLong(qsizetype row, qsizetype column, qulonglong value)
{
    writable(row, column).setTyped(row, value);
}

void PacketRows::setDouble(qsizetype row, qsizetype column, double value)
{
    writable(row, column).setTyped(row, value);
}

void PacketRows::setDate(qsizetype row, qsizetype column, QDate value)
{
    writable(row, column).setTyped(row, value);
}

void PacketRows::setTime(qsizetype row, qsizetype column, QTime value)
{
    writable(row, column).setTyped(row, value);
}

void PacketRows::setLocalDateTime(qsizetype row, qsizetype column, QDate date, QTime time)
{
    Column &c = writable(row, column);
    if (!date.isValid() || !time.isValid() || !c.setSlot(row, Kind::DateTime, dateTimeSlot(date, time)))
        c.set(row, localDateTime(date, time));
}

void PacketRows::setText(qsizetype row, qsizetype column, QStringView text)
{
    Column &c = writable(row, column);
    if (!c.setText(row, text))
        c.set(row, text.toString());
}

void PacketRows::setUtf8Text(qsizetype row, qsizetype column, const char *data, qsizetype length)
{
    Column &c = writable(row, column);
    if (!c.setUtf8Text(row, data, length))
        c.set(row, QString::fromUtf8(data, length));
}

bool PacketRows::localDateTimeAt(qsizetype row, qsizetype column, QDate *date, QTime *time) const
{
    const Column &c = d->columns[size_t(column)];
    if (c.kind != Kind::DateTime || c.nulls[size_t(row)])
        return false;
    const quint64 slot = c.words[size_t(row)];
    *date = QDate::fromJulianDay(qint64(slot) >> kTimeBits);
    *time = QTime::fromMSecsSinceStartOfDay(int(slot & ((quint64(1) << kTimeBits) - 1)));
    return true;
}

bool PacketRows::columnHoldsOnly(qsizetype column, int typeId) const
{
    return column >= columnCount() || d->columns[size_t(column)].holdsOnly(typeId);
}

bool PacketRows::operator==(const PacketRows &other) const
{
    if (size() != other.size() || (size() > 0 && columnCount() != other.columnCount()))
        return false;
    for (qsizetype r = 0; r < size(); ++r) {
        for (qsizetype c = 0; c < columnCount(); ++c) {
            if (value(r, c) != other.value(r, c))
                return false;
        }
    }
    return true;
}

} // namespace vintrak::platform::dataset
