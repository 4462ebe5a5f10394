// Text routines of the built-in library. Positions count from 1, as Pascal strings do.

#include "platform/format/ConvertError.h"
#include "platform/format/FloatText.h"
#include "platform/format/Format.h"
#include "platform/format/IntText.h"
#include "platform/pascal/Library.h"

namespace vintrak::platform::pascal {

namespace {

    // Pos and AnsiPos: where the first argument first appears in the second, from 1; 0 if nowhere.
    Value position(Arguments &a)
    {
        // An empty substring gives 0. Otherwise QString::indexOf finds the zero-based,
        // case-sensitive offset or -1, and adding 1 turns both into Pascal terms: Pos('lo',
        // 'hello') gives 3 + 1 = 4, and a miss gives -1 + 1 = 0.
        const QString sub = a.text(0);
        return Value(qint64(sub.isEmpty() ? 0 : a.text(1).indexOf(sub) + 1));
    }

    // Declared ahead so that formatNumber, which comes before the definition, can read the
    // engine's settings.
    const format::FormatSettings &settingsOf(Arguments &a);

    // CurrToStrF writes as many significant digits as a Currency holds.
    constexpr int kCurrencyPrecision = 19;

    // FormatFloat and FormatCurr: a currency amount is written from its decimal digits.
    Value formatNumber(Arguments &a)
    {
        // A Currency argument keeps its exact scaled integer. Any other kind is read as a double
        // through a.real(1).
        if (a[1].kind() == ValueKind::Currency)
            return Value(
                format::formatFloat(a.text(0), format::CurrencyAmount { a[1].asCurrency() }, settingsOf(a)));
        return Value(format::formatFloat(a.text(0), a.real(1), settingsOf(a)));
    }

    const format::FormatSettings &settingsOf(Arguments &a)
    {
        // Separators and similar conventions come from the running engine, so these routines
        // format and parse with the script's settings rather than with defaults.
        return a.engine().formatSettings();
    }

    // FloatToStr and FloatToStrF: a currency amount is written from its decimal digits, never
    // through a double.
    Value floatToStrF(Arguments &a, format::FloatFormat form, int precision, int digits)
    {
        // Callers pass the format, precision and digits already decoded; FloatToStr fixes them at
        // General, 15 and 0.
        if (a[0].kind() == ValueKind::Currency)
            return Value(format::floatToStrF(
                format::CurrencyAmount { a[0].asCurrency() }, form, precision, digits, settingsOf(a)));
        return Value(format::floatToStrF(a.real(0), form, precision, digits, settingsOf(a)));
    }

    // UpperCase and LowerCase change the letters a to z only; the Ansi forms change every letter.
    QString asciiCase(QString s, bool upper)
    {
        // s is a by-value copy, so editing its characters in place leaves the caller's string
        // alone. Only the ASCII ranges move, by the fixed distance of 32 between a and A, so
        // letters such as é stay as they are.
        for (QChar &c : s) {
            const char16_t u = c.unicode();
            if (upper && u >= u'a' && u <= u'z')
                c = QChar(char16_t(u - 32));
            else if (!upper && u >= u'A' && u <= u'Z')
                c = QChar(char16_t(u + 32));
        }
        return s;
    }

    QString trimmed(const QString &s, bool left, bool right)
    {
        qsizetype start = 0;
        qsizetype end = s.size();
        if (left) {
            // Every code unit at or below the space character counts as blank, so tabs, line
            // breaks and other control characters are trimmed but other Unicode spaces are kept.
            // The right scan stops at start, so an all-blank string becomes empty without the
            // bounds crossing.
            while (start < end && s[start].unicode() <= u' ')
                ++start;
        }
        if (right) {
            while (end > start && s[end - 1].unicode() <= u' ')
                --end;
        }
        return s.mid(start, end - start);
    }

