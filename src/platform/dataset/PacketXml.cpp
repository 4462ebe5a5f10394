/*
 * Reads and writes data packets in an XML form: a DATAPACKET element whose METADATA lists FIELDS
 * and PARAMS and whose ROWDATA holds one ROW per record, each field's value carried in an
 * attribute named after the field. writePacketXml builds the UTF-8 text straight into a byte array
 * (field definitions, then params, then rows) and never declares an encoding. XmlPacketReader
 * works the other way with a QXmlStreamReader: before parsing, it picks how to decode the bytes
 * from a byte-order mark, the declared encoding or the code page of the PARAMS LCID. Rows can only
 * be matched to fields once METADATA has been read, so ROWDATA must follow it. Deltas pass through
 * the same form as rows tagged with row states.
 */
#include "platform/dataset/PacketXml.h"

#include "platform/dataset/Errors.h"
#include "platform/dataset/PacketCodePage.h"
#include "platform/ini/CodePage.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTime>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vintrak::platform::dataset {

namespace {

    // The fieldtype / SUBTYPE pairs of the XML form. writeFieldType and
    // kindFromPacketType must change together.
    struct PacketType {
        FieldKind kind;
        QString subtype; // the SUBTYPE a kind implies, else empty
    };

    // Sets *known to false and returns a default PacketType when the fieldtype is not in the
    // table. For bin.hex the SUBTYPE decides the kind, compared without regard to case: Text gives
    // Memo and WideText gives WideMemo, both with an empty subtype because appendField writes it
    // again from the kind. Any other SUBTYPE gives a Blob that keeps it. Every other known type
    // keeps its SUBTYPE unchanged.
    PacketType kindFromPacketType(QStringView type, QStringView subtype, bool *known)
    {
        *known = true;
        // Built once on first use. Its keys match case-sensitively, unlike the SUBTYPE comparisons
        // below.
        static const QHash<QString, FieldKind> kinds {
            { "i1", FieldKind::Int8 },
            { "i2", FieldKind::Int16 },
            { "i4", FieldKind::Int32 },
            { "ui1", FieldKind::UInt8 },
            { "ui2", FieldKind::UInt16 },
            { "ui4", FieldKind::UInt32 },
            { "i8", FieldKind::Int64 },
            { "ui8", FieldKind::UInt64 },
            { "r4", FieldKind::Float32 },
            { "r8", FieldKind::Float64 },
            { "fixed", FieldKind::Fixed },
            { "fixedFMT", FieldKind::FixedFmt },
            { "string", FieldKind::String },
            { "string.uni", FieldKind::WideString },
            { "boolean", FieldKind::Boolean },
            { "date", FieldKind::Date },
            { "time", FieldKind::Time },
            { "dateTime", FieldKind::DateTime },
            { "SQLdateTime", FieldKind::SqlTimeStamp },
        };
        if (type == u"bin.hex") {
            if (subtype.compare(u"Text", Qt::CaseInsensitive) == 0)
                return { FieldKind::Memo, {} };
            if (subtype.compare(u"WideText", Qt::CaseInsensitive) == 0)
                return { FieldKind::WideMemo, {} };
            return { FieldKind::Blob, subtype.toString() };
        }
        // The hash is keyed by QString, so the view is copied for the lookup.
        const auto it = kinds.constFind(type.toString());
        if (it == kinds.cend()) {
            *known = false;
            return {};
        }
        return { it.value(), subtype.toString() };
    }

