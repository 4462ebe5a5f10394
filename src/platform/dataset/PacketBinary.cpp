/*
 * Parses a binary data packet into a DataPacket: an optional length prefix, a fixed header, field
 * descriptions with their properties, data-set properties, then the rows. readPacketBinary checks
 * for the marker and hands the bytes to a BinaryPacketReader, which walks them with a ByteReader,
 * a bounds-checked little-endian cursor. Every overrun or impossible value throws
 * PacketFormatError carrying the byte offset where it was found. The metadata is read twice, first
 * to find the LCID property and then again in the code page it names. Rows carry two flag bits per
 * field, and an unchanged field copies its value from the row it supersedes.
 */
#include "platform/dataset/PacketBinary.h"

#include "platform/dataset/Errors.h"
#include "platform/dataset/PacketCodePage.h"
#include "platform/ini/CodePage.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringDecoder>
#include <QTime>

#include <cmath>
#include <cstring>

namespace vintrak::platform::dataset {

namespace {

    // The marker is compared at offset 0 or, after a 4-byte length, at offset 4; nothing else
    // identifies a binary packet.
    constexpr char kMagic[4] = { char(0x96), char(0x19), char(0xE0), char(0xBD) };
    // The header after the marker is version 4, header size 4, columns 2, records 4, flags 4 and
    // data offset 2 bytes, which with the marker's 4 makes these 24.
    constexpr int kHeaderSize = 24;
    constexpr qint64 kMsecsPerDay = 86400000;
    // Bounds a BCD field to 2 + 64 / 2 = 34 bytes in kindOf, two digits to a byte after the two
    // leading bytes.
    constexpr int kMaxBcdDigits = 64;

    // Field and property type words.
    enum BinaryType : quint16 {
        kInt = 1,
        kUInt = 2,
        kBool = 3,
        kFloat = 4,
        kBcd = 5,
        kDate = 6,
        kTime = 7,
        kTimeStamp = 8,
        kString = 9,
        kUnicode = 10,
        kBytes = 11,
        kAdt = 12,
        kArray = 13,
        kNested = 14,
        kReference = 15,
        kSqlTimeStamp = 17,
        kBcdFmt = 18,
    };
    // A type word is a base type in its low 6 bits plus flags; for example 0x49 is kString with
    // kVariableLength, whose size then gives the width of the length prefix rather than of the
    // value.
    constexpr quint16 kBaseMask = 0x3F;
    constexpr quint16 kVariableLength = 0x40;
    constexpr quint16 kArrayOf = 0x80;

    // Field attributes.
    constexpr quint16 kHidden = 1, kReadOnly = 2, kRequired = 4, kLink = 8;

    // Two bits per field in a row.
    constexpr int kNullBit = 1, kUnchangedBit = 2;

    // Reads forward through a borrowed byte array; the array must outlive the reader, since only a
    // reference is kept.
    class ByteReader {
    public:
        ByteReader(const QByteArray &bytes, qsizetype start, ini::CodePage codePage)
            : m_bytes(bytes)
            , m_pos(start)
            , m_codePage(std::move(codePage))
        {
        }

        qsizetype pos() const { return m_pos; }
        void seek(qsizetype pos) { m_pos = pos; }
        void setCodePage(ini::CodePage codePage) { m_codePage = std::move(codePage); }

        // The offset reported is the cursor's current position, so a failure after a read points
        // just past the bytes read.
        [[noreturn]] void fail(const QString &message) const { throw PacketFormatError(message, m_pos); }

        const char *take(qsizetype n, const char *what)
        {
            // Comparing n with the bytes left, instead of adding n to m_pos, cannot overflow; a
            // negative n is refused too.
            if (n < 0 || n > m_bytes.size() - m_pos)
                fail(QStringLiteral("The packet ends inside %1").arg(QLatin1String(what)));
            const char *p = m_bytes.constData() + m_pos;
            m_pos += n;
            return p;
        }

