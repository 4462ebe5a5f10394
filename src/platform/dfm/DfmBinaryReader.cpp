#include "platform/dfm/DfmBinaryReader.h"

#include "platform/dfm/AnsiText.h"
#include "platform/dfm/DfmReader.h"
#include "platform/dfm/FormatError.h"

#include <QtEndian>

#include <bit>
#include <cmath>

namespace vintrak::platform::dfm {

namespace {

    const QByteArray kSignature("TPF0");
    constexpr int kMaxDepth = 200; // deeper nesting is no real form; it would only exhaust the stack

    // The value tags of the binary form. The numbers are the format's own.
    enum ValueTag : quint8 {
        kNull = 0,
        kList = 1,
        kInt8 = 2,
        kInt16 = 3,
        kInt32 = 4,
        kExtended = 5,
        kString = 6,
        kIdent = 7,
        kFalse = 8,
        kTrue = 9,
        kBinary = 10,
        kSet = 11,
        kLString = 12,
        kNil = 13,
        kCollection = 14,
        kSingle = 15,
        kCurrency = 16,
        kDate = 17,
        kWString = 18,
        kInt64 = 19,
        kUtf8String = 20,
        kDouble = 21,
    };

    // The flag byte in front of an object: 0xF0 | flags.
    constexpr quint8 kFlagMask = 0xF0;
    constexpr quint8 kFlagInherited = 1;
    constexpr quint8 kFlagChildPosition = 2;
    constexpr quint8 kFlagInline = 4;