    // A row holds a field's value in an attribute named after the field. A field
    // name that is no XML name ("count(*)", "a b", "2nd") has each offending
    // character written _xHHHH_ (and an '_' before 'x' as _x005F_); so does the
    // R of a field called RowState. FIELD attrname keeps the name as it is.
    bool isNameStart(char32_t c)
    {
        // These are the XML NameStartChar ranges without ':' and without the planes above the BMP.
        // A colon in a field name is therefore escaped. The caller passes UTF-16 units, and
        // surrogates (0xD800–0xDFFF) fall in no range, so each half of a non-BMP character is
        // escaped on its own.
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6)
            || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D)
            || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F)
            || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF)
            || (c >= 0xFDF0 && c <= 0xFFFD);
    }

    bool isNameChar(char32_t c)
    {
        return isNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7
            || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
    }

    // Each UTF-16 unit that cannot stand at its position becomes _xHHHH_ in upper-case hex.
    // Examples: "count(*)" becomes "count_x0028__x002A__x0029_", "2nd" becomes "_x0032_nd",
    // "RowState" becomes "_x0052_owState" and "_x1" becomes "_x005F_x1". Only a lower-case x after
    // '_' forces the escape.
    QString rowAttributeName(const QString &fieldName)
    {
        QString name;
        for (qsizetype i = 0; i < fieldName.size(); ++i) {
            const char16_t c = fieldName[i].unicode();
            // A literal "_x" in a name would otherwise read like the start of an escape.
            const bool escapeUnderscore = c == u'_' && i + 1 < fieldName.size() && fieldName[i + 1] == u'x';
            const bool startsRowState = i == 0 && fieldName == u"RowState";
            if ((i == 0 ? isNameStart(c) : isNameChar(c)) && !escapeUnderscore && !startsRowState)
                name += QChar(c);
            else
                name += QStringLiteral("_x%1_").arg(QString::number(c, 16).toUpper().rightJustified(4, u'0'));
        }
        return name;
    }

    // ---- writing -------------------------------------------------------------

    bool needsEscape(char c)
    {
        // Works on UTF-8 bytes. Every byte of a multi-byte sequence is 0x80 or above, so none of
        // them match. The apostrophe is left alone because each value is written inside double
        // quotes.
        return uchar(c) < 0x20 || c == '&' || c == '<' || c == '>' || c == '"';
    }

    // Writes text as UTF-8 for use inside a double-quoted attribute. It throws DataError, naming
    // fieldName, for any control character other than tab, LF and CR.
    void appendEscaped(QByteArray &out, QStringView text, const QString &fieldName)
    {
        const QByteArray utf8 = text.toUtf8();
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            // The plain run up to the next character to escape goes in at once.
            qsizetype end = i;
            while (end < utf8.size() && !needsEscape(utf8[end]))
                ++end;
            out.append(QByteArrayView(utf8).sliced(i, end - i));
            if (end == utf8.size())
                break;
            // The escaped byte sits at i, and the loop's ++i moves past it once it has been
            // written.
            i = end;
            const char c = utf8[i];
            switch (c) {
            case '&':
                out.append("&amp;");
                break;
            case '<':
                out.append("&lt;");
                break;
            case '>':
                out.append("&gt;");
                break;
            case '"':
                out.append("&quot;");
                break;
            // LF, CR and tab go out as character references because a reader normalises literal
            // whitespace in attribute values to spaces. The references survive that and read back
            // as the original characters.
            case '\n':
                out.append("&#10;");
                break;
            case '\r':
                out.append("&#13;");
                break;
            case '\t':
                out.append("&#9;");
                break;
            default:
                if (uchar(c) < 0x20)
                    throw DataError(
                        QStringLiteral("Field '%1' holds a control character (code %2) that an XML "
                                       "packet cannot hold")
                            .arg(fieldName)
                            .arg(int(c)));
                out.append(c);
            }
        }
    }

    // The name is written as given, so callers pass a literal that is already a valid XML name.
    // Only the value is escaped, and fieldName serves just the control-character error.
    void appendAttribute(QByteArray &out, const char *name, QStringView value, const QString &fieldName = {})
    {
        out.append(' ').append(name).append("=\"");
        appendEscaped(out, value, fieldName);
        out.append('"');
    }

    // `n` (0 or more) in at least `width` digits, as printf's %0*d writes it.
    void appendDigits(QByteArray &out, int n, int width)
    {
        // Digits are written backwards from the end of the buffer, padded with zeros until width
        // is reached. For example (7, 2) gives "07" and (12345, 4) gives "12345". Twelve bytes
        // hold the ten digits of any int.
        char buffer[12];
        char *end = buffer + sizeof buffer;
        char *at = end;
        do {
            *--at = char('0' + n % 10);
            n /= 10;
        } while (n > 0 || end - at < width);
        out.append(at, end - at);
    }

    // Writes HH:MM:SS with the milliseconds appended straight after the seconds and no separator.
    // For example, 17:08:45 and 7 ms give "17:08:45007", the first form parseTime accepts.
    void appendTime(QByteArray &out, const QTime &t)
    {
        appendDigits(out, t.hour(), 2);
        out.append(':');
        appendDigits(out, t.minute(), 2);
        out.append(':');
        appendDigits(out, t.second(), 2);
        appendDigits(out, t.msec(), 3);
    }

    // Writes YYYYMMDD with no separators, so 1 Jan 1980 gives "19800101".
    void appendDate(QByteArray &out, const QDate &d)
    {
        if (d.year() < 0) { // rare enough for printf, which writes the sign inside the width
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%04d", d.year());
            out.append(buffer);
        } else {
            appendDigits(out, d.year(), 4);
        }
        appendDigits(out, d.month(), 2);
        appendDigits(out, d.day(), 2);
    }

    // Joins the two with 'T', as in "19800101T17:08:45000", which dateAndTime splits again at the
    // T.
    void appendDateTime(QByteArray &out, QDate date, QTime time)
    {
        appendDate(out, date);
        out.append('T');
        appendTime(out, time);
    }

    // The shortest text that reads back to the same number, in decimal notation
    // unless that would be very long or very small.
    QByteArray numberText(double d)
    {
        // Zero and magnitudes in [1e-4, 1e15) use fixed notation, for example 0.1 gives "0.1".
        // Anything else, such as 1e20 or 1e-7, uses the 'g' form, which switches to an exponent
        // there. Both forms use the shortest round-tripping digits.
        const double magnitude = std::abs(d);
        const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e15);
        return QByteArray::number(d, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
    }

    bool isDateTime(FieldKind kind)
    {
        return kind == FieldKind::DateTime || kind == FieldKind::SqlTimeStamp;
    }

    // All integer kinds except UInt64 go through qlonglong. UInt64 is read as unsigned so that
    // values above the signed maximum keep their digits. WideMemo is encoded as UTF-16LE bytes in
    // Base64, which decode reverses with the same codec. String, WideString and Memo are written
    // as escaped UTF-8 text. Booleans become TRUE or FALSE.
    void appendValue(QByteArray &out, const FieldDef &field, const QVariant &value)
    {
        switch (field.kind) {
        case FieldKind::Int8:
        case FieldKind::Int16:
        case FieldKind::Int32:
        case FieldKind::UInt8:
        case FieldKind::UInt16:
        case FieldKind::UInt32:
        case FieldKind::Int64:
            out.append(QByteArray::number(value.toLongLong()));
            break;
        case FieldKind::UInt64:
            out.append(QByteArray::number(value.toULongLong()));
            break;
        case FieldKind::Float32:
        case FieldKind::Float64:
        case FieldKind::Fixed:
        case FieldKind::FixedFmt:
            out.append(numberText(value.toDouble()));
            break;
        case FieldKind::String:
        case FieldKind::WideString:
        case FieldKind::Memo:
            appendEscaped(out, value.toString(), field.name);
            break;
        case FieldKind::WideMemo:
            out.append(QByteArray(QStringEncoder(QStringConverter::Utf16LE)(value.toString())).toBase64());
            break;
        case FieldKind::Blob:
            out.append(value.toByteArray().toBase64());
            break;
        case FieldKind::Boolean:
            out.append(value.toBool() ? "TRUE" : "FALSE");
            break;
        case FieldKind::Date:
            appendDate(out, value.toDate());
            break;
        case FieldKind::Time:
            appendTime(out, value.toTime());
            break;
        case FieldKind::DateTime:
        case FieldKind::SqlTimeStamp: {
            const QDateTime stamp = value.toDateTime();
            appendDateTime(out, stamp.date(), stamp.time());
            break;
        }
        }
    }

    // Writes one FIELD element. For Memo and WideMemo the SUBTYPE is forced to Text or WideText so
    // that kindFromPacketType can tell them from a Blob. DECIMALS is written only for fixed kinds
    // and WIDTH only when positive. Each flag is written only when true, because the reader treats
    // a missing flag as false. The element closes itself unless it needs ORIGIN or PROVFLAGS PARAM
    // children.
    void appendField(QByteArray &out, const FieldDef &field)
    {
        out.append("<FIELD");
        appendAttribute(out, "attrname", field.name);
        appendAttribute(out, "fieldtype", packetTypeName(field.kind));
        QString subtype = field.subtype;
        if (field.kind == FieldKind::Memo)
            subtype = QStringLiteral("Text");
        else if (field.kind == FieldKind::WideMemo)
            subtype = QStringLiteral("WideText");
        if (field.kind == FieldKind::Fixed || field.kind == FieldKind::FixedFmt)
            out.append(" DECIMALS=\"").append(QByteArray::number(field.decimals)).append('"');
        if (field.size > 0)
            out.append(" WIDTH=\"").append(QByteArray::number(field.size)).append('"');
        if (!subtype.isEmpty())
            appendAttribute(out, "SUBTYPE", subtype);
        if (field.required)
            out.append(" required=\"true\"");
        if (field.readOnly)
            out.append(" readonly=\"true\"");
        if (field.hidden)
            out.append(" hidden=\"true\"");
        if (field.linkField)
            out.append(" linkfield=\"true\"");
        if (field.originTable.isEmpty() && !field.key) {
            out.append("/>\n");
            return;
        }
        out.append('>');
        if (!field.originTable.isEmpty()) {
            out.append("<PARAM Name=\"ORIGIN\"");
            // Written as table.column. readFieldParams splits it again at the last dot.
            appendAttribute(out, "Value", QString(field.originTable + u'.' + field.originColumn));
            out.append(" Roundtrip=\"True\"/>");
        }
        if (field.key)
            out.append("<PARAM Name=\"PROVFLAGS\" Value=\"7\" Type=\"i4\" Roundtrip=\"True\"/>");
        out.append("</FIELD>\n");
    }

    // Flattens each entry into three space-separated numbers: row, superseded, kind. For example
    // {3,1,4} and {5,0,2} give "3 1 4 5 0 2", which parseChangeLog reads back in threes.
    QString changeLogText(const QList<ChangeLogEntry> &log)
    {
        QStringList parts;
        for (const ChangeLogEntry &e : log)
            parts << QString::number(e.row) << QString::number(e.superseded) << QString::number(e.kind);
        return parts.join(u' ');
    }

    // ---- reading -------------------------------------------------------------

    bool isAscii(QByteArrayView bytes)
    {
        // Used to recognise the escaped form, in which every byte above 127 is written as a
        // character reference.
        return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
    }

    bool isXmlSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    // The value of an attribute in the raw bytes of one tag; empty when absent.
    QByteArrayView attributeIn(QByteArrayView tag, QByteArrayView name)
    {
        // The search starts at 1, so the tag's first byte never counts, and tag[at - 1] is always
        // in range. A hit counts only when whitespace precedes it and an '=' and a quote follow,
        // after optional blanks. This rejects names such as "xencoding". The first such hit is
        // returned without its quotes. A missing closing quote gives an empty view.
        for (qsizetype at = tag.indexOf(name, 1); at > 0; at = tag.indexOf(name, at + 1)) {
            qsizetype i = at + name.size();
            while (i < tag.size() && isXmlSpace(tag[i]))
                ++i;
            if (!isXmlSpace(tag[at - 1]) || i >= tag.size() || tag[i] != '=')
                continue;
            ++i;
            while (i < tag.size() && isXmlSpace(tag[i]))
                ++i;
            if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
                continue;
            const qsizetype end = tag.indexOf(tag[i], i + 1);
            return end < 0 ? QByteArrayView() : tag.sliced(i + 1, end - i - 1);
        }
        return {};
    }

    // The encoding that the XML declaration names, or that a byte-order mark implies;
    // empty when the file names none.
    QByteArray declaredEncoding(QByteArrayView xml)
    {
        // A byte-order mark wins over any declaration, and either UTF-16 byte order gives
        // "UTF-16". The result is upper-cased so that the reader's comparison with "UTF-8" ignores
        // case.
        if (xml.startsWith("\xEF\xBB\xBF"))
            return "UTF-8";
        if (xml.startsWith("\xFF\xFE") || xml.startsWith("\xFE\xFF"))
            return "UTF-16";
        if (!xml.startsWith("<?xml"))
            return {};
        // The declaration must begin at byte 0. Without "?>", first(0) yields an empty tag, so no
        // encoding is found.
        return attributeIn(xml.first(std::max<qsizetype>(xml.indexOf("?>"), 0)), "encoding")
            .toByteArray()
            .toUpper();
    }

    // The LCID of the packet's PARAMS, found in the bytes before they are decoded (its
    // code page decides how): the last PARAMS before ROWDATA, as nested data sets hold their own.
    QString lcidOf(QByteArrayView xml)
    {
        // Searches backwards from the first ROWDATA, or from the end when there is none. The
        // attribute is read from the PARAMS start tag only, up to its first '>', and its bytes are
        // taken as Latin-1.
        const qsizetype rows = xml.indexOf("<ROWDATA");
        const qsizetype params = xml.lastIndexOf("<PARAMS", rows < 0 ? xml.size() : rows);
        if (params < 0)
            return {};
        const qsizetype end = xml.indexOf('>', params);
        return QString::fromLatin1(
            attributeIn(xml.sliced(params, (end < 0 ? xml.size() : end) - params), "LCID"));
    }

    // Used once: the constructor hands the whole input to the stream reader, and read() walks it
    // and moves the packet out.
    class XmlPacketReader {
    public:
        // A file that declares no encoding holds its writer's code page, unless it is
        // valid UTF-8 (as our own writer's files are); pure ASCII is the escaped form.
        explicit XmlPacketReader(const QByteArray &xml)
            : m_codePage(packetCodePage(lcidOf(xml)))
        {
            // When there is no declaration and the input is all ASCII, the input is in the escaped
            // form. Raw bytes go to QXmlStreamReader, which applies its own decoding, in three
            // cases: the escaped form, valid UTF-8, or a declared encoding other than UTF-8. Only
            // invalid UTF-8 that declares nothing or declares UTF-8 is decoded here first.
            const QByteArray encoding = declaredEncoding(xml);
            m_escapedForm = encoding.isEmpty() && isAscii(xml);
            if (m_escapedForm || xml.isValidUtf8() || (!encoding.isEmpty() && encoding != "UTF-8")) {
                m_xml.addData(xml);
                return;
            }
            try {
                // With no declaration, the bytes are decoded with the LCID's code page. A declared
                // UTF-8 file is decoded as UTF-8 only so that a bad byte is reported with its
                // offset.
                m_xml.addData(
                    encoding.isEmpty() ? m_codePage.decode(xml) : ini::CodePage("UTF-8").decode(xml));
            } catch (const ini::CodePageError &error) {
                if (encoding.isEmpty())
                    throw PacketFormatError(error.message(), error.offset());
                throw PacketFormatError(
                    QStringLiteral("The packet is declared UTF-8, but byte %1 is not UTF-8")
                        .arg(error.offset()),
                    error.offset());
            }
        }

        // Unknown children of DATAPACKET are skipped. ROWDATA before METADATA fails because
        // readRows finds fields through the attribute names that readMetadata builds.
        DataPacket read()
        {
            // packet -> DATAPACKET( METADATA( FIELDS PARAMS ) ROWDATA )
            if (!nextElement() || m_xml.name() != u"DATAPACKET")
                fail(QStringLiteral("This is not a data packet (no DATAPACKET element)"));
            bool sawMetadata = false;
            while (nextElementInside()) {
                if (m_xml.name() == u"METADATA") {
                    readMetadata();
                    sawMetadata = true;
                } else if (m_xml.name() == u"ROWDATA") {
                    if (!sawMetadata)
                        fail(QStringLiteral("ROWDATA comes before METADATA"));
                    readRows();
                } else {
                    m_xml.skipCurrentElement();
                }
            }
            if (!sawMetadata)
                fail(QStringLiteral("The data packet has no METADATA"));
            // Reads to the end so that anything broken after the last element, such as trailing
            // junk, is caught by checkXml.
            while (!m_xml.atEnd())
                m_xml.readNext();
            checkXml();
            // Runs last because it needs the final row count.
            checkChangeLog();
            return std::move(m_packet);
        }

    private:
        // The message carries the reader's line and column. The error's offset is the reader's
        // character offset, not a byte offset.
        [[noreturn]] void fail(const QString &message)
        {
            throw PacketFormatError(
                QStringLiteral("%1, line %2, column %3")
                    .arg(message, QString::number(m_xml.lineNumber()), QString::number(m_xml.columnNumber())),
                m_xml.characterOffset());
        }

        void checkXml()
        {
            if (m_xml.hasError())
                fail(QStringLiteral("Broken XML: %1").arg(m_xml.errorString()));
        }

        // The next start element in the document; false at its end.
        bool nextElement()
        {
            while (!m_xml.atEnd()) {
                m_xml.readNext();
                if (m_xml.isStartElement())
                    return true;
            }
            checkXml();
            return false;
        }

        // The next child of the current element; false at its end tag.
        bool nextElementInside()
        {
            // readNextStartElement returns false both at the end tag and on an error, so checkXml
            // tells the two apart.
            const bool found = m_xml.readNextStartElement();
            checkXml();
            return found;
        }

        // After the children have been read, m_attributeNames is built parallel to the fields, and
        // m_fieldByName maps each escaped name to its index. readRows depends on both.
        void readMetadata()
        {
            while (nextElementInside()) {
                if (m_xml.name() == u"FIELDS")
                    readFields();
                else if (m_xml.name() == u"PARAMS")
                    readParams();
                else
                    m_xml.skipCurrentElement();
            }
            m_fieldByName.reserve(m_packet.fields.size());
            for (int i = 0; i < m_packet.fields.size(); ++i) {
                m_attributeNames.append(rowAttributeName(m_packet.fields[i].name));
                m_fieldByName.insert(m_attributeNames.last(), i);
            }
        }

        // Matches names regardless of case, and the first match wins. A missing attribute gives a
        // null view, so callers treat it like an empty one.
        static QStringView attribute(const QXmlStreamAttributes &attributes, QStringView name)
        {
            for (const QXmlStreamAttribute &a : attributes) {
                if (a.name().compare(name, Qt::CaseInsensitive) == 0)
                    return a.value();
            }
            return {};
        }

        // A missing or empty attribute gives 0. A non-number or a negative value fails: WIDTH="-1"
        // fails, while WIDTH="" gives 0.
        int intAttribute(const QXmlStreamAttributes &attributes, QStringView name)
        {
            const QStringView text = attribute(attributes, name);
            if (text.isEmpty())
                return 0;
            bool ok = false;
            const int n = text.toInt(&ok);
            if (!ok || n < 0)
                fail(QStringLiteral("%1 \"%2\" is not a size").arg(name.toString(), text.toString()));
            return n;
        }

        // Only "true", in any case, sets the flag. Values such as "1" or "yes" read as false.
        static bool flagAttribute(const QXmlStreamAttributes &attributes, QStringView name)
        {
            return attribute(attributes, name).compare(u"true", Qt::CaseInsensitive) == 0;
        }

        // Children that are not FIELD are skipped. Each FIELD needs a name that indexOfField does
        // not already find, and a nested fieldtype is rejected before the type lookup.
        // readFieldParams reads up to the FIELD's end tag, so no skip is needed afterwards.
        void readFields()
        {
            while (nextElementInside()) {
                if (m_xml.name() != u"FIELD") {
                    m_xml.skipCurrentElement();
                    continue;
                }
                const QXmlStreamAttributes a = m_xml.attributes();
                FieldDef field;
                field.name = attribute(a, u"attrname").toString();
                if (field.name.isEmpty())
                    fail(QStringLiteral("A FIELD has no attrname"));
                if (indexOfField(m_packet.fields, field.name) >= 0)
                    fail(QStringLiteral("Field \"%1\" is defined twice").arg(field.name));
                const QStringView type = attribute(a, u"fieldtype");
                if (type == u"nested")
                    fail(QStringLiteral("Field \"%1\" is a nested data set, which is not supported")
                             .arg(field.name));
                bool known = false;
                const PacketType packetType = kindFromPacketType(type, attribute(a, u"SUBTYPE"), &known);
                if (!known)
                    fail(QStringLiteral("Field \"%1\" has the unknown fieldtype \"%2\"")
                             .arg(field.name, type.toString()));
                field.kind = packetType.kind;
                field.subtype = packetType.subtype;
                field.size = intAttribute(a, u"WIDTH");
                field.decimals = intAttribute(a, u"DECIMALS");
                field.required = flagAttribute(a, u"required");
                field.readOnly = flagAttribute(a, u"readonly");
                field.hidden = flagAttribute(a, u"hidden");
                field.linkField = flagAttribute(a, u"linkfield");
                readFieldParams(field);
                m_packet.fields.append(field);
            }
        }

        // Each child is inspected and then skipped, so unknown PARAMs and other elements are
        // ignored. Element and PARAM names are compared case-sensitively, while the attribute
        // names are matched regardless of case.
        void readFieldParams(FieldDef &field)
        {
            while (nextElementInside()) {
                const QXmlStreamAttributes a = m_xml.attributes();
                const QStringView name = attribute(a, u"Name");
                const QStringView value = attribute(a, u"Value");
                if (m_xml.name() == u"PARAM" && name == u"ORIGIN") {
                    // Splits at the last dot. "orders.id" gives table "orders" and column "id".
                    // "id" and ".id" both give an empty table and column "id", because dot is -1
                    // or 0.
                    const qsizetype dot = value.lastIndexOf(u'.');
                    field.originTable = dot > 0 ? value.left(dot).toString() : QString();
                    field.originColumn = value.mid(dot + 1).toString();
                } else if (m_xml.name() == u"PARAM" && name == u"PROVFLAGS") {
                    // Flags 7 make the field a key and flags 3 do not.
                    field.key = (value.toInt() & 4) != 0;
                }
                m_xml.skipCurrentElement();
            }
        }

        // CHANGE_LOG and DATASET_DELTA are taken out of the attributes. Every other attribute is
        // kept as a param, in file order, with its name as written. DATASET_DELTA counts only when
        // it is exactly "1".
        void readParams()
        {
            const QXmlStreamAttributes attributes = m_xml.attributes(); // const: iterating does not copy
            for (const QXmlStreamAttribute &a : attributes) {
                if (a.name() == u"CHANGE_LOG")
                    m_packet.changeLog = parseChangeLog(a.value());
                else if (a.name() == u"DATASET_DELTA")
                    m_packet.isDelta = a.value() == u"1";
                else
                    m_packet.params.append({ a.name().toString(), a.value().toString() });
            }
            m_xml.skipCurrentElement();
        }

        // "3 1 4 5 0 2" gives {3,1,4} and {5,0,2}. A count of numbers that is not a multiple of
        // three fails, as does any part that is not an int. The ranges are checked later by
        // checkChangeLog.
        QList<ChangeLogEntry> parseChangeLog(QStringView text)
        {
            const QList<QStringView> parts = text.split(u' ', Qt::SkipEmptyParts);
            if (parts.size() % 3 != 0)
                fail(QStringLiteral("CHANGE_LOG does not hold triples"));
            QList<ChangeLogEntry> log;
            for (qsizetype i = 0; i < parts.size(); i += 3) {
                bool ok1 = false, ok2 = false, ok3 = false;
                log.append({ parts[i].toInt(&ok1), parts[i + 1].toInt(&ok2), parts[i + 2].toInt(&ok3) });
                if (!ok1 || !ok2 || !ok3)
                    fail(QStringLiteral("CHANGE_LOG holds something that is not a number"));
            }
            return log;
        }

        // The escaped name is tried first. The fallback to indexOfField on the attribute's own
        // name lets a row match a field whose name was written without escaping.
        int fieldOfAttribute(QStringView name)
        {
            const auto it = m_fieldByName.constFind(name.toString());
            if (it != m_fieldByName.cend())
                return it.value();
            return indexOfField(m_packet.fields, name.toString());
        }

        // Each ROW starts as a row of nulls with one slot per field and is then filled, so a field
        // whose attribute is missing stays null. Any child other than ROW fails. guess makes the
        // usual case one comparison: with fields a, b, c and a row holding a and c, a matches at 0
        // and c is looked up once.
        void readRows()
        {
            const int fieldCount = int(m_packet.fields.size());
            bool anyState = false;
            while (nextElementInside()) {
                if (m_xml.name() != u"ROW")
                    fail(QStringLiteral("ROWDATA holds a %1 element").arg(m_xml.name().toString()));
                const qsizetype row = m_packet.rows.size();
                m_packet.rows.appendNullRows(1, fieldCount);
                quint8 state = RowState::Unchanged;
                int guess = 0;
                const QXmlStreamAttributes attributes = m_xml.attributes(); // const: iterating does not copy
                for (const QXmlStreamAttribute &a : attributes) {
                    // No field's attribute is named RowState (its R is escaped), so the
                    // fields in file order are tried first.
                    const bool inOrder = guess < fieldCount && m_attributeNames[guess] == a.name();
                    if (!inOrder && a.name() == u"RowState") {
                        bool ok = false;
                        const int n = a.value().toInt(&ok);
                        // A row state must fit in a quint8.
                        if (!ok || n < 0 || n > 255)
                            fail(QStringLiteral("RowState \"%1\" is not a row state")
                                     .arg(a.value().toString()));
                        state = quint8(n);
                        anyState = anyState || n != 0;
                        continue;
                    }
                    const int field = inOrder ? guess : fieldOfAttribute(a.name());
                    if (field < 0)
                        fail(
                            QStringLiteral("A row holds \"%1\", which is no field").arg(a.name().toString()));
                    store(row, field, a.value());
                    guess = field + 1;
                }
                // A state is kept for every row so that m_states stays parallel to the rows. It is
                // handed over only when some row is not Unchanged, and otherwise the packet's
                // rowStates is left as it was.
                m_states.append(state);
                m_xml.skipCurrentElement();
            }
            if (anyState)
                m_packet.rowStates = std::move(m_states);
        }

        // Reports the text, the field and what the text should have been. It never returns.
        [[noreturn]] void badValue(const FieldDef &field, QStringView text, const char *what)
        {
            fail(QStringLiteral("\"%1\" in field \"%2\" is not a %3")
                     .arg(text.toString(), field.name, QLatin1String(what)));
        }

        // Reads exactly count ASCII digits starting at from. It fails when the text is too short
        // or holds a non-digit, and in that case leaves *value untouched.
        static bool digits(QStringView text, qsizetype from, qsizetype count, int *value)
        {
            if (from + count > text.size())
                return false;
            int n = 0;
            for (qsizetype i = from; i < from + count; ++i) {
                const char16_t c = text[i].unicode();
                if (c < u'0' || c > u'9')
                    return false;
                n = n * 10 + (c - u'0');
            }
            *value = n;
            return true;
        }

        // 19800101 (or 1980-01-01)
        static QDate parseDate(QStringView text)
        {
            // Month and day are not range-checked here. An impossible date such as 19801301 makes
            // an invalid QDate, which the callers report.
            int y = 0, m = 0, d = 0;
            if (text.size() == 8 && digits(text, 0, 4, &y) && digits(text, 4, 2, &m)
                && digits(text, 6, 2, &d))
                return QDate(y, m, d);
            if (text.size() == 10 && digits(text, 0, 4, &y) && text[4] == u'-' && digits(text, 5, 2, &m)
                && text[7] == u'-' && digits(text, 8, 2, &d))
                return QDate(y, m, d);
            return {};
        }

        // 17:08:45000, 17:08:45, 17:08:45.000
        static QTime parseTime(QStringView text)
        {
            // The first eight characters must be HH:MM:SS. An optional '.' and up to three digits
            // follow, and fewer digits are scaled up to milliseconds: "17:08:45.5" gives 500 ms
            // and "17:08:4512" gives 120 ms. Out-of-range parts make an invalid QTime.
            int h = 0, m = 0, s = 0, ms = 0;
            if (!digits(text, 0, 2, &h) || text.size() < 8 || text[2] != u':' || !digits(text, 3, 2, &m)
                || text[5] != u':' || !digits(text, 6, 2, &s))
                return {};
            QStringView rest = text.mid(8);
            if (rest.startsWith(u'.'))
                rest = rest.mid(1);
            if (!rest.isEmpty() && (rest.size() > 3 || !digits(rest, 0, rest.size(), &ms)))
                return {};
            for (qsizetype i = rest.size(); i < 3 && !rest.isEmpty(); ++i)
                ms *= 10;
            return QTime(h, m, s, ms);
        }

        // Turns a code-page error into a format error that names the field. fail never returns, so
        // the catch needs no return.
        QString codePageText(const FieldDef &field, QByteArrayView bytes)
        {
            try {
                return m_codePage.decode(bytes);
            } catch (const ini::CodePageError &error) {
                fail(QStringLiteral("Field \"%1\": %2").arg(field.name, error.message()));
            }
        }

        // In the escaped form, characters 128-255 stand for code-page bytes (&#161; is byte 0xA1).
        QString decodeByteChars(const FieldDef &field, QStringView text)
        {
            QString result;
            result.reserve(text.size());
            for (qsizetype i = 0; i < text.size();) {
                qsizetype end = i;
                while (end < text.size() && text[end].unicode() >= 0x80 && text[end].unicode() <= 0xFF)
                    ++end;
                if (end == i) {
                    result.append(text[i++]);
                    continue;
                }
                result.append(codePageText(field, text.sliced(i, end - i).toLatin1()));
                i = end;
            }
            return result;
        }

        QByteArray base64(const FieldDef &field, QStringView text)
        {
            // The result converts to false on any Base64 error, and nothing is decoded then.
            const auto result
                = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!result)
                badValue(field, text, "Base64 value");
            return result.decoded;
        }

        // A plain decimal number is read straight from its digits; anything else (blanks, a
        // plus sign, INF) the way Qt reads it. Both round correctly, so the value is the same.
        static double number(QStringView text, bool *ok)
        {
            char digits[32];
            if (text.size() < qsizetype(sizeof digits)) {
                qsizetype n = 0;
                for (; n < text.size() && text[n].unicode() < 0x80; ++n)
                    digits[n] = char(text[n].unicode());
                double d = 0;
                const auto [end, error] = std::from_chars(digits, digits + n, d);
                if (n == text.size() && error == std::errc() && end == digits + n) {
                    *ok = true;
                    return d;
                }
            }
            return text.toDouble(ok);
        }

        // The value of `text` as the row's value of the field: texts and date-times straight
        // into the rows, other values through a variant (which holds them without allocating).
        void store(qsizetype row, int column, QStringView text)
        {
            // In the escaped form, String and Memo need decodeByteChars, so they go through
            // decode. An empty text also goes there and becomes an empty QString variant.
            const FieldDef &field = m_packet.fields[column];
            switch (field.kind) {
            case FieldKind::String:
            case FieldKind::Memo:
                if (m_escapedForm)
                    break;
                [[fallthrough]];
            case FieldKind::WideString:
                // An empty text keeps the form QString gives it.
                if (text.isEmpty())
                    break;
                return m_packet.rows.setText(row, column, text);
            case FieldKind::DateTime:
            case FieldKind::SqlTimeStamp: {
                const auto [date, time] = dateAndTime(field, text);
                return m_packet.rows.setLocalDateTime(row, column, date, time);
            }
            default:
                break;
            }
            m_packet.rows.setValue(row, column, decode(field, text));
        }

        // Text without a 'T' is a date at midnight: "19800101" gives 1 Jan 1980 00:00. Either part
        // failing to parse fails the value.
        std::pair<QDate, QTime> dateAndTime(const FieldDef &field, QStringView text)
        {
            const qsizetype t = text.indexOf(u'T');
            const QDate date = parseDate(t < 0 ? text : text.left(t));
            const QTime time = t < 0 ? QTime(0, 0) : parseTime(text.mid(t + 1));
            if (!date.isValid() || !time.isValid())
                badValue(field, text, "date and time");
            return { date, time };
        }

        // Parses text by the field's kind. The integer kinds are read as 64-bit and passed to
        // field.coerce, and a DataError from it is reported as a number too wide for the field.
        // Booleans accept TRUE or FALSE in any case. WideMemo must decode to an even number of
        // bytes to form UTF-16LE units.
        QVariant decode(const FieldDef &field, QStringView text)
        {
            bool ok = false;
            switch (field.kind) {
            case FieldKind::Int8:
            case FieldKind::Int16:
            case FieldKind::Int32:
            case FieldKind::UInt8:
            case FieldKind::UInt16:
            case FieldKind::UInt32:
            case FieldKind::Int64: {
                const qlonglong n = text.toLongLong(&ok);
                if (!ok)
                    badValue(field, text, "whole number");
                try {
                    return field.coerce(QVariant(n));
                } catch (const DataError &) {
                    badValue(field, text, "whole number of this width");
                }
            }
            case FieldKind::UInt64: {
                const qulonglong n = text.toULongLong(&ok);
                if (!ok)
                    badValue(field, text, "whole number");
                return QVariant(n);
            }
            case FieldKind::Float32:
            case FieldKind::Float64:
            case FieldKind::Fixed:
            case FieldKind::FixedFmt: {
                const double d = number(text, &ok);
                if (!ok)
                    badValue(field, text, "number");
                return QVariant(d);
            }
            case FieldKind::String:
            case FieldKind::Memo:
                return m_escapedForm ? QVariant(decodeByteChars(field, text)) : QVariant(text.toString());
            case FieldKind::WideString:
                return QVariant(text.toString());
            case FieldKind::WideMemo: {
                const QByteArray bytes = base64(field, text);
                if (bytes.size() % 2 != 0)
                    badValue(field, text, "wide text (odd byte count)");
                return QVariant(QString(QStringDecoder(QStringConverter::Utf16LE)(bytes)));
            }
            case FieldKind::Blob:
                return QVariant(base64(field, text));
            case FieldKind::Boolean:
                if (text.compare(u"TRUE", Qt::CaseInsensitive) == 0)
                    return QVariant(true);
                if (text.compare(u"FALSE", Qt::CaseInsensitive) == 0)
                    return QVariant(false);
                // badValue never returns, so control does not fall into the Date case.
                badValue(field, text, "Boolean value");
            case FieldKind::Date: {
                const QDate date = parseDate(text);
                if (!date.isValid())
                    badValue(field, text, "date");
                return QVariant(date);
            }
            case FieldKind::Time: {
                const QTime time = parseTime(text);
                if (!time.isValid())
                    badValue(field, text, "time");
                return QVariant(time);
            }
            case FieldKind::DateTime:
            case FieldKind::SqlTimeStamp: {
                const auto [date, time] = dateAndTime(field, text);
                return QVariant(localDateTime(date, time));
            }
            }
            // Reached only for a kind that none of the cases above lists.
            return {};
        }

        // row must lie in 1..rows and superseded in 0..rows. With 4 rows, an entry naming row 5 or
        // row 0 fails.
        void checkChangeLog()
        {
            const int rows = int(m_packet.rows.size());
            for (const ChangeLogEntry &e : m_packet.changeLog) {
                if (e.row < 1 || e.row > rows || e.superseded < 0 || e.superseded > rows)
                    fail(QStringLiteral("CHANGE_LOG names row %1 of %2").arg(e.row).arg(rows));
            }
        }

        // Fed the whole input by the constructor, either as raw bytes or as text that has already
        // been decoded.
        QXmlStreamReader m_xml;
        // The code page of the PARAMS LCID. It decodes undeclared non-UTF-8 input and the byte
        // characters of the escaped form.
        ini::CodePage m_codePage;
        // True when the input declared no encoding and was pure ASCII. Text fields then go through
        // decodeByteChars.
        bool m_escapedForm = false;
        DataPacket m_packet;
        // One state per row read, moved into the packet only when some state is not Unchanged.
        QList<quint8> m_states;
        QStringList m_attributeNames; // by field
        QHash<QString, int> m_fieldByName; // attribute name -> field
    };

} // namespace