        // Little-endian: the last byte is shifted in first, so the bytes 0x34 0x12 give 0x1234.
        quint64 unsignedValue(int size, const char *what)
        {
            const char *p = take(size, what);
            quint64 n = 0;
            for (int i = size - 1; i >= 0; --i)
                n = (n << 8) | uchar(p[i]);
            return n;
        }
        quint8 u8(const char *what) { return quint8(unsignedValue(1, what)); }
        quint16 u16(const char *what) { return quint16(unsignedValue(2, what)); }
        quint32 u32(const char *what) { return quint32(unsignedValue(4, what)); }
        // The unsigned word is reinterpreted as two's complement, so FF FF FF FF reads as -1.
        qint32 i32(const char *what) { return qint32(u32(what)); }
        double f64(const char *what)
        {
            const quint64 bits = unsignedValue(8, what);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        // A one-byte length then that many bytes of code-page text, so names are at most 255
        // bytes.
        QString shortName(const char *what)
        {
            const quint8 length = u8(what);
            return textOf(QByteArrayView(take(length, what), length));
        }
        // Bytes of the packet as code-page text; a string ends at its first NUL. A byte
        // that is no text is refused at its own offset.
        QString textOf(QByteArrayView taken, bool nulEnded = false) const
        {
            // The absolute offset of the view lets a decoding error be reported at the byte that
            // failed rather than at the cursor.
            const qsizetype at = taken.data() - m_bytes.constData();
            const qsizetype end = nulEnded ? taken.indexOf('\0') : -1;
            try {
                return m_codePage.decode(end < 0 ? taken : taken.first(end));
            } catch (const ini::CodePageError &error) {
                throw PacketFormatError(error.message(), at + error.offset());
            }
        }
        // A value of a variable-length type: a length prefix of prefixSize bytes, then the bytes.
        QByteArrayView variable(int prefixSize, const char *what)
        {
            if (prefixSize != 1 && prefixSize != 2 && prefixSize != 4)
                fail(QStringLiteral("A length prefix of %1 bytes is not supported").arg(prefixSize));
            const quint64 length = unsignedValue(prefixSize, what);
            // The claim is checked against the whole packet before it is narrowed to qsizetype, so
            // a huge 4-byte length cannot wrap; take then checks it against the bytes that remain.
            if (length > quint64(m_bytes.size()))
                fail(QStringLiteral("A value claims %1 bytes").arg(length));
            return QByteArrayView(take(qsizetype(length), what), qsizetype(length));
        }

    private:
        const QByteArray &m_bytes;
        qsizetype m_pos;
        ini::CodePage m_codePage;
    };

    // UTF-16 little-endian, with no byte-order mark expected.
    QString fromUtf16(QByteArrayView bytes)
    {
        return QStringDecoder(QStringConverter::Utf16LE)(bytes);
    }

    // The size and type words as the packet gives them, kept beside each FieldDef because values
    // are read by the packet's own layout.
    struct BinaryField {
        quint16 size = 0;
        quint16 type = 0;
    };

    // Reads one packet: read() builds m_packet from the start and moves it out.
    class BinaryPacketReader {
    public:
        explicit BinaryPacketReader(const QByteArray &bytes)
            : m_bytes(bytes)
            , m_in(bytes, 0, ini::CodePage::cp874())
        {
        }

