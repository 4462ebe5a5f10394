#include "platform/xls/Workbook.h"

#include "platform/xls/CompoundFile.h"
#include "platform/xls/XlsError.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSaveFile>
#include <QTime>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <optional>

namespace vintrak::platform::xls {

namespace {

    // Record types of the BIFF8 records this writer uses.
    enum Record : quint16 {
        kBof = 0x0809,
        kEof = 0x000A,
        kCodePage = 0x0042,
        kWindow1 = 0x003D,
        kDateMode = 0x0022,
        kFont = 0x0031,
        kFormat = 0x041E,
        kXf = 0x00E0,
        kStyle = 0x0293,
        kBoundSheet = 0x0085,
        kSst = 0x00FC,
        kContinue = 0x003C,
        kExtSst = 0x00FF,
        kColInfo = 0x007D,
        kDimensions = 0x0200,
        kRow = 0x0208,
        kWindow2 = 0x023E,
        kLabelSst = 0x00FD,
        kNumber = 0x0203,
        kRk = 0x027E,
        kBoolErr = 0x0205,
    };

    constexpr int kMaxRecordData = 8224;
    // Excel may refuse a workbook stream under 4,096 bytes, which the compound file would keep in
    // its mini stream; zeros after the last EOF record make it up.
    constexpr qsizetype kMinStreamSize = 4096;
    constexpr int kMaxCellText = 32767;
    constexpr int kRowBlock = 32; // rows whose ROW records precede their cells, as Excel writes them
    constexpr int kMaxWidthChars = 60;

    // Cell formats: the 15 style XFs come first, then these.
    constexpr quint16 kGeneralXf = 15;
    constexpr quint16 kDateXf = 16;
    constexpr quint16 kTimeXf = 17;
    constexpr quint16 kDateTimeXf = 18;

    struct NumberFormat {
        quint16 id;
        const char *code;
        quint16 xf;
        int widthChars;
    };
    // Day first, four-digit year, 24-hour time: how the program's grids show them.
    constexpr NumberFormat kDateFormat { 164, "dd/mm/yyyy", kDateXf, 10 };
    constexpr NumberFormat kTimeFormat { 165, "hh:mm:ss", kTimeXf, 8 };
    constexpr NumberFormat kDateTimeFormat { 166, "dd/mm/yyyy hh:mm:ss", kDateTimeXf, 19 };
    constexpr NumberFormat kDateFormats[] = { kDateFormat, kTimeFormat, kDateTimeFormat };

    const QDate kDayZero(1899, 12, 30);

    // Appends records to a byte array. Values are placed into space grown ahead of them, since
    // growing a QByteArray value by value dominated the time of a large sheet.
    class RecordWriter {
    public:
        explicit RecordWriter(qsizetype expectedSize = 4096)
            : m_bytes(expectedSize, Qt::Uninitialized)
        {
        }

        // What was written; the writer is done with it.
        QByteArray finish()
        {
            m_bytes.truncate(m_size);
            return std::move(m_bytes);
        }
        qsizetype size() const { return m_size; }

        void begin(quint16 type)
        {
            m_start = m_size;
            add16(type);
            add16(0);
        }
        void end() { qToLittleEndian(quint16(recordSize()), m_bytes.data() + m_start + 2); }
        int recordSize() const { return int(m_size - m_start - 4); }
        qsizetype recordStart() const { return m_start; }

        void add8(quint8 value) { *grow(1) = char(value); }
        void add16(quint16 value) { qToLittleEndian(value, grow(2)); }
        void add32(quint32 value) { qToLittleEndian(value, grow(4)); }
        void addDouble(double value) { qToLittleEndian(std::bit_cast<quint64>(value), grow(8)); }
        // Characters of a string: one byte each when all are Latin-1, else UTF-16LE.
        void addChars(const QChar *chars, int count, bool wide)
        {
            char *out = grow(qsizetype(count) * (wide ? 2 : 1));
            for (int i = 0; i < count; ++i) {
                if (wide)
                    qToLittleEndian(chars[i].unicode(), out + 2 * i);
                else
                    out[i] = char(chars[i].unicode());
            }
        }

