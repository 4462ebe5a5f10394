/*
 * Turns RTF text into paragraphs of font-tagged runs, or plain text into one left-aligned
 * paragraph per line, and can rewrite pattern matches inside such text while keeping each run's
 * font. RtfReader makes one pass over the characters with a stack of group states, pushed on '{'
 * and popped on '}'. Control words change the top state or switch its destination to the font
 * table, the colour table or skipping. Hex-escaped bytes are buffered and decoded together in the
 * code page of the current font's charset, or the document's \ansicpg. Runs with equal fonts merge
 * as text arrives, and paragraphs close on \par or an escaped line end.
 */
#include "platform/report/RichText.h"

#include "platform/error/Error.h"
#include "platform/ini/CodePage.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace vintrak::platform::report {

namespace {

    // The Windows code page of a font charset; 0 for the ANSI and default charsets, which take
    // the document's.
    int codePageOfCharset(int charset)
    {
        // Charsets not listed return 0, so their text decodes in the document's code page through
        // currentCodePage.
        switch (charset) {
        case 77:
            return 10000;
        case 128:
            return 932;
        case 129:
            return 949;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        default:
            return 0;
        }
    }

    // Destinations whose text is not the document's.
    bool isSkippedDestination(QStringView word)
    {
        // Names are compared exactly and case-sensitively. A group that opens one of these drops
        // all of its text and control words until its closing brace.
        static const char *const names[] = { "stylesheet", "info", "pict", "object", "header", "headerl",
            "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "fldinst", "listtable",
            "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "themedata", "colorschememapping",
            "latentstyles", "datastore", "revtbl", "filetbl", "footnote", "annotation", "comment",
            "userprops", "nonshppict", "private" };
        for (const char *name : names) {
            if (word == QLatin1String(name))
                return true;
        }
        return false;
    }

    // Returns -1 for anything but a hex digit, so the caller can tell a \'hh escape that was cut
    // short.
    int hexDigit(QChar c)
    {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return -1;
    }

    // Holds a reference to the input string, which must outlive the reader. read() is called once,
    // since it moves the result out.
    class RtfReader {
    public:
        RtfReader(const QString &rtf, const FontSpec &base)
            : m_rtf(rtf)
            , m_base(base)
        {
        }

        RichText read();

    private:
        enum class Destination { Text, Skip, FontTable, ColorTable };

        // Copied onto the stack at each '{', so formatting or a destination set inside a group
        // ends at the group's '}'.
        struct State {
            Destination destination = Destination::Text;
            int font = -1; // -1: the document's default font
            double size = 10;
            bool bold = false;
            bool italic = false;
            bool underline = false;
            bool strikeOut = false;
            int color = 0; // an index of the colour table, whose automatic entries take the base's
            int fallbackCharacters = 1; // \uc
            TextAlignment alignment = TextAlignment::Left;
        };

        struct FontEntry {
            QString name;
            // 0 means the font's charset names no code page, and the document's is used instead.
            int codePage = 0;
        };

        void resetCharacter(State &state) const;
        void controlWord(QStringView word, bool hasNumber, int number);
        void controlSymbol(QChar symbol);
        void text(const QString &text);
        void byte(char value);
        void flushBytes();
        void endParagraph();
        // A paragraph takes the alignment in force where it ends, the next one starts with it.
        void setAlignment(TextAlignment alignment)
        {
            m_states.back().alignment = alignment;
            m_paragraph.alignment = alignment;
        }
        FontSpec currentFont() const;
        int currentCodePage() const;
        QString decode(const QByteArray &bytes, int codePage);

        const QString &m_rtf;
        FontSpec m_base;
        std::vector<State> m_states;
        int m_skipFallback = 0;
        int m_defaultFont = -1;
        // This default holds until an \ansicpg word with a positive number replaces it.
        int m_documentCodePage = 1252;
        std::map<int, FontEntry> m_fonts;
        std::vector<qint64> m_colors; // -1: automatic
        int m_tableFont = -1; // the font table entry being read
        int m_tableCharset = 0;
        QString m_tableName;
        // A red of -1 marks a colour-table entry that has had no colour word yet, so its ';'
        // stores -1, meaning automatic.
        qint64 m_red = -1, m_green = 0, m_blue = 0;
        QByteArray m_bytes; // \'hh bytes not yet decoded, in m_bytesCodePage
        int m_bytesCodePage = 0;
        // A cache holding one decoder per code page, built the first time that code page is
        // needed.
        std::map<int, std::unique_ptr<ini::CodePage>> m_codePages;
        RichText m_out;
        RichParagraph m_paragraph;
    };