        DataPacket read()
        {
            // packet -> [length] header field* datasetProperties row*
            const qsizetype start = std::memcmp(m_bytes.constData(), kMagic, 4) == 0 ? 0 : 4;
            if (start == 4)
                readFormLength();
            m_in.seek(start);
            // The marker was already matched, so it is only skipped here.
            m_in.take(4, "the header");
            const qint32 version = m_in.i32("the header");
            if (version < 1 || version > 3)
                m_in.fail(QStringLiteral("Binary packet version %1 is not supported").arg(version));
            if (m_in.i32("the header") != kHeaderSize)
                m_in.fail(QStringLiteral("The header size is not %1").arg(kHeaderSize));
            const quint16 columns = m_in.u16("the header");
            const qint32 records = m_in.i32("the header");
            if (records < 0)
                m_in.fail(QStringLiteral("A negative record count"));
            m_in.i32("the header"); // flags
            // The data offset counts from the marker, so a length prefix moves it by 4.
            const qsizetype dataOffset = start + m_in.u16("the header");
            // The names and strings are in the code page that the LCID, which follows them,
            // names: a first reading in Latin-1, which holds every byte, finds it.
            const qsizetype fieldsAt = m_in.pos();
            // The first pass only needs the LCID property; Latin-1 maps every byte to a character,
            // so no name can fail to decode before the code page is known.
            m_in.setCodePage(ini::CodePage("ISO-8859-1"));
            readMetadata(columns);
            const qsizetype lcid = indexOfParam(u"LCID");
            m_in.setCodePage(packetCodePage(lcid < 0 ? QString() : m_packet.params[lcid].value));
            // Everything the first pass collected is dropped, because its names and strings were
            // decoded in the wrong code page; m_supersededBy must be cleared too or the second
            // CHANGE_LOG would add to it.
            m_packet = {};
            m_binaryFields.clear();
            m_supersededBy.clear();
            m_in.seek(fieldsAt);
            readMetadata(columns);
            // The descriptions may end before the data offset, and the reader skips any gap, but
            // they may not overlap the rows.
            if (m_in.pos() > dataOffset)
                m_in.fail(QStringLiteral("The field descriptions run past the start of the data"));
            m_in.seek(dataOffset);
            bool anyState = false;
            for (qint32 r = 0; r < records; ++r)
                anyState = readRow() || anyState;
            // An empty rowStates therefore means that every row had status 0.
            if (!anyState)
                m_packet.rowStates.clear();
            return std::move(m_packet);
        }

    private:
        // Fields must be read before the data-set properties because they come first in the
        // packet.
        void readMetadata(int columns)
        {
            for (int i = 0; i < columns; ++i)
                readField();
            readDatasetProperties();
        }

        qsizetype indexOfParam(QStringView name) const
        {
            for (qsizetype i = 0; i < m_packet.params.size(); ++i) {
                if (m_packet.params[i].name == name)
                    return i;
            }
            return -1;
        }

        // Called with the cursor at 0, so the u32 it reads is the length prefix; the length counts
        // the bytes after itself.
        void readFormLength()
        {
            if (m_bytes.size() < 8 || std::memcmp(m_bytes.constData() + 4, kMagic, 4) != 0)
                m_in.fail(QStringLiteral("This is not a binary data packet"));
            const quint32 length = m_in.u32("the length");
            if (length > quint64(m_bytes.size() - 4))
                m_in.fail(QStringLiteral("The packet is shorter than its length says"));
        }

        // property -> shortName size type data
        QVariant readProperty(QString *name)
        {
            *name = m_in.shortName("a property name");
            const quint16 size = m_in.u16("a property");
            const quint16 type = m_in.u16("a property");
            // An array property gives an element count, then each element in the same size and
            // base type.
            if (type & kArrayOf) {
                const quint32 count = m_in.u32("a property");
                // Bounds the loop by the packet size, since each element reads at least its prefix
                // or fixed bytes and take stops at the end.
                if (count > quint64(m_bytes.size()))
                    m_in.fail(
                        QStringLiteral("Property %1 claims %2 elements").arg(*name, QString::number(count)));
                QVariantList values;
                for (quint32 i = 0; i < count; ++i)
                    values.append(scalarProperty(*name, type & ~kArrayOf, size));
                return values;
            }
            return scalarProperty(*name, type, size);
        }

        QVariant scalarProperty(const QString &name, quint16 type, quint16 size)
        {
            const quint16 base = type & kBaseMask;
            // A variable-length property reads a length prefix of `size` bytes; a fixed one is
            // exactly `size` bytes.
            const QByteArrayView data = (type & kVariableLength)
                ? m_in.variable(size, "a property")
                : QByteArrayView(m_in.take(size, "a property"), size);
            switch (base) {
            case kInt:
            case kUInt:
            case kBool: {
                // Up to eight bytes, little-endian like the rest of the packet.
                if (data.size() > 8)
                    m_in.fail(QStringLiteral("Property %1 is a %2-byte number")
                                  .arg(name, QString::number(data.size())));
                quint64 n = 0;
                for (qsizetype i = data.size() - 1; i >= 0; --i)
                    n = (n << 8) | uchar(data[i]);
                if (base == kBool)
                    return QVariant(n != 0);
                // Sign-extends a signed value narrower than 8 bytes: two bytes FE FF give n =
                // 65534, whose top bit is set, so 65534 - 65536 = -2. An 8-byte value becomes
                // negative through the cast alone, and an empty one is 0.
                if (base == kInt && !data.isEmpty() && data.size() < 8 && (n >> (data.size() * 8 - 1)))
                    return QVariant(qlonglong(n) - (qlonglong(1) << (data.size() * 8)));
                return QVariant(qlonglong(n));
            }
            case kString:
                return QVariant(m_in.textOf(data, true));
            case kUnicode:
                return QVariant(fromUtf16(data));
            default:
                // Any other base type keeps its raw bytes.
                return QVariant(data.toByteArray());
            }
        }