        void record(quint16 type, std::initializer_list<quint16> words)
        {
            char *out = grow(4 + 2 * qsizetype(words.size()));
            qToLittleEndian(type, out);
            qToLittleEndian(quint16(2 * words.size()), out + 2);
            out += 4;
            for (quint16 word : words) {
                qToLittleEndian(word, out);
                out += 2;
            }
        }

        // A cell record: its header and place, with room for the value that follows.
        char *cell(quint16 type, int row, int column, quint16 xf, int valueSize)
        {
            char *out = grow(10 + valueSize);
            qToLittleEndian(type, out);
            qToLittleEndian(quint16(6 + valueSize), out + 2);
            qToLittleEndian(quint16(row), out + 4);
            qToLittleEndian(quint16(column), out + 6);
            qToLittleEndian(xf, out + 8);
            return out + 10;
        }

    private:
        char *grow(qsizetype size)
        {
            if (m_size + size > m_bytes.size())
                m_bytes.resize(qMax(2 * m_bytes.size(), m_size + size));
            char *at = m_bytes.data() + m_size;
            m_size += size;
            return at;
        }

        QByteArray m_bytes;
        qsizetype m_size = 0;
        qsizetype m_start = 0;
    };

    bool needsWide(const QString &text)
    {
        for (QChar c : text) {
            if (c.unicode() > 0xFF)
                return true;
        }
        return false;
    }

    // A string field: its length (a byte in the short form, else two), an option byte, the characters.
    enum class Length { Byte, Word };
    void addString(RecordWriter &out, const QString &text, Length length)
    {
        const bool wide = needsWide(text);
        if (length == Length::Byte)
            out.add8(quint8(text.size()));
        else
            out.add16(quint16(text.size()));
        out.add8(wide ? 1 : 0);
        out.addChars(text.constData(), int(text.size()), wide);
    }

    QString cellText(const QString &text)
    {
        if (text.size() <= kMaxCellText)
            return text;
        QString cut = text.left(kMaxCellText);
        if (cut.back().isHighSurrogate())
            cut.chop(1);
        return cut;
    }

    // The 30-bit RK form of a number when it holds the number exactly: an integer, an integer
    // hundredth, or a double whose low 34 bits are zero.
    std::optional<quint32> rkValue(double value)
    {
        constexpr double kLimit = 1 << 29;
        if (std::isfinite(value)) {
            if (value == std::floor(value) && value >= -kLimit && value < kLimit)
                return (quint32(qint32(value)) << 2) | 2;
            const double hundredths = value * 100;
            if (hundredths == std::floor(hundredths) && hundredths >= -kLimit && hundredths < kLimit
                && double(qint32(hundredths)) / 100 == value)
                return (quint32(qint32(hundredths)) << 2) | 3;
        }
        const quint64 bits = std::bit_cast<quint64>(value);
        if ((bits & 0x3FFFFFFFFull) == 0)
            return quint32(bits >> 32);
        return std::nullopt;
    }

    // The characters a number takes in the General format, near enough for a column's width.
    int numberWidth(double value)
    {
        if (value != std::floor(value) || std::abs(value) >= 1e15)
            return 12;
        int width = value < 0 ? 2 : 1;
        for (double rest = std::abs(value); rest >= 10; rest /= 10)
            ++width;
        return width;
    }

    // The unique texts of the sheet in order of first use, and how many cells use them.
    struct SharedStrings {
        QHash<QString, quint32> index;
        QStringList texts;
        quint32 references = 0;
        qsizetype characterBytes = 0; // of all texts, each as the SST holds it

        quint32 add(const QString &text)
        {
            ++references;
            const auto found = index.constFind(text);
            if (found != index.constEnd())
                return *found;
            const quint32 id = quint32(texts.size());
            index.insert(text, id);
            texts.append(text);
            characterBytes += text.size() * (needsWide(text) ? 2 : 1);
            return id;
        }
    };