    // Used for the first state and for \plain. Size and styles come from the base font; font -1
    // falls back to \deff; colour index 0 keeps the base colour when table entry 0 is automatic,
    // as a table that starts with ";" makes it.
    void RtfReader::resetCharacter(State &state) const
    {
        state.font = -1;
        state.size = m_base.size;
        state.bold = m_base.bold;
        state.italic = m_base.italic;
        state.underline = m_base.underline;
        state.strikeOut = m_base.strikeOut;
        state.color = 0;
    }

    // The name comes from the table entry of the state's font, or of \deff; a missing entry or an
    // empty name keeps the base name. Example: the table
    // ";\red255\green0\blue0;\red0\green0\blue255;" gives m_colors [-1, 0xFF0000, 0x0000FF], so
    // \cf2 yields colour 0x0000FF. \cf0 or an index past the table keeps the base colour.
    FontSpec RtfReader::currentFont() const
    {
        const State &state = m_states.back();
        FontSpec font = m_base;
        const auto entry = m_fonts.find(state.font >= 0 ? state.font : m_defaultFont);
        if (entry != m_fonts.end() && !entry->second.name.isEmpty())
            font.name = entry->second.name;
        font.size = state.size;
        font.bold = state.bold;
        font.italic = state.italic;
        font.underline = state.underline;
        font.strikeOut = state.strikeOut;
        if (size_t(state.color) < m_colors.size() && m_colors[size_t(state.color)] >= 0)
            font.color = quint32(m_colors[size_t(state.color)]);
        return font;
    }

    int RtfReader::currentCodePage() const
    {
        const State &state = m_states.back();
        const auto entry = m_fonts.find(state.font >= 0 ? state.font : m_defaultFont);
        if (entry != m_fonts.end() && entry->second.codePage != 0)
            return entry->second.codePage;
        return m_documentCodePage;
    }

    // The decoder is named "CP" plus the number, e.g. 1252 gives "CP1252".
    QString RtfReader::decode(const QByteArray &bytes, int codePage)
    {
        auto found = m_codePages.find(codePage);
        if (found == m_codePages.end())
            found
                = m_codePages
                      .emplace(codePage, std::make_unique<ini::CodePage>("CP" + QByteArray::number(codePage)))
                      .first;
        try {
            return found->second->decode(bytes);
        } catch (const error::Error &) {
            // Bytes that are no text in the code page show as such rather than vanish.
            return QString(bytes.size(), QChar::ReplacementCharacter);
        }
    }