        // The text kept in params: Booleans as TRUE or FALSE, arrays as their elements joined by
        // single spaces.
        static QString propertyText(const QVariant &value)
        {
            if (value.metaType().id() == QMetaType::Bool)
                return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            if (value.metaType().id() == QMetaType::QVariantList) {
                QStringList parts;
                for (const QVariant &v : value.toList())
                    parts << v.toString();
                return parts.join(u' ');
            }
            return value.toString();
        }

        // field -> shortName size type attributes propertyCount property*
        void readField()
        {
            // Errors about this field are reported at the start of its name, not where the reader
            // stopped.
            const qsizetype at = m_in.pos();
            FieldDef field;
            field.name = m_in.shortName("a field name");
            BinaryField binary;
            binary.size = m_in.u16("a field");
            binary.type = m_in.u16("a field");
            const quint16 attributes = m_in.u16("a field");
            const quint16 propertyCount = m_in.u16("a field");
            field.hidden = attributes & kHidden;
            field.readOnly = attributes & kReadOnly;
            field.required = attributes & kRequired;
            field.linkField = attributes & kLink;
            QString subtype;
            for (int i = 0; i < propertyCount; ++i) {
                QString name;
                const QVariant value = readProperty(&name);
                // Only these properties shape the field; any other field property is read and
                // ignored.
                if (name == u"WIDTH")
                    field.size = value.toInt();
                else if (name == u"DECIMALS")
                    field.decimals = value.toInt();
                else if (name == u"SUBTYPE")
                    subtype = value.toString();
                else if (name == u"ORIGIN") {
                    const QString origin = value.toString();
                    // ORIGIN splits at its last dot: "orders.id" gives table orders and column id.
                    // With no dot, lastIndexOf gives -1 and the whole text is the column; a
                    // leading dot leaves the table empty.
                    const qsizetype dot = origin.lastIndexOf(u'.');
                    field.originTable = dot > 0 ? origin.left(dot) : QString();
                    field.originColumn = origin.mid(dot + 1);
                } else if (name == u"PROVFLAGS")
                    field.key = (value.toLongLong() & 4) != 0;
            }
            field.kind = kindOf(binary, subtype, field.name, at);
            // A memo's SUBTYPE only chose its kind, so it is not kept.
            field.subtype
                = (field.kind == FieldKind::Memo || field.kind == FieldKind::WideMemo) ? QString() : subtype;
            // Without a WIDTH, a fixed-length string takes its width from its byte size, halved
            // for wide strings; a 40-byte wide string is 20 characters.
            if (field.size == 0 && (field.kind == FieldKind::String || field.kind == FieldKind::WideString)
                && !(binary.type & kVariableLength))
                field.size = field.kind == FieldKind::WideString ? binary.size / 2 : binary.size;
            // Without a WIDTH, a BCD field's size is its digit capacity: 10 bytes hold 2 * (10 -
            // 2) = 16 digits.
            if (field.size == 0 && (field.kind == FieldKind::Fixed || field.kind == FieldKind::FixedFmt))
                field.size = 2 * (binary.size - 2);
            // Names are unique; a repeated one is refused at the second field's offset.
            if (indexOfField(m_packet.fields, field.name) >= 0)
                throw PacketFormatError(QStringLiteral("Field \"%1\" is defined twice").arg(field.name), at);
            m_packet.fields.append(field);
            // m_binaryFields stays parallel to m_packet.fields, so index f in a row reads with
            // both.
            m_binaryFields.append(binary);
        }

