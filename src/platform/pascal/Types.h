#pragma once

// The static types of the compiled program: what the compiler checks and the nodes convert to.

#include "platform/pascal/Object.h"
#include "platform/pascal/Value.h"

#include <QHash>

#include <vector>

namespace vintrak::platform::pascal {

class ScriptClass;
enum class TypeClass : std::uint8_t {
    Variant,
    Integer,
    Real,
    Boolean,
    Char,
    String,
    DateTime,
    Enum,
    Set,
    StaticArray,
    DynamicArray,
    OpenArray,
    ArrayOfConst,
    Record,
    Class,
    Packet,
};

enum class IntWidth : std::uint8_t { I8, U8, I16, U16, I32, U32, I64 };

inline qint64 narrow(qint64 v, IntWidth width)
{
    if (width == IntWidth::I32)
        return qint32(v);
    if (width == IntWidth::I64)
        return v;
    switch (width) {
    case IntWidth::I8:
        return qint8(v);
    case IntWidth::U8:
        return quint8(v);
    case IntWidth::I16:
        return qint16(v);
    case IntWidth::U16:
        return quint16(v);
    case IntWidth::I32:
        return qint32(v);
    case IntWidth::U32:
        return quint32(v);
    case IntWidth::I64:
        return v;
    }
    return v;
}

struct Type;

struct RecordField {
    QString name;
    const Type *type = nullptr;
};

struct Type {
    TypeClass cls = TypeClass::Variant;
    QString name;
    IntWidth width = IntWidth::I64;
    // Ordinal range (integers, Boolean, Char, enumerations, subranges); a static array's index range.
    qint64 low = 0;
    qint64 high = 0;
    const Type *element = nullptr; // of a set or an array
    const Type *index = nullptr; // of a static array
    const Type *ordinal = nullptr; // an enumeration or subrange's base type; itself for the base
    std::vector<QString> enumNames;
    std::vector<RecordField> fields;
    QHash<QString, int> fieldIndex; // by lower-case name
    const ObjectClass *objectClass = nullptr;
    const ScriptClass *scriptClass = nullptr;
    bool unknownClass = false; // a class name that only the host knows: members resolve at run time
    Value defaultValue; // what a variable of the type starts with

    bool isOrdinal() const
    {
        return cls == TypeClass::Integer || cls == TypeClass::Boolean || cls == TypeClass::Char
            || cls == TypeClass::Enum;
    }
    bool isNumeric() const
    {
        return cls == TypeClass::Integer || cls == TypeClass::Real || cls == TypeClass::DateTime;
    }
    bool isText() const { return cls == TypeClass::String || cls == TypeClass::Char; }
    bool isArray() const
    {
        return cls == TypeClass::StaticArray || cls == TypeClass::DynamicArray || cls == TypeClass::OpenArray
            || cls == TypeClass::ArrayOfConst;
    }
};

} // namespace vintrak::platform::pascal
