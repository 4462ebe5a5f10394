/*
 * Turns TDateTime moments into text by format strings and reads dates and times back, both driven
 * by one FormatSettings. Formatting goes through a single-use DateTimeFormatter that decodes the
 * moment once, walks the format character by character, and re-enters itself to expand named
 * formats such as c, ddddd and t. Parsing uses a DateTimeScanner holding a cursor into the text;
 * scanDate and scanTime each advance it, and the try functions accept a result only when the
 * cursor has reached the end. The throwing forms wrap the try forms, and tryStrToDateTime falls
 * back to reading the whole text as a time alone. Both helper classes keep references to the
 * caller's text and settings, so they live only for the call that builds them.
 */
#include "platform/format/DateTimeText.h"

#include "platform/format/ConvertError.h"

namespace vintrak::platform::format {

namespace {

    // Pads with zeros to at least minDigits and never truncates: number(7, 2) is "07",
    // number(2024, 2) stays "2024".
    QString number(int value, int minDigits)
    {
        return QString::number(value).rightJustified(minDigits, u'0');
    }

    bool startsWithNoCase(QStringView text, qsizetype at, QStringView prefix)
    {
        return text.mid(at).startsWith(prefix, Qt::CaseInsensitive);
    }

    // Thai Buddhist years run 543 ahead, so 2024 becomes 2567; any other calendar keeps the year.
    int alternateYear(int year, AlternateCalendar calendar)
    {
        return calendar == AlternateCalendar::ThaiBuddhist ? year + 543 : year;
    }

    // One formatting run. The named formats (c, ddddd, t, ...) are expanded one level deep only, so a
    // settings value that names itself cannot recurse.
    class DateTimeFormatter {
    public:
        // The parts are decoded once here, and decodeDate raises ConvertError for a moment outside
        // years 1 to 9999, so such a moment throws before any text is produced.
        DateTimeFormatter(TDateTime moment, const FormatSettings &settings)
            : m_settings(settings)
            , m_moment(moment)
            , m_date(decodeDate(moment))
            , m_time(decodeTime(moment))
        {
        }

        QString run(const QString &format)
        {
            append(format.isEmpty() ? QStringLiteral("c") : format);
            return m_out;
        }