        // Chooses the kind from the base type and byte size and throws for any pairing the reader
        // cannot decode, so readValue never meets an unexpected size.
        static FieldKind kindOf(
            const BinaryField &binary, const QString &subtype, const QString &name, qsizetype at)
        {
            // Declared to return FieldKind only so the branches below can return it; it always
            // throws.
            const auto bad = [&](const QString &what) -> FieldKind {
                throw PacketFormatError(QStringLiteral("Field \"%1\": %2").arg(name, what), at);
            };
            if (binary.type & kArrayOf)
                return bad(QStringLiteral("array fields are not supported"));
            const quint16 size = binary.size;
            switch (binary.type & kBaseMask) {
            case kInt:
                switch (size) {
                case 1:
                    return FieldKind::Int8;
                case 2:
                    return FieldKind::Int16;
                case 4:
                    return FieldKind::Int32;
                case 8:
                    return FieldKind::Int64;
                }
                return bad(QStringLiteral("a %1-byte integer").arg(size));
            case kUInt:
                switch (size) {
                case 1:
                    return FieldKind::UInt8;
                case 2:
                    return FieldKind::UInt16;
                case 4:
                    return FieldKind::UInt32;
                case 8:
                    return FieldKind::UInt64;
                }
                return bad(QStringLiteral("a %1-byte unsigned integer").arg(size));
            case kBool:
                if (size == 1 || size == 2 || size == 4)
                    return FieldKind::Boolean;
                return bad(QStringLiteral("a %1-byte Boolean").arg(size));
            case kFloat:
                if (size == 8)
                    return FieldKind::Float64;
                if (size == 4)
                    return FieldKind::Float32;
                return bad(QStringLiteral("a %1-byte number").arg(size));
            case kBcd:
            case kBcdFmt:
                if (size < 2 || size > 2 + kMaxBcdDigits / 2)
                    return bad(QStringLiteral("a %1-byte BCD number").arg(size));
                return (binary.type & kBaseMask) == kBcd ? FieldKind::Fixed : FieldKind::FixedFmt;
            case kDate:
                return size == 4 ? FieldKind::Date : bad(QStringLiteral("a date is not 4 bytes"));
            case kTime:
                return size == 4 ? FieldKind::Time : bad(QStringLiteral("a time is not 4 bytes"));
            case kTimeStamp:
                return size == 8 ? FieldKind::DateTime : bad(QStringLiteral("a time stamp is not 8 bytes"));
            case kSqlTimeStamp:
                return size == 16 ? FieldKind::SqlTimeStamp
                                  : bad(QStringLiteral("an SQL time stamp is not 16 bytes"));
            case kString:
                return FieldKind::String;
            case kUnicode:
                return FieldKind::WideString;
            // Bytes are a blob unless SUBTYPE, compared without case, makes them text or wide
            // text.
            case kBytes:
                if (subtype.compare(u"Text", Qt::CaseInsensitive) == 0)
                    return FieldKind::Memo;
                if (subtype.compare(u"WideText", Qt::CaseInsensitive) == 0)
                    return FieldKind::WideMemo;
                return FieldKind::Blob;
            case kAdt:
            case kArray:
            case kNested:
            case kReference:
                return bad(QStringLiteral("ADT, array, nested and reference fields are not supported"));
            }
            return bad(QStringLiteral("the unknown field type %1").arg(binary.type));
        }

        // datasetProperties -> count property*
        void readDatasetProperties()
        {
            const quint16 count = m_in.u16("the data set properties");
            for (int i = 0; i < count; ++i) {
                const qsizetype at = m_in.pos();
                QString name;
                const QVariant value = readProperty(&name);
                if (name == u"CHANGE_LOG") {
                    const QVariantList numbers = value.toList();
                    // The list must split into whole triples; each becomes one ChangeLogEntry.
                    if (numbers.size() % 3 != 0)
                        throw PacketFormatError(QStringLiteral("CHANGE_LOG does not hold triples"), at);
                    for (qsizetype n = 0; n < numbers.size(); n += 3)
                        m_packet.changeLog.append(
                            { numbers[n].toInt(), numbers[n + 1].toInt(), numbers[n + 2].toInt() });
                    // Every entry is indexed by its row; for a row listed twice the later entry
                    // wins.
                    for (const ChangeLogEntry &e : std::as_const(m_packet.changeLog))
                        m_supersededBy.insert(e.row, e.superseded);
                } else if (name == u"DATASET_DELTA") {
                    // DATASET_DELTA counts as set when the value is the number 1 or converts to
                    // true.
                    m_packet.isDelta = value.toLongLong() == 1 || value.toBool();
                } else {
                    // Every other property, LCID included, is kept as text in params, in packet
                    // order.
                    m_packet.params.append({ name, propertyText(value) });
                }
            }
        }