    class SheetWriter {
    public:
        explicit SheetWriter(const Sheet &sheet)
            : m_sheet(sheet)
            , m_columns(int(sheet.headings.size()))
            , m_cells(qMin<qsizetype>((qsizetype(sheet.rowCount) + 1) * (m_columns * 18 + 20), 1 << 26))
        {
            for (const QString &heading : sheet.headings)
                m_widthChars.append(int(qMin<qsizetype>(heading.size(), kMaxWidthChars)));
        }

        // The cell table: ROW records and cells, in blocks of rows.
        void writeCells()
        {
            const int rows = m_columns ? m_sheet.rowCount + 1 : 0;
            for (int block = 0; block < rows; block += kRowBlock) {
                const int blockEnd = qMin(rows, block + kRowBlock);
                for (int row = block; row < blockEnd; ++row)
                    m_cells.record(
                        kRow, { quint16(row), 0, quint16(m_columns), 0x00FF, 0, 0, 0x0100, kGeneralXf });
                for (int row = block; row < blockEnd; ++row) {
                    for (int column = 0; column < m_columns; ++column) {
                        if (row == 0)
                            writeText(0, column, m_sheet.headings[column]);
                        else
                            writeCell(row, column, m_sheet.cell(row - 1, column));
                    }
                }
            }
        }

        const SharedStrings &strings() const { return m_strings; }
        QByteArray takeCells() { return m_cells.finish(); }

        // The worksheet substream up to its cell table.
        QByteArray sheetStart() const
        {
            RecordWriter out;
            out.record(kBof, { 0x0600, 0x0010, 0x0DBB, 0x07CC, 0, 0, 6, 0 });
            for (int column = 0; column < m_columns; ++column) {
                const quint16 width = quint16(qMin(255, m_widthChars[column] + 2) * 256);
                out.record(kColInfo, { quint16(column), quint16(column), width, kGeneralXf, 0, 0 });
            }
            const quint32 rows = m_columns ? quint32(m_sheet.rowCount + 1) : 0;
            out.begin(kDimensions);
            out.add32(0);
            out.add32(rows);
            out.add16(0);
            out.add16(quint16(m_columns));
            out.add16(0);
            out.end();
            return out.finish();
        }

        // The worksheet substream after its cell table.
        static QByteArray sheetEnd()
        {
            RecordWriter out;
            out.record(kWindow2, { 0x06B6, 0, 0, 0x0040, 0, 0, 0, 0, 0 });
            out.record(kEof, {});
            return out.finish();
        }

    private:
        void writeCell(int row, int column, const QVariant &value)
        {
            switch (value.typeId()) {
            case QMetaType::UnknownType:
                return;
            case QMetaType::Bool:
                qToLittleEndian(
                    quint16(value.toBool() ? 1 : 0), m_cells.cell(kBoolErr, row, column, kGeneralXf, 2));
                return;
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
            case QMetaType::ULongLong:
            case QMetaType::Float:
            case QMetaType::Double:
                writeNumber(row, column, kGeneralXf, value.toDouble());
                widen(column, numberWidth(value.toDouble()));
                return;
            case QMetaType::QString:
                writeText(row, column, value.toString());
                return;
            case QMetaType::QDate:
                if (const QDate date = value.toDate(); date.isValid())
                    writeMoment(row, column, kDateFormat, double(kDayZero.daysTo(date)));
                return;
            case QMetaType::QTime:
                if (const QTime time = value.toTime(); time.isValid())
                    writeMoment(row, column, kTimeFormat, dayFraction(time));
                return;
            case QMetaType::QDateTime:
                if (const QDateTime moment = value.toDateTime(); moment.isValid())
                    writeMoment(row, column, kDateTimeFormat,
                        double(kDayZero.daysTo(moment.date())) + dayFraction(moment.time()));
                return;
            default:
                throw XlsError(
                    QStringLiteral("A spreadsheet cell cannot hold a value of type %1 (row %2, column %3)")
                        .arg(QString::fromLatin1(value.typeName()))
                        .arg(row + 1)
                        .arg(column + 1));
            }
        }