    private:
        void append(QStringView format)
        {
            // run enters at depth 0 and a named format at depth 1; anything that format names in
            // turn is dropped, so a shortDateFormat holding "ddddd" adds nothing for that token.
            if (m_depth >= 2)
                return;
            ++m_depth;
            // Only letters update lastToken, so in "hh:mm" the ':' leaves H in place and mm
            // becomes minutes, while in "hh dd mm" the D in between keeps mm as the month.
            QChar lastToken = u' ';
            // Local to this level, so a nested named format decides its own clock; once set it
            // stays set for later hours on this level.
            bool use12HourClock = false;
            qsizetype i = 0;
            while (i < format.size()) {
                const QChar starter = format[i];
                ++i;
                QChar token = starter.toUpper();
                if (token >= u'A' && token <= u'Z') {
                    if (token == u'M' && lastToken == u'H')
                        token = u'N';
                    lastToken = token;
                }
                // Repeats count the very same character, so "Hh" is two single-letter hours.
                auto takeCount = [&] {
                    int count = 1;
                    while (i < format.size() && format[i] == starter) {
                        ++count;
                        ++i;
                    }
                    return count;
                };
                switch (token.unicode()) {
                case u'Y': {
                    const int count = takeCount();
                    // "y" and "yy" both give two digits (2024 gives "24"); three or more give at
                    // least four (year 5 gives "0005").
                    m_out += count <= 2 ? number(m_date.year % 100, 2) : number(m_date.year, 4);
                    break;
                }
                case u'E': {
                    const int count = takeCount();
                    const int year = alternateYear(m_date.year, m_settings.alternateCalendar);
                    if (count <= 2) {
                        QString twoDigits = number(year % 100, 2);
                        // A single "e" drops a leading zero: Thai year 2505 gives "5", while "ee"
                        // gives "05".
                        if (count == 1 && twoDigits.startsWith(u'0'))
                            twoDigits.remove(0, 1);
                        m_out += twoDigits;
                    } else {
                        m_out += number(year, 4);
                    }
                    break;
                }
                case u'G':
                    takeCount();
                    m_out += m_settings.eraName;
                    break;
                case u'M': {
                    const int count = takeCount();
                    // One or two letters give the number with that many minimum digits (March: "3"
                    // or "03"), three the short name, four or more the long name; name arrays are
                    // indexed from 0.
                    if (count <= 2)
                        m_out += number(m_date.month, count);
                    else if (count == 3)
                        m_out += m_settings.shortMonthNames[m_date.month - 1];
                    else
                        m_out += m_settings.longMonthNames[m_date.month - 1];
                    break;
                }
                case u'D': {
                    const int count = takeCount();
                    // Day names are indexed by dayOfWeek - 1, so Sunday is entry 0; five letters
                    // expand the short date format, six or more the long one.
                    if (count <= 2)
                        m_out += number(m_date.day, count);
                    else if (count == 3)
                        m_out += m_settings.shortDayNames[dayOfWeek(m_moment) - 1];
                    else if (count == 4)
                        m_out += m_settings.longDayNames[dayOfWeek(m_moment) - 1];
                    else if (count == 5)
                        append(m_settings.shortDateFormat);
                    else
                        append(m_settings.longDateFormat);
                    break;
                }
                case u'H': {
                    const int count = takeCount();
                    // Looks past this run of h's: with "h:nn am/pm" at 15:05 the mark is found and
                    // the text is "3:05 pm".
                    if (marksFollow(format, i))
                        use12HourClock = true;
                    int hour = m_time.hour;
                    // On the 12-hour clock 0 shows as 12 and 13 to 23 lose 12; 12 itself stays 12.
                    if (use12HourClock) {
                        if (hour == 0)
                            hour = 12;
                        else if (hour > 12)
                            hour -= 12;
                    }
                    m_out += number(hour, std::min(count, 2));
                    break;
                }
                case u'N':
                    m_out += number(m_time.minute, std::min(takeCount(), 2));
                    break;
                case u'S':
                    m_out += number(m_time.second, std::min(takeCount(), 2));
                    break;
                case u'Z':
                    // Milliseconds pad to at most three digits: 5 ms is "5" for "z" and "005" for
                    // "zzz".
                    m_out += number(m_time.millisecond, std::min(takeCount(), 3));
                    break;
                case u'T':
                    append(takeCount() == 1 ? m_settings.shortTimeFormat : m_settings.longTimeFormat);
                    break;
                case u'C':
                    takeCount();
                    append(m_settings.shortDateFormat);
                    // Milliseconds are not checked, so 00:00:00.500 prints the date alone.
                    if (m_time.hour != 0 || m_time.minute != 0 || m_time.second != 0) {
                        m_out += u' ';
                        append(m_settings.longTimeFormat);
                    }
                    break;
                case u'A':
                    // Passes the position of the 'a' itself, since the helper matches whole words
                    // such as "am/pm" from there and says where scanning resumes.
                    i = appendMarkOrDayName(format, i - 1, use12HourClock);
                    break;
                case u'/':
                    // A null separator writes nothing, so the '/' disappears rather than being
                    // copied.
                    if (!m_settings.dateSeparator.isNull())
                        m_out += m_settings.dateSeparator;
                    break;
                case u':':
                    if (!m_settings.timeSeparator.isNull())
                        m_out += m_settings.timeSeparator;
                    break;
                case u'\'':
                case u'"': {
                    // Quoted text runs to the next identical quote character; an unclosed quote
                    // copies the rest of the format, and "''" yields nothing.
                    const qsizetype close = format.indexOf(starter, i);
                    const qsizetype end = close < 0 ? format.size() : close;
                    m_out += format.mid(i, end - i);
                    i = close < 0 ? end : end + 1;
                    break;
                }
                default:
                    // Every other character, including letters with no case above, is copied as
                    // written.
                    m_out += starter;
                    break;
                }
            }
            --m_depth;
        }