        // row -> status bits value*
        bool readRow()
        {
            const int fieldCount = int(m_packet.fields.size());
            const qsizetype rowAt = m_in.pos();
            const quint8 status = m_in.u8("a row");
            // Two bits per field rounded up to whole bytes: five fields need ten bits, so two
            // bytes.
            const char *bits = m_in.take((2 * fieldCount + 7) / 8, "a row's null flags");
            // Worked out before any value is read, so a bad reference is reported at the row's
            // start.
            const int superseded = supersededRow(int(m_packet.rows.size()), status, rowAt);
            Row row(fieldCount);
            for (int f = 0; f < fieldCount; ++f) {
                // Field f's bits sit at bit 2f, lowest first: field 5 is byte 1, shift 2.
                const int flags = (uchar(bits[(2 * f) / 8]) >> ((2 * f) % 8)) & 3;
                // A null field is left as the Row was constructed and reads nothing from the
                // packet.
                if (flags & kNullBit)
                    continue;
                if (flags & kUnchangedBit) {
                    // A row that supersedes nothing (an insert) never had the field set.
                    if (superseded >= 0)
                        row[f] = m_packet.rows[superseded][f];
                    continue;
                }
                // Only a field with neither bit set has a value in the packet, read in field
                // order.
                row[f] = readValue(m_packet.fields[f], m_binaryFields[f]);
            }
            m_packet.rows.append(std::move(row));
            m_packet.rowStates.append(status);
            // Tells read() whether any row carries a state worth keeping.
            return status != 0;
        }

        // The 0-based row whose values this row's unchanged fields take, -1 for none:
        // the change log's entry for the row, else (a delta) the original row just
        // before a modified one.
        int supersededRow(int row, quint8 status, qsizetype at) const
        {
            // value() gives 0 for a row the change log does not name, and 0 is not a row number,
            // so the delta rule may then apply.
            int superseded = m_supersededBy.value(row + 1);
            // Since row is 0-based, the value row is the 1-based number of the row just before: a
            // modified row at index 3 after an original at index 2 gets 3, returned below as index
            // 2.
            if (superseded <= 0 && (status & RowState::Modified) && row > 0
                && m_packet.rowStates[row - 1] == RowState::Original)
                superseded = row;
            // A row may only take values from a row already read; row 3 (1-based) naming row 5 is
            // refused.
            if (superseded > row)
                throw PacketFormatError(QStringLiteral("Row %1 supersedes row %2, which comes after it")
                                            .arg(row + 1)
                                            .arg(superseded),
                    at);
            return superseded > 0 ? superseded - 1 : -1;
        }