    // Called before any other output, so buffered bytes keep their place in the text. The buffer
    // is emptied before text() runs.
    void RtfReader::flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QByteArray bytes = std::exchange(m_bytes, {});
        text(decode(bytes, m_bytesCodePage));
    }

    // A multibyte character split over several \'hh escapes must be decoded as one sequence. Bytes
    // therefore accumulate while the code page stays the same, and a change of code page flushes
    // the bytes gathered so far.
    void RtfReader::byte(char value)
    {
        const int codePage = currentCodePage();
        if (!m_bytes.isEmpty() && codePage != m_bytesCodePage)
            flushBytes();
        m_bytesCodePage = codePage;
        m_bytes.append(value);
    }

    // In the font table, characters build a name until ';', which stores it under the number of
    // the last \f with that font's charset code page. An entry with no \f number is discarded. In
    // the colour table only ';' matters: it packs the components, e.g. red 255, green 128, blue 0
    // gives 0xFF8000.
    void RtfReader::text(const QString &text)
    {
        State &state = m_states.back();
        switch (state.destination) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            for (const QChar c : text) {
                if (c == QChar(';')) {
                    if (m_tableFont >= 0)
                        m_fonts[m_tableFont] = { m_tableName.trimmed(), codePageOfCharset(m_tableCharset) };
                    m_tableName.clear();
                } else {
                    m_tableName += c;
                }
            }
            return;
        case Destination::ColorTable:
            for (const QChar c : text) {
                if (c != QChar(';'))
                    continue;
                m_colors.push_back(m_red < 0 ? -1 : (m_red << 16) | (m_green << 8) | m_blue);
                m_red = -1;
                m_green = m_blue = 0;
            }
            return;
        case Destination::Text:
            break;
        }
        if (text.isEmpty())
            return;
        const FontSpec font = currentFont();
        std::vector<TextRun> &runs = m_paragraph.runs;
        // Consecutive text with the same font extends one run, so the characters of "ab", passed
        // one by one, become a single run "ab".
        if (!runs.empty() && runs.back().font == font)
            runs.back().text += text;
        else
            runs.push_back({ text, font });
    }

    // Nothing happens outside the Text destination, so a \par inside a skipped header or the font
    // table adds no paragraph. The next paragraph starts with the alignment now in force.
    void RtfReader::endParagraph()
    {
        if (m_states.back().destination != Destination::Text)
            return;
        // An empty paragraph keeps its font: it is a line of that height.
        if (m_paragraph.runs.empty())
            m_paragraph.runs.push_back({ QString(), currentFont() });
        m_out.paragraphs.push_back(std::move(m_paragraph));
        m_paragraph = {};
        m_paragraph.alignment = m_states.back().alignment;
    }

    // \* marks the enclosing group as ignorable, so its content is dropped whether or not its
    // destination word is known.
    void RtfReader::controlSymbol(QChar symbol)
    {
        switch (symbol.unicode()) {
        case '\\':
        case '{':
        case '}':
            text(QString(symbol));
            break;
        case '~':
            text(QString(QChar(0x00A0)));
            break;
        case '_':
            text(QString(QChar(0x2011)));
            break;
        case '*':
            m_states.back().destination = Destination::Skip;
            break;
        case '\r':
        case '\n':
            endParagraph(); // a control symbol of a line end is a \par
            break;
        default: // \- and other symbols print nothing
            break;
        }
    }

    // Skipped groups return first. Then the font and colour tables consume only their own words,
    // and everything else styles the text. A word with no number or a nonzero one turns a style
    // on: \b sets bold, \b0 clears it.
    void RtfReader::controlWord(QStringView word, bool hasNumber, int number)
    {
        State &state = m_states.back();
        const auto is = [&](const char *name) { return word == QLatin1String(name); };
        const bool on = !hasNumber || number != 0;
        if (state.destination == Destination::Skip)
            return;
        if (state.destination == Destination::FontTable) {
            if (is("f")) {
                // Each \f in the table starts a new entry and resets the charset, so a font
                // without \fcharset gets code page 0.
                m_tableFont = number;
                m_tableCharset = 0;
            } else if (is("fcharset"))
                m_tableCharset = number;
            else if (isSkippedDestination(word))
                state.destination = Destination::Skip;
            return;
        }
        if (state.destination == Destination::ColorTable) {
            if (is("red"))
                m_red = std::clamp(number, 0, 255);
            else if (is("green"))
                m_green = std::clamp(number, 0, 255);
            else if (is("blue"))
                m_blue = std::clamp(number, 0, 255);
            // An entry with only green or blue is still a colour with red 0, e.g. "\green128;"
            // gives 0x008000.
            if (m_red < 0 && (is("green") || is("blue")))
                m_red = 0;
            return;
        }
        // These destinations are set on the current group's state, so they end at that group's
        // '}'. \colortbl also clears any earlier table.
        if (is("fonttbl")) {
            state.destination = Destination::FontTable;
            m_tableFont = -1;
            m_tableCharset = 0;
            m_tableName.clear();
        } else if (is("colortbl")) {
            state.destination = Destination::ColorTable;
            m_colors.clear();
            m_red = -1;
        } else if (isSkippedDestination(word)) {
            state.destination = Destination::Skip;
        } else if (is("ansicpg")) {
            if (number > 0)
                m_documentCodePage = number;
        } else if (is("deff")) {
            m_defaultFont = number;
        } else if (is("f")) {
            state.font = number;
        } else if (is("fs")) {
            // Sizes are in half-points: \fs24 gives 12 pt. A value above 3276 gives 1638 pt, and
            // \fs0 or a missing number leaves the size unchanged.
            if (hasNumber && number > 0)
                state.size = std::min(number, 3276) / 2.0;
        } else if (is("b")) {
            state.bold = on;
        } else if (is("i")) {
            state.italic = on;
        } else if (is("ul")) {
            state.underline = on;
        } else if (is("ulnone")) {
            state.underline = false;
        } else if (is("strike")) {
            state.strikeOut = on;
        } else if (is("cf")) {
            // A negative index becomes 0.
            state.color = std::max(0, number);
        } else if (is("plain")) {
            resetCharacter(state);
        } else if (is("pard") || is("ql")) {
            setAlignment(TextAlignment::Left);
        } else if (is("qc")) {
            setAlignment(TextAlignment::Center);
        } else if (is("qr")) {
            setAlignment(TextAlignment::Right);
        } else if (is("qj")) {
            setAlignment(TextAlignment::Justify);
        } else if (is("par")) {
            endParagraph();
        } else if (is("line")) {
            text(QString(QChar::LineSeparator));
        } else if (is("tab")) {
            text(QStringLiteral("\t"));
        } else if (is("uc")) {
            state.fallbackCharacters = std::clamp(number, 0, 16);
        } else if (is("u") && hasNumber) {
            text(QString(QChar(char16_t(number < 0 ? number + 65536 : number))));
            m_skipFallback = state.fallbackCharacters;
        }
    }

    RichText RtfReader::read()
    {
        State initial;
        resetCharacter(initial);
        m_states.push_back(initial);
        const qsizetype size = m_rtf.size();
        qsizetype i = 0;
        // Everything is inside the first group; what follows it is not the document.
        bool started = false;
        while (i < size) {
            const QChar c = m_rtf[i];
            if (c == QChar('{') || c == QChar('}')) {
                flushBytes();
                m_skipFallback = 0;
                ++i;
                if (c == QChar('{')) {
                    // The new group starts as a copy of the enclosing state.
                    m_states.push_back(m_states.back());
                    started = true;
                } else if (m_states.size() > 1) {
                    m_states.pop_back();
                    if (m_states.size() == 1 && started)
                        break;
                }
                continue;
            }
            if (c == QChar('\\') && i + 1 < size) {
                const QChar next = m_rtf[i + 1];
                if (next == QChar('\'')) {
                    // Two hex digits; a value cut short is dropped with the digit it has.
                    const int high = i + 2 < size ? hexDigit(m_rtf[i + 2]) : -1;
                    const int low = high >= 0 && i + 3 < size ? hexDigit(m_rtf[i + 3]) : -1;
                    i += 2 + (high >= 0) + (low >= 0);
                    if (low < 0)
                        continue;
                    const int value = high * 16 + low;
                    if (m_skipFallback > 0) {
                        --m_skipFallback;
                        continue;
                    }
                    byte(char(value));
                    continue;
                }
                flushBytes();
                // A backslash followed by anything but an ASCII letter is a two-character control
                // symbol. This includes a backslash before a line end, which ends the paragraph.
                if (!(next.unicode() < 128 && QChar(next).isLetter())) {
                    i += 2;
                    if (m_skipFallback > 0) {
                        --m_skipFallback;
                        continue;
                    }
                    controlSymbol(next);
                    continue;
                }
                qsizetype j = i + 1;
                // A control word takes at most 32 letters; further letters are read as text.
                while (j < size && m_rtf[j].unicode() < 128 && m_rtf[j].isLetter() && j - i <= 32)
                    ++j;
                const QStringView word = QStringView(m_rtf).mid(i + 1, j - i - 1);
                bool hasNumber = false;
                bool negative = false;
                qint64 number = 0;
                if (j < size && m_rtf[j] == QChar('-')) {
                    negative = true;
                    ++j;
                }
                while (j < size && m_rtf[j].unicode() < 128 && m_rtf[j].isDigit()) {
                    hasNumber = true;
                    // The value is capped at 1 << 30, so a long run of digits cannot overflow, and
                    // the signed value fits in int.
                    number = std::min<qint64>(number * 10 + m_rtf[j].digitValue(), 1 << 30);
                    ++j;
                }
                // One space after a control word is its delimiter and is not text.
                if (j < size && m_rtf[j] == QChar(' '))
                    ++j;
                i = j;
                // A whole control word inside the fallback counts as a single skipped character.
                if (m_skipFallback > 0) {
                    --m_skipFallback;
                    continue;
                }
                controlWord(word, hasNumber, int(negative ? -number : number));
                continue;
            }
            ++i;
            // Raw line ends and NUL characters print nothing; only \par or an escaped line end
            // starts a new paragraph.
            if (c == QChar('\r') || c == QChar('\n') || c == QChar(0))
                continue;
            if (m_skipFallback > 0) {
                --m_skipFallback;
                continue;
            }
            flushBytes();
            text(QString(c));
        }
        // Unclosed groups are dropped at the end, and the destination is forced back to Text so
        // that truncated input still keeps its last paragraph.
        flushBytes();
        m_states.resize(1);
        m_states.back().destination = Destination::Text;
        // The closing paragraph mark of the document is no line of its own.
        if (!m_paragraph.runs.empty())
            endParagraph();
        return std::move(m_out);
    }

} // namespace