        // An hour counts on the 12-hour clock when an am/pm mark follows it before the next hour;
        // quotes hide marks.
        static bool marksFollow(QStringView format, qsizetype from)
        {
            bool betweenQuotes = false;
            for (qsizetype p = from; p < format.size(); ++p) {
                const QChar c = format[p];
                // Only the first unquoted 'a' decides: in "h aaaa am/pm" the day name comes first,
                // so the hour stays on the 24-hour clock.
                if ((c == u'a' || c == u'A') && !betweenQuotes)
                    return startsWithNoCase(format, p, u"am/pm") || startsWithNoCase(format, p, u"a/p")
                        || startsWithNoCase(format, p, u"ampm");
                if (c == u'h' || c == u'H')
                    return false;
                if (c == u'\'' || c == u'"')
                    betweenQuotes = !betweenQuotes;
            }
            return false;
        }

        // Returns the index after what it consumed.
        qsizetype appendMarkOrDayName(QStringView format, qsizetype at, bool &use12HourClock)
        {
            // Afternoon starts at 12:00, so noon takes the second mark.
            const bool afternoon = m_time.hour >= 12;
            if (startsWithNoCase(format, at, u"am/pm")) {
                // at + 3 is where "pm" starts, so the case comes from the format: "AM/PM" at 15:00
                // gives "PM", "am/PM" at 09:00 gives "am".
                m_out += format.mid(afternoon ? at + 3 : at, 2); // the letters as the format writes them
                use12HourClock = true;
                return at + 5;
            }
            if (startsWithNoCase(format, at, u"a/p")) {
                m_out += format[afternoon ? at + 2 : at];
                use12HourClock = true;
                return at + 3;
            }
            if (startsWithNoCase(format, at, u"ampm")) {
                m_out += afternoon ? m_settings.timePmString : m_settings.timeAmString;
                use12HourClock = true;
                return at + 4;
            }
            // "aaaa" is tried before "aaa" so the longer name wins; "aaaaa" gives the long name
            // followed by a literal 'a'.
            if (startsWithNoCase(format, at, u"aaaa")) {
                m_out += m_settings.longDayNames[dayOfWeek(m_moment) - 1];
                return at + 4;
            }
            if (startsWithNoCase(format, at, u"aaa")) {
                m_out += m_settings.shortDayNames[dayOfWeek(m_moment) - 1];
                return at + 3;
            }
            // A lone 'a' or an "aa" that matches nothing is copied one character at a time.
            m_out += format[at];
            return at + 1;
        }

        const FormatSettings &m_settings;
        TDateTime m_moment;
        DateParts m_date;
        TimeParts m_time;
        int m_depth = 0;
        QString m_out;
    };

    // Reads dates and times the way the platform did: blanks between the parts are skipped, numbers
    // have at most four digits.
    class DateTimeScanner {
    public:
        DateTimeScanner(const QString &text, const FormatSettings &settings)
            : m_text(text)
            , m_settings(settings)
        {
        }

        bool atEnd() const { return m_pos >= m_text.size(); }