        static double dayFraction(QTime time) { return time.msecsSinceStartOfDay() / 86400000.0; }

        void writeMoment(int row, int column, const NumberFormat &format, double serial)
        {
            writeNumber(row, column, format.xf, serial);
            widen(column, format.widthChars);
        }

        void writeNumber(int row, int column, quint16 xf, double value)
        {
            if (const auto rk = rkValue(value))
                qToLittleEndian(*rk, m_cells.cell(kRk, row, column, xf, 4));
            else
                qToLittleEndian(std::bit_cast<quint64>(value), m_cells.cell(kNumber, row, column, xf, 8));
        }

        void writeText(int row, int column, const QString &text)
        {
            const QString kept = cellText(text);
            qToLittleEndian(m_strings.add(kept), m_cells.cell(kLabelSst, row, column, kGeneralXf, 4));
            widen(column, int(qMin<qsizetype>(kept.size(), kMaxWidthChars)));
        }

        void widen(int column, int chars) { m_widthChars[column] = qMax(m_widthChars[column], chars); }

        const Sheet &m_sheet;
        const int m_columns;
        RecordWriter m_cells;
        SharedStrings m_strings;
        QList<int> m_widthChars;
    };

    // One entry of EXTSST: where a bucket's first string starts, in the stream and in its record.
    struct StringPlace {
        quint32 streamOffset;
        quint16 recordOffset;
    };

    // SST, its strings running on in CONTINUE records: a string's length and option byte stay in
    // one record, its characters may break between records, and the part after a break opens with
    // the option byte again.
    QList<StringPlace> writeSst(RecordWriter &out, const SharedStrings &strings, int bucketSize)
    {
        QList<StringPlace> places;
        out.begin(kSst);
        out.add32(strings.references);
        out.add32(quint32(strings.texts.size()));
        for (int i = 0; i < strings.texts.size(); ++i) {
            const QString &text = strings.texts[i];
            const bool wide = needsWide(text);
            const int charSize = wide ? 2 : 1;
            if (out.recordSize() + 3 + (text.isEmpty() ? 0 : charSize) > kMaxRecordData) {
                out.end();
                out.begin(kContinue);
            }
            if (i % bucketSize == 0)
                places.append({ quint32(out.size()), quint16(out.size() - out.recordStart()) });
            out.add16(quint16(text.size()));
            out.add8(wide ? 1 : 0);
            int written = 0;
            while (written < text.size()) {
                int room = (kMaxRecordData - out.recordSize()) / charSize;
                if (room == 0) {
                    out.end();
                    out.begin(kContinue);
                    out.add8(wide ? 1 : 0);
                    room = (kMaxRecordData - out.recordSize()) / charSize;
                }
                const int count = qMin(room, int(text.size()) - written);
                out.addChars(text.constData() + written, count, wide);
                written += count;
            }
        }
        out.end();
        return places;
    }

    void writeExtSst(RecordWriter &out, const QList<StringPlace> &places, int bucketSize)
    {
        out.begin(kExtSst);
        out.add16(quint16(bucketSize));
        for (const StringPlace &place : places) {
            out.add32(place.streamOffset);
            out.add16(place.recordOffset);
            out.add16(0);
        }
        out.end();
    }

    void writeXf(RecordWriter &out, quint16 format, bool style)
    {
        out.begin(kXf);
        out.add16(0); // font
        out.add16(format);
        out.add16(style ? 0xFFF5 : 0x0001); // a style, or a cell of the Normal style; locked
        out.add8(0x20); // bottom aligned
        out.add8(0);
        out.add8(0);
        out.add8(style || format == 0 ? 0 : 0x04); // a cell format that sets its number format
        out.add32(0);
        out.add32(0);
        out.add16(0x20C0); // no pattern, system colours
        out.end();
    }