        QVariant readValue(const FieldDef &field, const BinaryField &binary)
        {
            const bool variable = binary.type & kVariableLength;
            // A lambda, so only the kinds that use it read a length or fixed payload; the numeric
            // kinds read their own widths.
            const auto payload = [&]() {
                return variable ? m_in.variable(binary.size, "a value")
                                : QByteArrayView(m_in.take(binary.size, "a value"), binary.size);
            };
            switch (field.kind) {
            case FieldKind::Int8:
                return QVariant(int(qint8(m_in.u8("a value"))));
            case FieldKind::Int16:
                return QVariant(int(qint16(m_in.u16("a value"))));
            case FieldKind::Int32:
                return QVariant(int(m_in.i32("a value")));
            case FieldKind::Int64:
                // Read as unsigned and cast, so an 8-byte value with its top bit set becomes
                // negative.
                return QVariant(qlonglong(m_in.unsignedValue(8, "a value")));
            case FieldKind::UInt8:
                return QVariant(int(m_in.u8("a value")));
            case FieldKind::UInt16:
                return QVariant(int(m_in.u16("a value")));
            case FieldKind::UInt32:
                // An unsigned 32-bit value can exceed int, so it widens to qlonglong; the 8- and
                // 16-bit ones fit in int.
                return QVariant(qlonglong(m_in.u32("a value")));
            case FieldKind::UInt64:
                return QVariant(qulonglong(m_in.unsignedValue(8, "a value")));
            case FieldKind::Boolean:
                // The width is the field's 1, 2 or 4 bytes, as kindOf allowed; any nonzero value
                // is true.
                return QVariant(m_in.unsignedValue(binary.size, "a value") != 0);
            case FieldKind::Float32: {
                const quint32 bits = m_in.u32("a value");
                float f;
                std::memcpy(&f, &bits, sizeof f);
                return checkedNumber(double(f));
            }
            case FieldKind::Float64:
                return checkedNumber(m_in.f64("a value"));
            case FieldKind::Date:
                return QVariant(dayNumberToDate(m_in.i32("a value")));
            case FieldKind::Time:
                return QVariant(msecsToTime(m_in.i32("a value")));
            case FieldKind::DateTime:
                // A time stamp is a double count of milliseconds from the start of day 1 in the
                // numbering of dayNumberToDate.
                return QVariant(msecsToDateTime(m_in.f64("a value")));
            case FieldKind::SqlTimeStamp:
                return QVariant(sqlTimeStamp(field));
            case FieldKind::String:
                return QVariant(m_in.textOf(payload(), true));
            case FieldKind::WideString: {
                QString text = fromUtf16(payload());
                // A wide string ends at its first NUL character, as a code-page string ends at its
                // first NUL byte.
                if (const qsizetype end = text.indexOf(QChar(0)); end >= 0)
                    text.truncate(end);
                return QVariant(text);
            }
            case FieldKind::Memo:
                return QVariant(m_in.textOf(payload()));
            case FieldKind::WideMemo: {
                const QByteArrayView bytes = payload();
                // Wide memo text must be whole UTF-16 units; a wide string is not checked this
                // way.
                if (bytes.size() % 2 != 0)
                    m_in.fail(
                        QStringLiteral("Wide text of field \"%1\" has an odd byte count").arg(field.name));
                return QVariant(fromUtf16(bytes));
            }
            case FieldKind::Blob:
                return QVariant(payload().toByteArray());
            case FieldKind::Fixed:
            case FieldKind::FixedFmt:
                return bcd(field, binary.size);
            }
            return {};
        }

        // BCD -> precision, sign and places (0x80 negative, low 6 bits the digits after
        // the point), then `precision` digits, two to a byte, the first in the high nibble.
        QVariant bcd(const FieldDef &field, int size)
        {
            // Errors name the value's first byte.
            const qsizetype at = m_in.pos();
            const char *p = m_in.take(size, "a value");
            const int precision = uchar(p[0]);
            const int places = uchar(p[1]) & 0x3F;
            const auto bad = [&](const QString &what) {
                throw PacketFormatError(
                    QStringLiteral("BCD value of field \"%1\": %2").arg(field.name, what), at);
            };
            // The digits must fit in the bytes after the two leading ones, and the places in the
            // digits.
            if (precision > 2 * (size - 2))
                bad(QStringLiteral("%1 digits in %2 bytes").arg(precision).arg(size));
            if (places > precision)
                bad(QStringLiteral("%1 of %2 digits after the point").arg(places).arg(precision));
            QByteArray text;
            text.reserve(precision + 2);
            if (uchar(p[1]) & 0x80)
                text.append('-');
            // The leading 0 keeps the text a number when the point comes first: precision 4 with 4
            // places gives "0.1234".
            text.append('0');
            for (int i = 0; i < precision; ++i) {
                const int digit = (uchar(p[2 + i / 2]) >> (i % 2 == 0 ? 4 : 0)) & 0x0F;
                if (digit > 9)
                    bad(QStringLiteral("the nibble %1 is no digit").arg(digit));
                // The point goes before the first digit after it: precision 4, places 2 and digit
                // bytes 12 34 give "012.34", and 0x82 in the second byte makes it "-012.34". With
                // 0 places no point is written.
                if (i == precision - places)
                    text.append('.');
                text.append(char('0' + digit));
            }
            const double value = text.toDouble();
            // A negative sign on all-zero digits would give -0.0; it is turned into 0.0.
            return QVariant(value == 0 ? 0.0 : value); // no negative zero
        }