    // An x87 80-bit float: 64-bit mantissa with an explicit integer bit, then sign and a
    // 15-bit exponent biased by 16383.
    double extendedToDouble(QByteArrayView bytes)
    {
        const quint64 mantissa = qFromLittleEndian<quint64>(bytes.data());
        const quint16 signAndExponent = qFromLittleEndian<quint16>(bytes.data() + 8);
        const bool negative = signAndExponent & 0x8000;
        const int exponent = signAndExponent & 0x7FFF;
        double value;
        if (exponent == 0x7FFF)
            value = (mantissa << 1) == 0 ? HUGE_VAL : std::nan("");
        else
            value = std::ldexp(static_cast<double>(mantissa), (exponent == 0 ? 1 : exponent) - 16383 - 63);
        return negative ? -value : value;
    }

} // namespace

DfmBinaryReader::DfmBinaryReader(const QByteArray &data, const DfmReadOptions &options)
    : m_data(data)
    , m_codePage(options.codePage)
    , m_end(data.size())
{
}

DfmObject DfmBinaryReader::read()
{
    if (QByteArrayView(m_data).startsWith(kResourceHeaderStart))
        skipResourceHeader();
    if (readBytes(kSignature.size()) != kSignature)
        failAt(m_pos - kSignature.size(), QStringLiteral("the binary form must start with TPF0"));
    return readObject(0);
}

// items -> {01 string-value properties} 00
std::vector<DfmStreamItem> DfmBinaryReader::readItemStream()
{
    std::vector<DfmStreamItem> items;
    while (readByte() != kNull) {
        if (m_data.at(m_pos - 1) != kList)
            failAt(m_pos - 1, QStringLiteral("an item must start with a list mark"));
        const qsizetype classOffset = m_pos;
        const DfmValue className = readValue(1);
        if (className.kind() != DfmValueKind::String)
            failAt(classOffset, QStringLiteral("an item must start with its class name"));
        items.push_back({ className.text(), readProperties(1) });
    }
    return items;
}

// resource header -> FF 0A 00, upper-case class name, 00, flags (2 bytes), size (4 bytes)
void DfmBinaryReader::skipResourceHeader()
{
    m_pos = kResourceHeaderStart.size();
    while (readByte() != 0) { }
    readBytes(2);
    const quint64 size = readUnsigned(4);
    if (size > quint64(m_end - m_pos))
        failAt(m_pos - 4,
            QStringLiteral("the resource header gives %1 bytes, the file holds %2")
                .arg(size)
                .arg(m_end - m_pos));
    m_end = m_pos + qsizetype(size);
}

// object -> [flags [position]] class name properties {object} 00
DfmObject DfmBinaryReader::readObject(int depth)
{
    checkDepth(depth);
    DfmObject object;
    if ((peekByte() & kFlagMask) == kFlagMask) {
        const quint8 flags = readByte() & ~kFlagMask;
        if (flags & kFlagInherited)
            object.kind = DfmObjectKind::Inherited;
        else if (flags & kFlagInline)
            object.kind = DfmObjectKind::Inline;
        if (flags & kFlagChildPosition)
            object.position = readInteger(readByte());
    }
    object.className = readName();
    object.name = readName();
    object.properties = readProperties(depth);
    while (peekByte() != kNull)
        object.children.push_back(readObject(depth + 1));
    readByte();
    return object;
}

// properties -> {name value} 00
std::vector<DfmProperty> DfmBinaryReader::readProperties(int depth)
{
    std::vector<DfmProperty> properties;
    for (;;) {
        const QString name = readName();
        if (name.isEmpty())
            return properties;
        properties.push_back({ name, readValue(depth + 1) });
    }
}

DfmValue DfmBinaryReader::readValue(int depth)
{
    return readValue(readByte(), depth);
}

DfmValue DfmBinaryReader::readValue(quint8 tag, int depth)
{
    checkDepth(depth);
    switch (tag) {
    case kInt8:
    case kInt16:
    case kInt32:
    case kInt64:
        return DfmValue::integer(readInteger(tag));
    case kExtended:
        return DfmValue::floating(extendedToDouble(readBytes(10)), DfmFloatType::Extended);
    case kSingle:
        return DfmValue::floating(std::bit_cast<float>(quint32(readUnsigned(4))), DfmFloatType::Single);
    case kCurrency:
        return DfmValue::floating(double(readSigned(8)) / 10000.0, DfmFloatType::Currency);
    case kDate:
        return DfmValue::floating(std::bit_cast<double>(readUnsigned(8)), DfmFloatType::Date);
    case kDouble:
        return DfmValue::floating(std::bit_cast<double>(readUnsigned(8)), DfmFloatType::Double);
    case kString:
        return DfmValue::string(readAnsi(readByte()), DfmStringType::Ansi);
    case kLString:
        return DfmValue::string(readAnsi(readUnsigned(4)), DfmStringType::Ansi);
    case kWString: {
        const QByteArray units = readBytes(qint64(readUnsigned(4)) * 2);
        QString text(units.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(units.constData() + 2 * i));
        return DfmValue::string(text, DfmStringType::Wide);
    }
    case kUtf8String:
        return DfmValue::string(QString::fromUtf8(readBytes(readUnsigned(4))), DfmStringType::Utf8);
    case kIdent:
        return DfmValue::identifier(readName());
    case kFalse:
        return DfmValue::boolean(false);
    case kTrue:
        return DfmValue::boolean(true);
    case kNil:
        return DfmValue::nil();
    case kNull:
        return DfmValue::null(); // only a property's value reaches here: lists stop at it
    case kBinary:
        return DfmValue::binary(readBytes(readUnsigned(4)));
    case kSet: {
        QStringList names;
        for (QString name = readName(); !name.isEmpty(); name = readName())
            names.append(name);
        return DfmValue::set(names);
    }
    case kList: {
        std::vector<DfmValue> items;
        while (peekByte() != kNull)
            items.push_back(readValue(depth + 1));
        readByte();
        return DfmValue::list(std::move(items));
    }
    case kCollection: {
        // item -> [integer order] 01 properties
        std::vector<DfmCollectionItem> items;
        while (peekByte() != kNull) {
            DfmCollectionItem item;
            const quint8 itemTag = readByte();
            if (itemTag != kList) {
                item.order = readInteger(itemTag);
                if (readByte() != kList)
                    failAt(m_pos - 1, QStringLiteral("a collection item must start with a list mark"));
            }
            item.properties = readProperties(depth + 1);
            items.push_back(std::move(item));
        }
        readByte();
        return DfmValue::collection(std::move(items));
    }
    default:
        failAt(m_pos - 1, QStringLiteral("unknown value tag %1").arg(tag));
    }
}

qint64 DfmBinaryReader::readInteger(quint8 tag)
{
    switch (tag) {
    case kInt8:
        return readSigned(1);
    case kInt16:
        return readSigned(2);
    case kInt32:
        return readSigned(4);
    case kInt64:
        return readSigned(8);
    default:
        failAt(m_pos - 1, QStringLiteral("expected an integer, found value tag %1").arg(tag));
    }
}

QString DfmBinaryReader::readAnsi(qint64 size)
{
    const qsizetype offset = m_pos;
    return decodeAnsi(m_codePage, readBytes(size), offset);
}

QByteArray DfmBinaryReader::readShortString()
{
    return readBytes(readByte());
}

// Class, component and property names; Unicode-era writers store them in UTF-8.
QString DfmBinaryReader::readName()
{
    return QString::fromUtf8(readShortString());
}

QByteArray DfmBinaryReader::readBytes(qint64 count)
{
    if (count < 0 || count > m_end - m_pos)
        fail(QStringLiteral("the data ends inside a value of %1 bytes").arg(count));
    const QByteArray bytes = m_data.mid(m_pos, count);
    m_pos += count;
    return bytes;
}

quint8 DfmBinaryReader::readByte()
{
    const quint8 byte = peekByte();
    ++m_pos;
    return byte;
}

quint8 DfmBinaryReader::peekByte() const
{
    if (m_pos >= m_end)
        fail(QStringLiteral("the data ends too early"));
    return static_cast<quint8>(m_data.at(m_pos));
}

qint64 DfmBinaryReader::readSigned(int size)
{
    const quint64 value = readUnsigned(size);
    const int unusedBits = 64 - 8 * size;
    return static_cast<qint64>(value << unusedBits) >> unusedBits; // sign-extend
}

quint64 DfmBinaryReader::readUnsigned(int size)
{
    const QByteArray bytes = readBytes(size);
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes.at(i));
    return value;
}

void DfmBinaryReader::checkDepth(int depth) const
{
    if (depth > kMaxDepth)
        fail(QStringLiteral("nesting deeper than %1 levels").arg(kMaxDepth));
}

void DfmBinaryReader::fail(const QString &message) const
{
    failAt(m_pos, message);
}

void DfmBinaryReader::failAt(qsizetype offset, const QString &message) const
{
    throw FormatError(message, offset);
}

} // namespace vintrak::platform::dfm