QString RichText::plainText() const
{
    QString out;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            out += QChar('\n');
        for (const TextRun &run : paragraphs[i].runs)
            out += run.text;
    }
    out.replace(QChar::LineSeparator, QChar('\n'));
    return out;
}

// Only the exact prefix "{\rtf" is read as RTF. Otherwise carriage returns are removed and each
// line becomes a left-aligned paragraph in the base font; empty input gives one paragraph holding
// one empty run.
RichText readRichText(const QString &rtf, const FontSpec &base)
{
    if (rtf.startsWith(QLatin1String("{\\rtf")))
        return RtfReader(rtf, base).read();
    RichText plain;
    for (const QString &line : QString(rtf).remove(QChar('\r')).split(QChar('\n')))
        plain.paragraphs.push_back({ TextAlignment::Left, { { line, base } } });
    return plain;
}

// Matches are searched in each paragraph's joined run text, so a match can span runs but never
// paragraphs. The replacement takes the font of the run where the match starts, and unmatched
// stretches are copied with their own fonts, merging equal neighbours.
RichText replaceMatches(const RichText &text, const QRegularExpression &pattern,
    const std::function<QString(const QRegularExpressionMatch &)> &replacement)
{
    RichText out;
    for (const RichParagraph &paragraph : text.paragraphs) {
        QString plain;
        std::vector<qsizetype> starts; // where each run begins in plain
        for (const TextRun &run : paragraph.runs) {
            starts.push_back(plain.size());
            plain += run.text;
        }
        RichParagraph merged { paragraph.alignment, {} };
        const auto append = [&](const QString &piece, const FontSpec &font) {
            if (!merged.runs.empty() && merged.runs.back().font == font)
                merged.runs.back().text += piece;
            else
                merged.runs.push_back({ piece, font });
        };
        // Copies the slice [from, to) of the joined text, clipped run by run. Example: runs "ab"
        // and "cd" with starts [0, 2], copied over [1, 3), append "b" and then "c".
        const auto copy = [&](qsizetype from, qsizetype to) {
            for (size_t r = 0; r < paragraph.runs.size(); ++r) {
                const qsizetype begin = std::max(from, starts[r]);
                const qsizetype end = std::min(to, starts[r] + paragraph.runs[r].text.size());
                if (begin < end)
                    append(
                        paragraph.runs[r].text.mid(begin - starts[r], end - begin), paragraph.runs[r].font);
            }
        };
        // Picks the last run starting at or before the position: with starts [0, 2], position 2
        // falls in the second run.
        const auto fontAt = [&](qsizetype at) {
            size_t r = 0;
            while (r + 1 < starts.size() && starts[r + 1] <= at)
                ++r;
            return paragraph.runs[r].font;
        };
        qsizetype from = 0;
        for (const QRegularExpressionMatch &match : pattern.globalMatch(plain)) {
            copy(from, match.capturedStart());
            append(replacement(match), fontAt(match.capturedStart()));
            from = match.capturedEnd();
        }
        // When no match moved the cursor past the start, the paragraph is copied unchanged with
        // its original runs.
        if (from == 0) {
            out.paragraphs.push_back(paragraph);
            continue;
        }
        copy(from, plain.size());
        out.paragraphs.push_back(std::move(merged));
    }
    return out;
}