        // SQL time stamp -> year (signed), month, day, hour, minute, second (16 bits each),
        // milliseconds (32 bits).
        QDateTime sqlTimeStamp(const FieldDef &field)
        {
            const qsizetype at = m_in.pos();
            const int year = qint16(m_in.u16("a value"));
            int parts[5];
            for (int &part : parts)
                part = m_in.u16("a value");
            const quint32 msecs = m_in.u32("a value");
            const QDate date(year, parts[0], parts[1]);
            // A millisecond count of 1000 or more is passed as -1, which makes the time invalid
            // and the value refused below, together with an impossible month, day or hour.
            const QTime time(parts[2], parts[3], parts[4], msecs < 1000 ? int(msecs) : -1);
            if (!date.isValid() || !time.isValid())
                throw PacketFormatError(
                    QStringLiteral("Field \"%1\" holds a time stamp that is no date and time")
                        .arg(field.name),
                    at);
            return localDateTime(date, time);
        }

        QVariant checkedNumber(double d)
        {
            // NaN and infinities are refused, so every float or double value is finite.
            if (!std::isfinite(d))
                m_in.fail(QStringLiteral("A number that is not finite"));
            return QVariant(d);
        }

        // Day numbers count 0001-01-01 as day 1 (so 1899-12-30 is day 693594).
        QDate dayNumberToDate(qint64 day)
        {
            // The check runs before QDate's arithmetic; day 1 is 0001-01-01 and each later number
            // adds one day.
            if (day < 1 || day > 3652059)
                m_in.fail(QStringLiteral("Day number %1 is not a date").arg(day));
            return QDate(1, 1, 1).addDays(day - 1);
        }

        QTime msecsToTime(qint64 msecs)
        {
            // A time of day is 0 up to but not including 86400000 milliseconds.
            if (msecs < 0 || msecs >= kMsecsPerDay)
                m_in.fail(QStringLiteral("%1 milliseconds is not a time of day").arg(msecs));
            return QTime::fromMSecsSinceStartOfDay(int(msecs));
        }

        QDateTime msecsToDateTime(double msecs)
        {
            // Checked as a double before rounding, so llround never sees a value beyond the date
            // range.
            if (!std::isfinite(msecs) || msecs < 0 || msecs > 3652060.0 * kMsecsPerDay)
                m_in.fail(QStringLiteral("%1 milliseconds is not a time stamp").arg(msecs));
            const qint64 total = std::llround(msecs);
            // Whole days and the remainder are split after rounding: 90000000 ms is day 1 and
            // 3600000 ms, 0001-01-01 01:00. Anything under one day falls on day 0, which
            // dayNumberToDate refuses.
            return localDateTime(dayNumberToDate(total / kMsecsPerDay), msecsToTime(total % kMsecsPerDay));
        }

        const QByteArray &m_bytes;
        ByteReader m_in;
        DataPacket m_packet;
        // The size and type words of each field, index for index with m_packet.fields.
        QList<BinaryField> m_binaryFields;
        QHash<int, int> m_supersededBy; // 1-based change row -> the row it supersedes
    };

} // namespace

// True when the marker is at the start or just after a 4-byte length; only the marker is checked,
// not the length or header.
bool looksLikeBinaryPacket(const QByteArray &bytes)
{
    return (bytes.size() >= 4 && std::memcmp(bytes.constData(), kMagic, 4) == 0)
        || (bytes.size() >= 8 && std::memcmp(bytes.constData() + 4, kMagic, 4) == 0);
}

// The marker is checked here so that a byte array of any other kind is refused at offset 0 before
// the header is parsed.
DataPacket readPacketBinary(const QByteArray &bytes)
{
    if (!looksLikeBinaryPacket(bytes))
        throw PacketFormatError(QStringLiteral("This is not a binary data packet"), 0);
    return BinaryPacketReader(bytes).read();
}

} // namespace vintrak::platform::dataset