    QString copyOf(const QString &s, qint64 index, qint64 count)
    {
        // An index below 1 moves to 1 without shortening the count, so Copy('abc', 0, 2) gives ab.
        if (index < 1)
            index = 1;
        if (count <= 0 || index > s.size())
            return QString();
        // The count is clipped to what remains from the index. Copy('hello', 2, 3) is mid(1, 3),
        // which is ell, and Copy('hello', 4, 10) takes min(10, 5 - 4 + 1) = 2 characters, which is
        // lo. The min is taken in qint64 before the cast to qsizetype.
        return s.mid(index - 1, qsizetype(std::min<qint64>(count, s.size() - index + 1)));
    }

    Value sign(int c)
    {
        // Folds any comparison result to -1, 0 or 1, since QString::compare only promises its
        // sign.
        return qint64(c < 0 ? -1 : (c > 0 ? 1 : 0));
    }

    bool hasFlag(const Value &flags, int bit)
    {
        // A value that is not a set reads as having no flags. StringReplace asks for bit 0
        // (replace all) and bit 1 (ignore case).
        return flags.kind() == ValueKind::Set && flags.asSet()->bits.test(size_t(bit));
    }

    QString replaced(const QString &s, const QString &from, const QString &to, bool all, bool ignoreCase)
    {
        // An empty pattern returns the text unchanged, because searching for it would match at
        // every position.
        if (from.isEmpty())
            return s;
        const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
        QString result;
        qsizetype start = 0;
        for (;;) {
            const qsizetype at = s.indexOf(from, start, cs);
            if (at < 0)
                break;
            result += QStringView(s).mid(start, at - start);
            result += to;
            // The search resumes after the replaced match, so replacement text is never rescanned
            // and matches do not overlap: replacing aa with b in aaa gives ba.
            start = at + from.size();
            if (!all)
                break;
        }
        // Whatever follows the last match is appended here, or the whole text when nothing
        // matched.
        result += QStringView(s).mid(start);
        return result;
    }

    Value indexIn(Arguments &a, Qt::CaseSensitivity cs)
    {
        const QString text = a.text(0);
        const Value &list = a[1];
        // Anything other than a non-null array finds nothing and gives -1.
        if (list.kind() == ValueKind::Array && list.asArray()) {
            const auto &items = list.asArray()->items;
            for (size_t i = 0; i < items.size(); ++i) {
                // Each item is turned into text with the engine's settings before the comparison,
                // so numbers match their written form. The first matching item wins and its
                // zero-based index is returned. An item with no text form makes toString throw.
                if (items[i].toString(settingsOf(a)).compare(text, cs) == 0)
                    return qint64(i);
            }
        }
        return qint64(-1);
    }