        bool scanDate(TDateTime &result, const Clock &clock)
        {
            int n1 = 0, n2 = 0, n3 = 0, length1 = 0, length3 = 0, unused = 0;
            // The first two numbers and one separator are required, so "12" alone fails.
            if (!scanNumber(n1, length1) || !scanChar(m_settings.dateSeparator) || !scanNumber(n2, unused))
                return false;
            const DateOrder order = dateOrder(m_settings.shortDateFormat);
            int year = 0, month = 0, day = 0;
            if (scanChar(m_settings.dateSeparator)) {
                if (!scanNumber(n3, length3))
                    return false;
                // The digit count includes leading zeros, so "024" has length 3 and is kept as
                // year 24, not widened.
                int yearLength = length3;
                switch (order) {
                case DateOrder::MonthDayYear:
                    year = n3, month = n1, day = n2;
                    break;
                case DateOrder::DayMonthYear:
                    year = n3, month = n2, day = n1;
                    break;
                case DateOrder::YearMonthDay:
                    year = n1, month = n2, day = n3, yearLength = length1;
                    break;
                }
                // Example: day-month-year order, "5/3/24" in 2024 with a window of 50 reads as 5
                // March 2024.
                if (yearLength <= 2)
                    year = fullYear(year, clock.now().date().year());
            } else {
                // With only two numbers the year is the clock's; year-month-day order reads them
                // as month then day.
                year = clock.now().date().year();
                if (order == DateOrder::DayMonthYear)
                    day = n1, month = n2;
                else
                    month = n1, day = n2;
            }
            // A separator after the third number, as in "5/3/24/", is accepted and skipped.
            scanChar(m_settings.dateSeparator);
            scanBlanks();
            // tryEncodeDate rejects impossible dates such as month 13 or 31 February.
            return tryEncodeDate(year, month, day, result);
        }

        bool scanTime(TDateTime &result)
        {
            // The mark may come before the numbers ("PM 3:15") or after them ("3:15 PM").
            int baseHour = scanDayHalf();
            if (baseHour >= 0)
                scanBlanks();
            int hour = 0, minute = 0, second = 0, millisecond = 0, unused = 0;
            if (!scanNumber(hour, unused))
                return false;
            if (scanChar(m_settings.timeSeparator)) {
                if (!scanNumber(minute, unused))
                    return false;
                if (scanChar(m_settings.timeSeparator)) {
                    if (!scanNumber(second, unused))
                        return false;
                    // Milliseconds need seconds before them, and their digits are read as a whole
                    // number: ".5" is 5 ms, ".500" is 500 ms.
                    if (scanChar(m_settings.decimalSeparator) && !scanNumber(millisecond, unused))
                        return false;
                }
            }
            if (baseHour < 0)
                baseHour = scanDayHalf();
            if (baseHour >= 0) {
                // With a mark the hour must be 1 to 12; then 12 AM is 0, 12 PM is 12 and 3 PM is
                // 15.
                if (hour == 0 || hour > 12)
                    return false;
                hour = hour % 12 + baseHour;
            }
            scanBlanks();
            return tryEncodeTime(hour, minute, second, millisecond, result);
        }

    private:
        enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

        // The first E, Y, M or D letter decides: "dd/mm/yyyy" is day-month-year; a format without
        // any of them counts as month-day-year.
        static DateOrder dateOrder(const QString &shortDateFormat)
        {
            for (const QChar c : shortDateFormat) {
                switch (c.toUpper().unicode()) {
                case u'E':
                case u'Y':
                    return DateOrder::YearMonthDay;
                case u'M':
                    return DateOrder::MonthDayYear;
                case u'D':
                    return DateOrder::DayMonthYear;
                default:
                    break;
                }
            }
            return DateOrder::MonthDayYear;
        }

        int fullYear(int twoDigitYear, int currentYear) const
        {
            // Window 50 in 2024 gives base 1974: 73 becomes 2073, 74 becomes 1974. Window 0 gives
            // 2000 plus the two digits.
            const int window = m_settings.twoDigitYearCenturyWindow;
            const int centuryBase = currentYear - window;
            int year = twoDigitYear + centuryBase / 100 * 100;
            if (window > 0 && year < centuryBase)
                year += 100;
            return year;
        }

        // 0 for a morning mark, 12 for an afternoon mark, -1 for none.
        int scanDayHalf()
        {
            // The settings strings are tried before the literal marks, without regard to case, and
            // the morning mark before the afternoon one.
            if (scanString(m_settings.timeAmString) || scanString(QStringLiteral("AM")))
                return 0;
            if (scanString(m_settings.timePmString) || scanString(QStringLiteral("PM")))
                return 12;
            return -1;
        }

        void scanBlanks()
        {
            while (m_pos < m_text.size() && m_text[m_pos] == u' ')
                ++m_pos;
        }

