/*
 * Turns a DfmObject tree into the binary stream: "TPF0", then the root object. Each object is
 * written as its class name, its name, name/value pairs for its properties, a zero byte, its
 * children in the same form, and another zero byte. Every value is a one-byte tag followed by a
 * little-endian payload; lists and sets end with a zero byte. Collections, and objects that are
 * not plain or carry a position, throw invalid_argument, leaving the bytes written so far in out.
 */
#pragma once

#include "platform/dfm/DfmObject.h"

#include <QtEndian>

#include <cstring>
#include <stdexcept>

// Writes an object tree in the binary stream form ("TPF0"), so a layout written by hand in the
// text form is also read in the other form. Texts go as UTF-16 ('WString'), which every reader
// of the binary form takes whatever its code page; floats as doubles.
namespace vintrak::test {

namespace detail {

    // Names carry a single length byte, so their UTF-8 must fit in 255 bytes. For example,
    // "Caption" is written as 7 followed by its 7 bytes.
    inline void putName(QByteArray &out, const QString &name)
    {
        const QByteArray bytes = name.toUtf8();
        if (bytes.size() > 255)
            throw std::invalid_argument("name too long for the binary form");
        out.append(char(bytes.size())).append(bytes);
    }

    // Writes the low byte first on any host, so quint32 5 becomes 05 00 00 00.
    template <typename T> void putLittle(QByteArray &out, T value)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        out.append(bytes, sizeof(T));
    }

    inline void putValue(QByteArray &out, const platform::dfm::DfmValue &value)
    {
        using platform::dfm::DfmValueKind;
        switch (value.kind()) {
        // Every integer takes the 8-byte form, whatever its size.
        case DfmValueKind::Integer:
            out.append(char(19)); // Int64
            putLittle<qint64>(out, value.toInteger());
            return;
        case DfmValueKind::Float: {
            out.append(char(21)); // Double
            // Copies the double's bytes into an integer so they pass through putLittle with the
            // same byte order as the other numbers.
            quint64 bits = 0;
            const double number = value.toFloat();
            std::memcpy(&bits, &number, sizeof bits);
            putLittle<quint64>(out, bits);
            return;
        }
        case DfmValueKind::String: {
            out.append(char(18)); // WString
            const QString text = value.text();
            // The count is in UTF-16 units, not characters: é is 1 unit, while a character outside
            // the basic plane takes 2 and is written as its surrogate pair.
            putLittle<quint32>(out, quint32(text.size()));
            for (QChar unit : text)
                putLittle<quint16>(out, unit.unicode());
            return;
        }
        case DfmValueKind::Identifier:
            out.append(char(7));
            putName(out, value.text());
            return;
        case DfmValueKind::Boolean:
            // The tag alone carries the value: 9 for true, 8 for false, with no payload.
            out.append(char(value.toBool() ? 9 : 8));
            return;
        case DfmValueKind::Nil:
            out.append(char(13));
            return;
        case DfmValueKind::Null:
            out.append(char(0));
            return;
        case DfmValueKind::Set:
            // An empty set is just the bytes 11 and 0.
            out.append(char(11));
            for (const QString &name : value.setNames())
                putName(out, name);
            out.append(char(0));
            return;
        case DfmValueKind::List:
            // Items are written recursively with their own tags, so lists may nest.
            out.append(char(1));
            for (const platform::dfm::DfmValue &item : value.listItems())
                putValue(out, item);
            out.append(char(0));
            return;
        case DfmValueKind::Binary: {
            out.append(char(10));
            const QByteArray data = value.binaryData();
            putLittle<quint32>(out, quint32(data.size()));
            out.append(data);
            return;
        }
        // The break leads to the throw below.
        case DfmValueKind::Collection:
            break;
        }
        throw std::invalid_argument("a collection has no binary form here");
    }

    inline void putObject(QByteArray &out, const platform::dfm::DfmObject &object)
    {
        if (object.kind != platform::dfm::DfmObjectKind::Object || object.position)
            throw std::invalid_argument("only plain objects have a binary form here");
        putName(out, object.className);
        putName(out, object.name);
        for (const platform::dfm::DfmProperty &property : object.properties) {
            putName(out, property.name);
            putValue(out, property.value);
        }
        // The first zero byte ends the properties and the second ends the children. An object with
        // neither is its two names followed by 0 and 0.
        out.append(char(0));
        for (const platform::dfm::DfmObject &child : object.children)
            putObject(out, child);
        out.append(char(0));
    }

} // namespace detail

inline QByteArray binaryDfm(const platform::dfm::DfmObject &root)
{
    QByteArray out("TPF0");
    detail::putObject(out, root);
    return out;
}

} // namespace vintrak::test