// Writes one line per paragraph: the alignment, then each run as its quoted font name, its size,
// its style flags and a six-digit hex colour when that colour is not black, followed by its quoted
// text. Example: center ['Arial' 12 bold #ff0000]"Hi".
QString describeRichText(const RichText &text)
{
    // The order follows TextAlignment: Left, Center, Right, Justify.
    static const char *const alignments[] = { "left", "center", "right", "justify" };
    QString out;
    for (const RichParagraph &paragraph : text.paragraphs) {
        out += QLatin1String(alignments[int(paragraph.alignment)]);
        for (const TextRun &run : paragraph.runs) {
            const FontSpec &f = run.font;
            out += QStringLiteral(" ['%1' %2").arg(f.name).arg(f.size);
            if (f.bold)
                out += QStringLiteral(" bold");
            if (f.italic)
                out += QStringLiteral(" italic");
            if (f.underline)
                out += QStringLiteral(" underline");
            if (f.strikeOut)
                out += QStringLiteral(" strike");
            if (f.color != 0)
                out += QStringLiteral(" #%1").arg(f.color, 6, 16, QChar('0'));
            QString shown = run.text;
            // Line separators are shown as the two characters \n so that each paragraph stays on
            // one output line.
            shown.replace(QChar::LineSeparator, QLatin1String("\\n"));
            out += QStringLiteral("]\"%1\"").arg(shown);
        }
        out += QChar('\n');
    }
    return out;
}

} // namespace vintrak::platform::report
