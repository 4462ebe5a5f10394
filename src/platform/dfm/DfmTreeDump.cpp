/*
 * Turns a DfmObject tree into indented text that mirrors the text form while tagging each value
 * with its kind and storage type. dumpObject writes the header line, hands the properties to
 * dumpProperties and recurses into the children one level deeper. dumpProperties writes each name
 * and leaves the rest of the line to dumpValue, which calls back into dumpProperties for
 * collection items. Every step appends to the one QString passed down by reference, so the output
 * follows the tree's order exactly.
 */
#include "platform/dfm/DfmTreeDump.h"

#include <QLocale>

namespace vintrak::platform::dfm {

namespace {

    // Binary data wraps after this many hex digits, which is 32 bytes per line.
    constexpr int kHexDigitsPerLine = 64;

    QString indentation(int level)
    {
        // Two spaces per level, so level 3 indents by six spaces.
        return QString(level * 2, QChar(' '));
    }

    QString objectKeyword(DfmObjectKind kind)
    {
        switch (kind) {
        case DfmObjectKind::Object:
            return QStringLiteral("object");
        case DfmObjectKind::Inherited:
            return QStringLiteral("inherited");
        case DfmObjectKind::Inline:
            return QStringLiteral("inline");
        }
        // Reached only for a value outside the enumerators, which then prints as nothing; the two
        // name functions below do the same.
        return {};
    }

    QString floatTypeName(DfmFloatType type)
    {
        switch (type) {
        case DfmFloatType::Extended:
            return QStringLiteral("extended");
        case DfmFloatType::Single:
            return QStringLiteral("single");
        case DfmFloatType::Currency:
            return QStringLiteral("currency");
        case DfmFloatType::Date:
            return QStringLiteral("date");
        case DfmFloatType::Double:
            return QStringLiteral("double");
        }
        return {};
    }

    QString stringTypeName(DfmStringType type)
    {
        switch (type) {
        case DfmStringType::Ansi:
            return QStringLiteral("ansi");
        case DfmStringType::Utf8:
            return QStringLiteral("utf8");
        case DfmStringType::Wide:
            return QStringLiteral("wide");
        }
        return {};
    }

    // Printable characters inside quotes, the rest as #codes, so every dump is plain text.
    QString quoted(const QString &text)
    {
        if (text.isEmpty())
            return QStringLiteral("''");
        // A string switches between quoted runs and #codes: "a", newline, "b" becomes 'a'#10'b',
        // it's becomes 'it''s', and a lone tab comes out as #9 with no quotes at all.
        QString out;
        bool inQuotes = false;
        for (QChar c : text) {
            const bool printable
                = c.unicode() >= 0x20 && !c.isSurrogate() && c != QChar(QChar::ReplacementCharacter);
            // A quote is written whenever printability changes, opening a run before a printable
            // character and closing it before a #code.
            if (printable != inQuotes) {
                out += QChar('\'');
                inQuotes = printable;
            }
            if (!printable)
                out += QStringLiteral("#%1").arg(c.unicode());
            else if (c == QChar('\''))
                out += QStringLiteral("''");
            else
                out += c;
        }
        if (inQuotes)
            out += QChar('\'');
        return out;
    }

    // Declared ahead because dumpValue and dumpProperties call each other through collection
    // items.
    void dumpProperties(const std::vector<DfmProperty> &properties, int level, QString &out);

    void dumpValue(const DfmValue &value, int level, QString &out)
    {
        // The caller has already written the indentation and, for a property, its name; each case
        // writes from the kind tag to the end of its last line.
        switch (value.kind()) {
        case DfmValueKind::Integer:
            out += QStringLiteral("int %1\n").arg(value.toInteger());
            break;
        case DfmValueKind::Float:
            out += QStringLiteral("%1 %2\n").arg(floatTypeName(value.floatType()),
                QString::number(value.toFloat(), 'g', QLocale::FloatingPointShortest));
            break;
        case DfmValueKind::String:
            out += QStringLiteral("%1 %2\n").arg(stringTypeName(value.stringType()), quoted(value.text()));
            break;
        case DfmValueKind::Identifier:
            out += QStringLiteral("ident %1\n").arg(value.text());
            break;
        case DfmValueKind::Boolean:
            out += value.toBool() ? QStringLiteral("bool True\n") : QStringLiteral("bool False\n");
            break;
        case DfmValueKind::Nil:
            out += QStringLiteral("nil\n");
            break;
        case DfmValueKind::Null:
            out += QStringLiteral("null\n");
            break;
        case DfmValueKind::Set:
            out += QStringLiteral("set [%1]\n").arg(value.setNames().join(QStringLiteral(", ")));
            break;
        case DfmValueKind::List:
            out += QStringLiteral("list (\n");
            // Each item takes a line one level deeper, and the closing parenthesis returns to the
            // property's level.
            for (const DfmValue &item : value.listItems()) {
                out += indentation(level + 1);
                dumpValue(item, level + 1, out);
            }
            out += indentation(level) + QStringLiteral(")\n");
            break;
        case DfmValueKind::Collection:
            out += QStringLiteral("collection <\n");
            for (const DfmCollectionItem &item : value.collectionItems()) {
                // An item shows its order in brackets only when it has one; its properties sit two
                // levels deeper and its end one level deeper.
                out += indentation(level + 1) + QStringLiteral("item");
                if (item.order)
                    out += QStringLiteral(" [%1]").arg(*item.order);
                out += QChar('\n');
                dumpProperties(item.properties, level + 2, out);
                out += indentation(level + 1) + QStringLiteral("end\n");
            }
            out += indentation(level) + QStringLiteral(">\n");
            break;
        case DfmValueKind::Binary: {
            // The header counts bytes, not digits: 40 bytes give 80 hex digits, printed as a line
            // of 64 and a line of 16, and empty data prints only the braces.
            const QByteArray hex = value.binaryData().toHex().toUpper();
            out += QStringLiteral("binary %1 {\n").arg(value.binaryData().size());
            for (qsizetype at = 0; at < hex.size(); at += kHexDigitsPerLine)
                out += indentation(level + 1) + QString::fromLatin1(hex.mid(at, kHexDigitsPerLine))
                    + QChar('\n');
            out += indentation(level) + QStringLiteral("}\n");
            break;
        }
        }
    }

    void dumpProperties(const std::vector<DfmProperty> &properties, int level, QString &out)
    {
        for (const DfmProperty &property : properties) {
            out += indentation(level) + property.name + QStringLiteral(" = ");
            dumpValue(property.value, level, out);
        }
    }

    void dumpObject(const DfmObject &object, int level, QString &out)
    {
        out += indentation(level) + objectKeyword(object.kind) + QChar(' ');
        // An unnamed object prints as object TMain, a named one as object Main: TMain.
        if (!object.name.isEmpty())
            out += object.name + QStringLiteral(": ");
        out += object.className;
        if (object.position)
            out += QStringLiteral(" [%1]").arg(*object.position);
        out += QChar('\n');
        // Properties come before child objects, both one level deeper than the header.
        dumpProperties(object.properties, level + 1, out);
        for (const DfmObject &child : object.children)
            dumpObject(child, level + 1, out);
        out += indentation(level) + QStringLiteral("end\n");
    }

} // namespace

QString dumpTree(const DfmObject &object)
{
    QString out;
    dumpObject(object, 0, out);
    return out;
}

} // namespace vintrak::platform::dfm