// Each call builds a new reader, as XmlPacketReader is used only once.
DataPacket readPacketXml(const QByteArray &xml)
{
    return XmlPacketReader(xml).read();
}

// The output is always UTF-8 with no encoding declaration, which the reader accepts as valid
// UTF-8. The reserve assumes about 16 bytes per value. Param names and values are escaped as text,
// but names are not converted to XML names.
QByteArray writePacketXml(const DataPacket &packet)
{
    QByteArray out;
    out.reserve(256 + packet.rows.size() * packet.fields.size() * 16);
    out.append(
        "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\">\n<METADATA><FIELDS>\n");
    for (const FieldDef &field : packet.fields)
        appendField(out, field);
    out.append("</FIELDS><PARAMS");
    for (const PacketParam &param : packet.params) {
        out.append(' ');
        appendEscaped(out, param.name, {});
        out.append("=\"");
        appendEscaped(out, param.value, {});
        out.append('"');
    }
    if (!packet.changeLog.isEmpty())
        appendAttribute(out, "CHANGE_LOG", changeLogText(packet.changeLog));
    if (packet.isDelta)
        out.append(" DATASET_DELTA=\"1\"");
    out.append("/></METADATA>\n<ROWDATA>\n");
    QList<QByteArray> attributeNames;
    // Each field's prefix (leading space, escaped name and ="), built once for all rows.
    for (const FieldDef &field : packet.fields)
        attributeNames.append(' ' + rowAttributeName(field.name).toUtf8() + "=\"");
    const qsizetype fieldCount = packet.fields.size();
    // Every row holds as many values as the first.
    if (!packet.rows.isEmpty() && packet.rows.columnCount() != fieldCount)
        throw DataError(QStringLiteral("Row 1 of the packet holds %1 values for %2 fields")
                            .arg(packet.rows.columnCount())
                            .arg(fieldCount));
    for (qsizetype r = 0; r < packet.rows.size(); ++r) {
        out.append("<ROW");
        // Unchanged rows get no RowState, and the reader defaults a missing one to Unchanged.
        if (const quint8 state = packet.rowState(int(r)); state != RowState::Unchanged)
            out.append(" RowState=\"").append(QByteArray::number(state)).append('"');
        for (qsizetype f = 0; f < fieldCount; ++f) {
            // Null values are left out. The reader then leaves them null, since its rows start as
            // nulls.
            if (packet.rows.isNull(r, f))
                continue;
            out.append(attributeNames[f]);
            // A local date-time is written from its date and time, without a QDateTime.
            QDate date;
            QTime time;
            if (packet.rows.localDateTimeAt(r, f, &date, &time) && isDateTime(packet.fields[f].kind))
                appendDateTime(out, date, time);
            else
                appendValue(out, packet.fields[f], packet.rows.value(r, f));
            out.append('"');
        }
        out.append("/>\n");
    }
    out.append("</ROWDATA>\n</DATAPACKET>\n");
    return out;
}