        bool scanNumber(int &value, int &digitCount)
        {
            scanBlanks();
            qsizetype p = m_pos;
            int n = 0;
            // Reading stops once the value reaches 1000, so "12345" gives 1234 and leaves the 5;
            // leading zeros keep the value small, so "000012" reads fully as 12 with count 6.
            while (p < m_text.size() && m_text[p] >= u'0' && m_text[p] <= u'9' && n < 1000) {
                n = n * 10 + (m_text[p].unicode() - u'0');
                ++p;
            }
            if (p == m_pos)
                return false;
            digitCount = int(p - m_pos);
            value = n;
            m_pos = p;
            return true;
        }

        bool scanChar(QChar c)
        {
            scanBlanks();
            if (m_pos < m_text.size() && m_text[m_pos] == c) {
                ++m_pos;
                return true;
            }
            return false;
        }

        bool scanString(const QString &s)
        {
            // An empty setting must not match, or every position would look like a mark.
            if (s.isEmpty())
                return false;
            scanBlanks();
            if (QStringView(m_text).mid(m_pos).startsWith(s, Qt::CaseInsensitive)) {
                m_pos += s.size();
                return true;
            }
            return false;
        }

        const QString &m_text;
        const FormatSettings &m_settings;
        qsizetype m_pos = 0;
    };

} // namespace

QString formatDateTime(const QString &format, TDateTime moment, const FormatSettings &settings)
{
    return DateTimeFormatter(moment, settings).run(format);
}

QString formatDateTime(const QString &format, const QDateTime &moment, const FormatSettings &settings)
{
    return formatDateTime(format, fromQDateTime(moment), settings);
}

QString dateToStr(TDateTime moment, const FormatSettings &settings)
{
    return formatDateTime(QStringLiteral("ddddd"), moment, settings);
}

QString timeToStr(TDateTime moment, const FormatSettings &settings)
{
    return formatDateTime(QStringLiteral("tt"), moment, settings);
}

QString dateTimeToStr(TDateTime moment, const FormatSettings &settings)
{
    return formatDateTime(QStringLiteral("c"), moment, settings);
}

bool tryStrToDate(const QString &text, TDateTime &result, const FormatSettings &settings, const Clock &clock)
{
    DateTimeScanner scanner(text, settings);
    TDateTime date = 0;
    // The whole text must be consumed, and result is written only on success.
    if (!scanner.scanDate(date, clock) || !scanner.atEnd())
        return false;
    result = date;
    return true;
}

bool tryStrToTime(const QString &text, TDateTime &result, const FormatSettings &settings)
{
    DateTimeScanner scanner(text, settings);
    TDateTime time = 0;
    if (!scanner.scanTime(time) || !scanner.atEnd())
        return false;
    result = time;
    return true;
}

bool tryStrToDateTime(
    const QString &text, TDateTime &result, const FormatSettings &settings, const Clock &clock)
{
    DateTimeScanner scanner(text, settings);
    TDateTime date = 0;
    TDateTime time = 0;
    // A date alone gets time 0; a date followed by a time is combined by composeDateTime.
    if (scanner.scanDate(date, clock) && (scanner.atEnd() || (scanner.scanTime(time) && scanner.atEnd()))) {
        result = composeDateTime(date, time);
        return true;
    }
    // A fresh scanner starts over, so "10:30", which fails as a date at the ':', is read as a
    // time.
    return tryStrToTime(text, result, settings);
}

TDateTime strToDate(const QString &text, const FormatSettings &settings, const Clock &clock)
{
    TDateTime result = 0;
    if (!tryStrToDate(text, result, settings, clock))
        throw ConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return result;
}

TDateTime strToTime(const QString &text, const FormatSettings &settings)
{
    TDateTime result = 0;
    if (!tryStrToTime(text, result, settings))
        throw ConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    return result;
}

TDateTime strToDateTime(const QString &text, const FormatSettings &settings, const Clock &clock)
{
    TDateTime result = 0;
    if (!tryStrToDateTime(text, result, settings, clock))
        throw ConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return result;
}

} // namespace vintrak::platform::format
