/*
 * Turns a DataPacket and its values into text so tests can compare packets as strings. dumpPacket
 * writes one line per field definition, one per parameter, a single line for the whole change log
 * when there is one, and one per row, all joined with newlines. Each row value goes through
 * dumpValue, which puts the QVariant type name before the text, so values that look alike but have
 * different types still differ. Boolean field flags appear only when set.
 */
#include "PacketDump.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTime>

#include <cmath>

namespace vintrak::test {

using namespace platform::dataset;

namespace {

    QString kindName(FieldKind kind)
    {
        switch (kind) {
        case FieldKind::Int8:
            return "Int8";
        case FieldKind::Int16:
            return "Int16";
        case FieldKind::Int32:
            return "Int32";
        case FieldKind::UInt8:
            return "UInt8";
        case FieldKind::UInt16:
            return "UInt16";
        case FieldKind::UInt32:
            return "UInt32";
        case FieldKind::Int64:
            return "Int64";
        case FieldKind::UInt64:
            return "UInt64";
        case FieldKind::Float32:
            return "Float32";
        case FieldKind::Float64:
            return "Float64";
        case FieldKind::Fixed:
            return "Fixed";
        case FieldKind::FixedFmt:
            return "FixedFmt";
        case FieldKind::String:
            return "String";
        case FieldKind::WideString:
            return "WideString";
        case FieldKind::Memo:
            return "Memo";
        case FieldKind::WideMemo:
            return "WideMemo";
        case FieldKind::Blob:
            return "Blob";
        case FieldKind::Boolean:
            return "Boolean";
        case FieldKind::Date:
            return "Date";
        case FieldKind::Time:
            return "Time";
        case FieldKind::DateTime:
            return "DateTime";
        case FieldKind::SqlTimeStamp:
            return "SqlTimeStamp";
        }
        // Reached only when kind holds a value that none of the cases name.
        return "?";
    }

    QString quoted(QString text)
    {
        // The backslash is doubled first, so the backslashes added by the later replacements are
        // not doubled again. A tab becomes \t and a real backslash becomes \\.
        text.replace("\\", "\\\\")
            .replace("\"", "\\\"")
            .replace("\n", "\\n")
            .replace("\t", "\\t")
            .replace("\r", "\\r");
        return '"' + text + '"';
    }

} // namespace

QString dumpValue(const QVariant &value)
{
    // A null variant prints as bare NULL with no type, so a typed null and an empty QVariant look
    // the same.
    if (value.isNull())
        return "NULL";
    const QString type = QString::fromLatin1(value.typeName());
    switch (value.metaType().id()) {
    case QMetaType::Double: {
        // As Python writes a float (make_packets.py): exponents below 1e-4 and from 1e16.
        const double d = value.toDouble();
        // Zero, and magnitudes from 1e-4 up to but not including 1e16, use fixed notation: 12.5
        // prints "double:12.5". Values such as 1e-5 or 1e16 switch to 'g', which writes an
        // exponent. Both forms use the shortest digits that read back as the same double.
        const bool plain = d == 0 || (std::abs(d) >= 1e-4 && std::abs(d) < 1e16);
        return type + ':' + QString::number(d, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QString:
        return type + ':' + quoted(value.toString());
    case QMetaType::QByteArray:
        // Bytes print as hex, so binary content and an embedded zero byte stay readable on one
        // line.
        return type + ':' + QString::fromLatin1(value.toByteArray().toHex());
    case QMetaType::Bool:
        return type + ':' + (value.toBool() ? "true" : "false");
    case QMetaType::QDate:
        return type + ':' + value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        // Fixed formats with milliseconds keep a time such as 23:59:59.999 from collapsing to
        // whole seconds.
        return type + ':' + value.toTime().toString("HH:mm:ss.zzz");
    case QMetaType::QDateTime:
        return type + ':' + value.toDateTime().toString("yyyy-MM-ddTHH:mm:ss.zzz");
    default:
        // Any other type relies on QVariant::toString for its text.
        return type + ':' + value.toString();
    }
}

QString dumpPacket(const DataPacket &packet)
{
    QStringList lines;
    for (const FieldDef &f : packet.fields) {
        QStringList parts { "field", f.name, "kind=" + kindName(f.kind), QString("size=%1").arg(f.size),
            QString("decimals=%1").arg(f.decimals) };
        if (!f.subtype.isEmpty())
            parts << "subtype=" + f.subtype;
        if (f.required)
            parts << "required";
        if (f.readOnly)
            parts << "readonly";
        if (f.hidden)
            parts << "hidden";
        if (f.linkField)
            parts << "link";
        if (f.key)
            parts << "key";
        // The origin prints as table.column, and only when a table is named.
        if (!f.originTable.isEmpty())
            parts << "origin=" + f.originTable + '.' + f.originColumn;
        lines << parts.join(' ');
    }
    for (const PacketParam &p : packet.params)
        lines << "param " + p.name + '=' + p.value;
    if (packet.isDelta)
        lines << "delta";
    if (!packet.changeLog.isEmpty()) {
        QStringList log;
        for (const ChangeLogEntry &e : packet.changeLog)
            log << QString("%1 %2 %3").arg(e.row).arg(e.superseded).arg(e.kind);
        lines << "log " + log.join(' ');
    }
    for (int r = 0; r < packet.rows.size(); ++r) {
        QStringList values;
        for (const QVariant &v : packet.rows[r])
            values << dumpValue(v);
        // Each row line starts with the state packet.rowState gives for that row, followed by the
        // values separated by " | ".
        lines << QString("row %1: ").arg(packet.rowState(r)) + values.join(" | ");
    }
    // The trailing newline ends the last line as well.
    return lines.join('\n') + '\n';
}

} // namespace vintrak::test