// Each change becomes rows tagged with states. A Modify becomes two rows, the original and then
// the modified, which deltaFromPacket pairs again. Row ids are not written, and deltaFromPacket
// numbers changes from 1 again.
DataPacket deltaToPacket(const Delta &delta)
{
    DataPacket packet;
    packet.fields = delta.fields;
    packet.isDelta = true;
    for (const Change &change : delta.changes) {
        switch (change.kind) {
        case ChangeKind::Insert:
            packet.rows.append(change.newValues);
            packet.rowStates.append(RowState::Inserted);
            break;
        case ChangeKind::Delete:
            packet.rows.append(change.oldValues);
            packet.rowStates.append(RowState::Deleted);
            break;
        case ChangeKind::Modify:
            packet.rows.append(change.oldValues);
            packet.rowStates.append(RowState::Original);
            packet.rows.append(change.newValues);
            packet.rowStates.append(RowState::Modified);
            break;
        }
    }
    return packet;
}

// Ids count per change, not per row, because a Modify pair moves r twice in one step. States
// Inserted, Original, Modified, Deleted give Insert 1, Modify 2 and Delete 3. Inserted is tested
// before Deleted. A row with neither, and not opening a pair, throws.
Delta deltaFromPacket(const DataPacket &packet)
{
    Delta delta;
    delta.fields = packet.fields;
    RowId id = 1;
    for (qsizetype r = 0; r < packet.rows.size(); ++r, ++id) {
        Change change;
        change.rowId = id;
        const quint8 state = packet.rowState(int(r));
        if (state & RowState::Inserted) {
            change.kind = ChangeKind::Insert;
            change.newValues = packet.rows[r];
        } else if (state & RowState::Deleted) {
            change.kind = ChangeKind::Delete;
            change.oldValues = packet.rows[r];
        } else if (state == RowState::Original && r + 1 < packet.rows.size()
            && (packet.rowState(int(r + 1)) & RowState::Modified)) {
            change.kind = ChangeKind::Modify;
            change.oldValues = packet.rows[r];
            change.newValues = packet.rows[++r];
            change.changed.resize(packet.fields.size());
            // A bit is set for each field whose old and new values differ according to sameValue.
            for (qsizetype f = 0; f < packet.fields.size(); ++f)
                change.changed.setBit(f, !sameValue(change.oldValues[f], change.newValues[f]));
        } else {
            throw PacketFormatError(
                QStringLiteral("Row %1 of the delta is neither an insert, a delete nor an "
                               "original row followed by its modified row")
                    .arg(r + 1),
                -1);
        }
        delta.changes.append(std::move(change));
    }
    return delta;
}

// Writes the delta as a packet with DATASET_DELTA set and a RowState on each row.
QByteArray writeDeltaXml(const Delta &delta)
{
    return writePacketXml(deltaToPacket(delta));
}

// Reads the XML as a packet and then pairs its rows into changes. Rows without a usable state
// throw PacketFormatError.
Delta readDeltaXml(const QByteArray &xml)
{
    return deltaFromPacket(readPacketXml(xml));
}

} // namespace vintrak::platform::dataset