    // The workbook globals up to the sheet, with the sheet's offset left for the caller to place.
    QByteArray globals(const SharedStrings &strings, int &sheetOffsetAt)
    {
        // Room for the SST's texts, their headers and a CONTINUE header per 8 KiB, as the SST
        // is most of the globals.
        RecordWriter out(2 * 4096 + strings.characterBytes * 8232 / 8224 + 3 * strings.texts.size());
        out.record(kBof, { 0x0600, 0x0005, 0x0DBB, 0x07CC, 0, 0, 6, 0 });
        out.record(kCodePage, { 1200 }); // UTF-16
        out.record(kWindow1, { 0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258 });
        out.record(kDateMode, { 0 }); // days from 1899-12-30
        for (int i = 0; i < 4; ++i) {
            out.begin(kFont);
            out.add16(200); // 10 points
            out.add16(0);
            out.add16(0x7FFF);
            out.add16(400);
            out.add16(0);
            out.add32(0);
            addString(out, QStringLiteral("Tahoma"), Length::Byte); // has Thai glyphs
            out.end();
        }
        for (const NumberFormat &format : kDateFormats) {
            out.begin(kFormat);
            out.add16(format.id);
            addString(out, QString::fromLatin1(format.code), Length::Word);
            out.end();
        }
        for (int i = 0; i < kGeneralXf; ++i)
            writeXf(out, 0, true);
        writeXf(out, 0, false);
        for (const NumberFormat &format : kDateFormats)
            writeXf(out, format.id, false);
        out.record(kStyle, { 0x8000, 0xFF00 }); // Normal, built in, on XF 0
        out.begin(kBoundSheet);
        sheetOffsetAt = int(out.size());
        out.add32(0);
        out.add16(0); // visible worksheet
        addString(out, QStringLiteral("Sheet1"), Length::Byte);
        out.end();
        const int bucketSize = qMax(8, int(strings.texts.size() / 128) + 1);
        writeExtSst(out, writeSst(out, strings, bucketSize), bucketSize);
        out.record(kEof, {});
        return out.finish();
    }

} // namespace

// The workbook stream in the pieces it is made of, so that a large cell table is not copied
// to join them.
class WorkbookPieces {
public:
    explicit WorkbookPieces(const Sheet &sheet)
    {
        if (sheet.rowCount > kMaxDataRows)
            throw XlsError(
                QStringLiteral("An .xls sheet holds at most %L1 rows below its headings; this one has %L2")
                    .arg(kMaxDataRows)
                    .arg(sheet.rowCount));
        if (sheet.headings.size() > kMaxColumns)
            throw XlsError(QStringLiteral("An .xls sheet holds at most %1 columns; this one has %2")
                               .arg(kMaxColumns)
                               .arg(sheet.headings.size()));
        SheetWriter writer(sheet);
        writer.writeCells();
        int sheetOffsetAt = 0;
        m_globals = globals(writer.strings(), sheetOffsetAt);
        qToLittleEndian(quint32(m_globals.size()), m_globals.data() + sheetOffsetAt);
        m_sheetStart = writer.sheetStart();
        m_cells = writer.takeCells();
        m_sheetEnd = SheetWriter::sheetEnd();
        const qsizetype size = m_globals.size() + m_sheetStart.size() + m_cells.size() + m_sheetEnd.size();
        m_sheetEnd.append(QByteArray(qMax<qsizetype>(0, kMinStreamSize - size), '\0'));
    }

    QList<QByteArrayView> pieces() const { return { m_globals, m_sheetStart, m_cells, m_sheetEnd }; }

private:
    QByteArray m_globals;
    QByteArray m_sheetStart;
    QByteArray m_cells;
    QByteArray m_sheetEnd;
};

QByteArray workbookStream(const Sheet &sheet)
{
    const WorkbookPieces workbook(sheet);
    QByteArray stream;
    for (QByteArrayView piece : workbook.pieces())
        stream.append(piece);
    return stream;
}

void writeXlsFile(const Sheet &sheet, const QString &path)
{
    const WorkbookPieces workbook(sheet);
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly)
        && writeCompoundFile(file, QStringLiteral("Workbook"), workbook.pieces()) && file.commit();
    if (!written)
        throw XlsError(
            QStringLiteral("Cannot write the spreadsheet file %1: %2").arg(path, file.errorString()));
}

} // namespace vintrak::platform::xls