    // Each entry pairs a Pascal declaration with its handler. Argument positions in a handler
    // follow the parameter order of its declaration, including defaulted parameters such as Copy's
    // Count.
    constexpr LibraryEntry kTextRoutines[] = {
        { u"function Copy(const S: string; Index: Integer; Count: Integer = MaxInt): string;",
            [](Arguments &a) { return Value(copyOf(a.text(0), a.integer(1), a.integer(2))); } },
        { u"function Pos(const SubStr, S: string): Integer;", position },
        { u"function AnsiPos(const Substr, S: string): Integer;", position },
        { u"function CurrToStr(Value: Currency): string;",
            [](Arguments &a) { return Value(currencyToStr(a[0].asCurrency(), settingsOf(a))); } },
        { u"function CurrToStrF(Value: Currency; Format: TFloatFormat; Digits: Integer): string;",
            [](Arguments &a) {
                // CurrToStrF has no precision parameter, so kCurrencyPrecision is passed. The
                // format code is cast straight to FloatFormat.
                return Value(format::floatToStrF(format::CurrencyAmount { a[0].asCurrency() },
                    format::FloatFormat(a.integer(1)), kCurrencyPrecision, int(a.integer(2)), settingsOf(a)));
            } },
        { u"function StrToCurr(const S: string): Currency;",
            [](Arguments &a) {
                // strToCurr's result is stored through its scaled integer, so no double is
                // involved.
                return Value::currency(format::strToCurr(a.text(0), settingsOf(a)).tenThousandths);
            } },
        { u"function FormatCurr(const Format: string; Value: Currency): string;", formatNumber },
        { u"function IndexStr(const AText: string; const AValues: array of string): Integer;",
            [](Arguments &a) { return indexIn(a, Qt::CaseSensitive); } },
        { u"function IndexText(const AText: string; const AValues: array of string): Integer;",
            [](Arguments &a) { return indexIn(a, Qt::CaseInsensitive); } },
        { u"function PosEx(const SubStr, S: string; Offset: Integer = 1): Integer;",
            [](Arguments &a) {
                const QString sub = a.text(0);
                const qint64 offset = a.integer(2);
                // An empty substring or an offset below 1 gives 0.
                if (sub.isEmpty() || offset < 1)
                    return Value(qint64(0));
                // The 1-based offset becomes a 0-based start: PosEx('a', 'banana', 3) searches
                // from 2, finds 3 and returns 4. An offset past the end makes indexOf return -1,
                // and so the result is 0.
                return Value(qint64(a.text(1).indexOf(sub, offset - 1) + 1));
            } },
        { u"function UpperCase(const S: string): string;",
            [](Arguments &a) { return Value(asciiCase(a.text(0), true)); } },
        { u"function LowerCase(const S: string): string;",
            [](Arguments &a) { return Value(asciiCase(a.text(0), false)); } },
        { u"function AnsiUpperCase(const S: string): string;",
            [](Arguments &a) { return Value(a.text(0).toUpper()); } },
        { u"function AnsiLowerCase(const S: string): string;",
            [](Arguments &a) { return Value(a.text(0).toLower()); } },
        { u"function UpCase(C: Char): Char;",
            [](Arguments &a) { return Value(asciiCase(QString(QChar(a.character(0))), true)[0]); } },
        { u"function Trim(const S: string): string;",
            [](Arguments &a) { return Value(trimmed(a.text(0), true, true)); } },
        { u"function TrimLeft(const S: string): string;",
            [](Arguments &a) { return Value(trimmed(a.text(0), true, false)); } },
        { u"function TrimRight(const S: string): string;",
            [](Arguments &a) { return Value(trimmed(a.text(0), false, true)); } },
        { u"function IntToStr(Value: Int64): string;",
            [](Arguments &a) { return Value(QString::number(a.integer(0))); } },
        { u"function IntToHex(Value: Int64; Digits: Integer): string;",
            [](Arguments &a) { return Value(format::intToHex(a.integer(0), int(a.integer(1)))); } },
        { u"function StrToInt(const S: string): Integer;",
            [](Arguments &a) { return Value(format::strToInt(a.text(0))); } },
        { u"function StrToInt64(const S: string): Int64;",
            [](Arguments &a) { return Value(format::strToInt64(a.text(0))); } },
        { u"function StrToIntDef(const S: string; Default: Integer): Integer;",
            [](Arguments &a) { return Value(format::strToIntDef(a.text(0), int(a.integer(1)))); } },
        { u"function StrToInt64Def(const S: string; Default: Int64): Int64;",
            [](Arguments &a) { return Value(format::strToInt64Def(a.text(0), a.integer(1))); } },
        { u"function TryStrToInt(const S: string; out Value: Integer): Boolean;",
            [](Arguments &a) {
                int value = 0;
                const bool ok = format::tryStrToInt(a.text(0), value);
                // The out parameter is written only on success, so on failure the script's
                // variable keeps its previous value.
                if (ok)
                    a.set(1, qint64(value));
                return Value(ok);
            } },
        { u"function FloatToStr(Value: Variant): string;",
            [](Arguments &a) { return floatToStrF(a, format::FloatFormat::General, 15, 0); } },
        { u"function FloatToStrF(Value: Variant; Format: TFloatFormat; Precision, Digits: Integer): string;",
            [](Arguments &a) {
                // Format, precision and digits come from arguments 1 to 3. The helper checks
                // whether the value itself is Currency.
                return floatToStrF(
                    a, format::FloatFormat(a.integer(1)), int(a.integer(2)), int(a.integer(3)));
            } },
        { u"function StrToFloat(const S: string): Extended;",
            [](Arguments &a) { return Value(format::strToFloat(a.text(0), settingsOf(a))); } },
        { u"function StrToFloatDef(const S: string; const Default: Extended): Extended;",
            [](Arguments &a) { return Value(format::strToFloatDef(a.text(0), a.real(1), settingsOf(a))); } },
        { u"function TryStrToFloat(const S: string; out Value: Extended): Boolean;",
            [](Arguments &a) {
                double value = 0;
                const bool ok = format::tryStrToFloat(a.text(0), value, settingsOf(a));
                if (ok)
                    a.set(1, value);
                return Value(ok);
            } },
        { u"function Format(const Fmt: string; const Args: array of const): string;",
            [](Arguments &a) { return Value(formatWith(a.text(0), a[1], settingsOf(a))); } },
        { u"function FormatFloat(const Fmt: string; Value: Variant): string;", formatNumber },
        { u"function StringReplace(const S, OldPattern, NewPattern: string; Flags: TReplaceFlags): string;",
            [](Arguments &a) {
                // Argument 3 is the flag set. A value that is not a set means the first occurrence
                // only, matched case-sensitively.
                return Value(replaced(a.text(0), a.text(1), a.text(2), hasFlag(a[3], 0), hasFlag(a[3], 1)));
            } },
        { u"function QuotedStr(const S: string): string;",
            [](Arguments &a) {
                // Embedded apostrophes are doubled before the text is wrapped, so it's becomes
                // 'it''s'.
                return Value(u'\'' + a.text(0).replace(u'\'', QStringLiteral("''")) + u'\'');
            } },
        { u"function AnsiQuotedStr(const S: string; Quote: Char): string;",
            [](Arguments &a) {
                const QChar quote(a.character(1));
                // Occurrences of the chosen quote inside the text are doubled, as QuotedStr does
                // for apostrophes.
                return Value(quote + a.text(0).replace(quote, QString(2, quote)) + quote);
            } },
        { u"function AnsiContainsText(const AText, ASubText: string): Boolean;",
            [](Arguments &a) { return Value(a.text(0).contains(a.text(1), Qt::CaseInsensitive)); } },
        { u"function AnsiContainsStr(const AText, ASubText: string): Boolean;",
            [](Arguments &a) { return Value(a.text(0).contains(a.text(1), Qt::CaseSensitive)); } },
        { u"function ContainsText(const AText, ASubText: string): Boolean;",
            [](Arguments &a) { return Value(a.text(0).contains(a.text(1), Qt::CaseInsensitive)); } },
        { u"function ContainsStr(const AText, ASubText: string): Boolean;",
            [](Arguments &a) { return Value(a.text(0).contains(a.text(1), Qt::CaseSensitive)); } },
        { u"function AnsiStartsText(const ASubText, AText: string): Boolean;",
            [](Arguments &a) { return Value(a.text(1).startsWith(a.text(0), Qt::CaseInsensitive)); } },
        { u"function AnsiStartsStr(const ASubText, AText: string): Boolean;",
            [](Arguments &a) { return Value(a.text(1).startsWith(a.text(0), Qt::CaseSensitive)); } },
        { u"function AnsiEndsText(const ASubText, AText: string): Boolean;",
            [](Arguments &a) { return Value(a.text(1).endsWith(a.text(0), Qt::CaseInsensitive)); } },
        { u"function AnsiEndsStr(const ASubText, AText: string): Boolean;",
            [](Arguments &a) { return Value(a.text(1).endsWith(a.text(0), Qt::CaseSensitive)); } },
        { u"function StartsText(const ASubText, AText: string): Boolean;",
            [](Arguments &a) { return Value(a.text(1).startsWith(a.text(0), Qt::CaseInsensitive)); } },
        { u"function StartsStr(const ASubText, AText: string): Boolean;",
            [](Arguments &a) { return Value(a.text(1).startsWith(a.text(0), Qt::CaseSensitive)); } },
        { u"function EndsText(const ASubText, AText: string): Boolean;",
            [](Arguments &a) { return Value(a.text(1).endsWith(a.text(0), Qt::CaseInsensitive)); } },
        { u"function EndsStr(const ASubText, AText: string): Boolean;",
            [](Arguments &a) { return Value(a.text(1).endsWith(a.text(0), Qt::CaseSensitive)); } },
        { u"function AnsiReplaceStr(const AText, AFromText, AToText: string): string;",
            [](Arguments &a) { return Value(replaced(a.text(0), a.text(1), a.text(2), true, false)); } },
        { u"function AnsiReplaceText(const AText, AFromText, AToText: string): string;",
            [](Arguments &a) { return Value(replaced(a.text(0), a.text(1), a.text(2), true, true)); } },
        { u"function ReplaceStr(const AText, AFromText, AToText: string): string;",
            [](Arguments &a) { return Value(replaced(a.text(0), a.text(1), a.text(2), true, false)); } },
        { u"function ReplaceText(const AText, AFromText, AToText: string): string;",
            [](Arguments &a) { return Value(replaced(a.text(0), a.text(1), a.text(2), true, true)); } },
        { u"function SameText(const S1, S2: string): Boolean;",
            [](Arguments &a) { return Value(a.text(0).compare(a.text(1), Qt::CaseInsensitive) == 0); } },
        { u"function SameStr(const S1, S2: string): Boolean;",
            [](Arguments &a) { return Value(a.text(0) == a.text(1)); } },
        { u"function AnsiSameText(const S1, S2: string): Boolean;",
            [](Arguments &a) { return Value(a.text(0).compare(a.text(1), Qt::CaseInsensitive) == 0); } },
        { u"function AnsiSameStr(const S1, S2: string): Boolean;",
            [](Arguments &a) { return Value(a.text(0) == a.text(1)); } },
        { u"function CompareStr(const S1, S2: string): Integer;",
            [](Arguments &a) { return sign(a.text(0).compare(a.text(1), Qt::CaseSensitive)); } },
        { u"function CompareText(const S1, S2: string): Integer;",
            [](Arguments &a) {
                // Only ASCII letters are folded, by upper-casing both sides, before an exact
                // code-unit comparison; AnsiCompareText uses Qt's case folding instead. Because
                // letters become upper case, a sorts below _ here (A is 65, _ is 95).
                return sign(asciiCase(a.text(0), true).compare(asciiCase(a.text(1), true)));
            } },
        { u"function AnsiCompareStr(const S1, S2: string): Integer;",
            [](Arguments &a) { return sign(a.text(0).compare(a.text(1), Qt::CaseSensitive)); } },
        { u"function AnsiCompareText(const S1, S2: string): Integer;",
            [](Arguments &a) { return sign(a.text(0).compare(a.text(1), Qt::CaseInsensitive)); } },
        { u"function LeftStr(const AText: string; ACount: Integer): string;",
            [](Arguments &a) {
                // Negative counts clamp to 0 and give the empty string. QString::left returns the
                // whole text when the count exceeds its length.
                return Value(a.text(0).left(qsizetype(std::max<qint64>(a.integer(1), 0))));
            } },
        { u"function RightStr(const AText: string; ACount: Integer): string;",
            [](Arguments &a) {
                // Clamps the same way as LeftStr but takes characters from the end.
                return Value(a.text(0).right(qsizetype(std::max<qint64>(a.integer(1), 0))));
            } },
        { u"function MidStr(const AText: string; AStart, ACount: Integer): string;",
            [](Arguments &a) { return Value(copyOf(a.text(0), a.integer(1), a.integer(2))); } },
        { u"function AnsiLeftStr(const AText: string; ACount: Integer): string;",
            [](Arguments &a) {
                return Value(a.text(0).left(qsizetype(std::max<qint64>(a.integer(1), 0))));
            } },
        { u"function AnsiRightStr(const AText: string; ACount: Integer): string;",
            [](Arguments &a) {
                return Value(a.text(0).right(qsizetype(std::max<qint64>(a.integer(1), 0))));
            } },
        { u"function AnsiMidStr(const AText: string; AStart, ACount: Integer): string;",
            [](Arguments &a) { return Value(copyOf(a.text(0), a.integer(1), a.integer(2))); } },
        { u"function StuffString(const AText: string; AStart, ALength: Cardinal; const ASubText: string): "
          u"string;",
            [](Arguments &a) {
                // The result is the text before start, then ASubText, then the text from start +
                // ALength on. StuffString('abcdef', 2, 3, 'XY') joins a, XY and ef into aXYef. A
                // start of 1 makes the first copyOf count 0, which gives an empty prefix.
                const QString text = a.text(0);
                const qint64 start = a.integer(1);
                return Value(
                    copyOf(text, 1, start - 1) + a.text(3) + copyOf(text, start + a.integer(2), text.size()));
            } },
        { u"function StringOfChar(Ch: Char; Count: Integer): string;",
            [](Arguments &a) {
                const qint64 count = std::max<qint64>(a.integer(1), 0);
                // Cost is charged to the runtime before the string is built, at one step per 64
                // characters, so 640 characters count as 10 steps. A negative count was clamped to
                // 0 above and gives an empty string.
                a.engine().runtime().countSteps(count / 64);
                return Value(QString(qsizetype(count), QChar(a.character(0))));
            } },
        { u"function DupeString(const AText: string; ACount: Integer): string;",
            [](Arguments &a) {
                const qint64 count = std::max<qint64>(a.integer(1), 0);
                // The charge is the number of characters produced divided by 64. The count is
                // capped at 2^32 first so that multiplying by the text length stays within qint64:
                // ab repeated 100 times charges 200 / 64 = 3 steps.
                a.engine().runtime().countSteps(std::min(count, qint64(1) << 32) * a.text(0).size() / 64);
                return Value(a.text(0).repeated(qsizetype(count)));
            } },
        { u"function ReverseString(const AText: string): string;",
            [](Arguments &a) {
                QString s = a.text(0);
                // Reverses a copy one UTF-16 code unit at a time; the argument itself is not
                // touched.
                std::reverse(s.begin(), s.end());
                return Value(s);
            } },
        { u"function AnsiReverseString(const AText: string): string;",
            [](Arguments &a) {
                QString s = a.text(0);
                std::reverse(s.begin(), s.end());
                return Value(s);
            } },
        { u"procedure Insert(const Source: string; var S: string; Index: Integer);",
            [](Arguments &a) {
                QString s = a.text(1);
                // The index is clamped into 1 to length + 1, so 0 or less inserts at the front and
                // anything past the end appends: inserting X at 10 into abc gives abcX.
                const qint64 index = std::clamp<qint64>(a.integer(2), 1, s.size() + 1);
                s.insert(qsizetype(index - 1), a.text(0));
                // The var parameter is updated by writing the new string back through the
                // arguments.
                a.set(1, s);
                return Value();
            } },
        { u"procedure Delete(var S: string; Index, Count: Integer);",
            [](Arguments &a) {
                QString s = a.text(0);
                const qint64 index = a.integer(1);
                const qint64 count = a.integer(2);
                // An index outside the text, or a count of 0 or less, leaves the string as it was.
                // A long count is cut to what remains, so deleting 10 from index 2 of hello
                // removes 4 characters and leaves h.
                if (index >= 1 && index <= s.size() && count > 0)
                    s.remove(qsizetype(index - 1), qsizetype(std::min<qint64>(count, s.size() - index + 1)));
                a.set(0, s);
                return Value();
            } },
        { u"function LastDelimiter(const Delimiters, S: string): Integer;",
            [](Arguments &a) {
                const QString delimiters = a.text(0);
                const QString s = a.text(1);
                // Scans from the end for the last character that appears anywhere in Delimiters
                // and returns its 1-based position. LastDelimiter('./', 'a/b.c') finds the dot at
                // offset 3 and returns 4; no hit returns 0.
                for (qsizetype i = s.size() - 1; i >= 0; --i) {
                    if (delimiters.contains(s[i]))
                        return Value(qint64(i + 1));
                }
                return Value(qint64(0));
            } },
        { u"function BoolToStr(B: Boolean; UseBoolStrs: Boolean = False): string;",
            [](Arguments &a) {
                const bool b = a.boolean(0);
                // With UseBoolStrs false, True is written as -1, the same number that
                // Value::toInteger gives for a true Boolean.
                if (a.boolean(1))
                    return Value(b ? QStringLiteral("True") : QStringLiteral("False"));
                return Value(b ? QStringLiteral("-1") : QStringLiteral("0"));
            } },
        { u"function StrToBool(const S: string): Boolean;",
            [](Arguments &a) {
                // The trimmed text is matched against true and false ignoring case, and then read
                // as a number where anything non-zero is true. So ' True ', 1 and -1 are true, and
                // 0 is false.
                const QString s = a.text(0).trimmed();
                if (s.compare(u"true", Qt::CaseInsensitive) == 0)
                    return Value(true);
                if (s.compare(u"false", Qt::CaseInsensitive) == 0)
                    return Value(false);
                double d = 0;
                if (format::tryStrToFloat(s, d, settingsOf(a)))
                    return Value(d != 0);
                // The message quotes the argument as given, before trimming.
                throw format::ConvertError(
                    QStringLiteral("'%1' is not a valid boolean value").arg(a.text(0)));
            } },
        { u"function StrToBoolDef(const S: string; const Default: Boolean): Boolean;",
            [](Arguments &a) {
                const QString s = a.text(0).trimmed();
                if (s.compare(u"true", Qt::CaseInsensitive) == 0)
                    return Value(true);
                if (s.compare(u"false", Qt::CaseInsensitive) == 0)
                    return Value(false);
                double d = 0;
                if (format::tryStrToFloat(s, d, settingsOf(a)))
                    return Value(d != 0);
                // Runs the same checks as StrToBool, but text that fits none of them yields
                // Default instead of throwing.
                return Value(a.boolean(1));
            } },
        { u"function AnsiIndexStr(const AText: string; const AValues: array of string): Integer;",
            [](Arguments &a) { return indexIn(a, Qt::CaseSensitive); } },
        { u"function AnsiIndexText(const AText: string; const AValues: array of string): Integer;",
            [](Arguments &a) { return indexIn(a, Qt::CaseInsensitive); } },
        { u"function AnsiMatchStr(const AText: string; const AValues: array of string): Boolean;",
            [](Arguments &a) { return Value(indexIn(a, Qt::CaseSensitive).asInteger() >= 0); } },
        { u"function AnsiMatchText(const AText: string; const AValues: array of string): Boolean;",
            [](Arguments &a) { return Value(indexIn(a, Qt::CaseInsensitive).asInteger() >= 0); } },
    };

} // namespace

std::span<const LibraryEntry> textRoutines()
{
    // The table has static storage, so the span stays valid for the whole program.
    return kTextRoutines;
}

QString formatWith(const QString &pattern, const Value &arguments, const format::FormatSettings &settings)
{
    // An argument that is not a non-null array leaves the list empty, and the pattern is then
    // formatted with no arguments.
    QList<format::FormatArg> args;
    if (arguments.kind() == ValueKind::Array && arguments.asArray()) {
        const ArrayData &array = *arguments.asArray();
        for (size_t i = 0; i < array.items.size(); ++i) {
            const Value &item = array.items[i];
            switch (item.kind()) {
            case ValueKind::Integer:
                // int64Items marks the items to pass as 64-bit integers. It may be shorter than
                // items, so indexes past its end count as unmarked.
                if (i < array.int64Items.size() && array.int64Items[i])
                    args.append(format::FormatArg::int64(item.asInteger()));
                else
                    args.append(item.asInteger());
                break;
            case ValueKind::Double:
            // A DateTime goes in as its underlying real number.
            case ValueKind::DateTime:
                args.append(item.asDouble());
                break;
            case ValueKind::Currency:
                // Currency keeps its exact scaled integer for the formatter.
                args.append(format::CurrencyAmount { item.asCurrency() });
                break;
            case ValueKind::String:
            case ValueKind::Char:
                args.append(item.toString());
                break;
            // Booleans, Empty, Null and the heap kinds other than strings cannot be formatted and
            // raise ConvertError, which names the pattern.
            default:
                throw format::ConvertError(
                    QStringLiteral("Format '%1' invalid or incompatible with argument").arg(pattern));
            }
        }
    }
    return format::format(pattern, args, settings);
}

} // namespace vintrak::platform::pascal
