// Compares the format library with Free Pascal's SysUtils and DateUtils, run in Delphi mode with
// its settings set to the US-English values of FormatSettings(). Where Free Pascal parts from
// Delphi the case is left out: default %e and %g precisions, a near-half rounded twice in
// FloatToStrF, the fixed form past its precision, ffExponent without exponent digits, "zz"
// (three digits there), one am/pm mark turning every hour of the format to the 12-hour clock,
// decimals kept where a tiny value rounds to nothing, and zero in a scientific format with #.
#include "platform/format/DateTimeText.h"
#include "platform/format/FloatText.h"
#include "platform/format/Format.h"
#include "vintrak_test/FixedClock.h"
#include "vintrak_test/QtPrinters.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

using namespace vintrak::platform::format;

namespace {

// Builds paired cases, each holding one Pascal statement that prints a single line and the string
// our format library gives for the same input. All statements are placed after this prelude in one
// Free Pascal program, which is compiled once and run, and its output is compared with ours line
// by line. The prelude declares Dbl, Cur and DT so that each literal reaches the Pascal routine as
// a Double, a Currency or a TDateTime. It also sets FormatSettings to the US-English values used
// on our side. Order is the contract: the i-th output line is checked against the i-th case, so
// every statement must write exactly one line.
const char kPrelude[] = R"(program oracle;
{$mode delphi}{$H+}
uses SysUtils, DateUtils;

function Dbl(x: Double): Double;
begin
  Result := x;
end;

function Cur(x: Currency): Currency;
begin
  Result := x;
end;

function DT(y, m, d, h, n, s, z: Word): TDateTime;
begin
  Result := EncodeDate(y, m, d) + EncodeTime(h, n, s, z);
end;

begin
  FormatSettings.DecimalSeparator := '.';
  FormatSettings.ThousandSeparator := ',';
  FormatSettings.DateSeparator := '/';
  FormatSettings.TimeSeparator := ':';
  FormatSettings.ShortDateFormat := 'M/d/yyyy';
  FormatSettings.LongDateFormat := 'dddd, MMMM d, yyyy';
  FormatSettings.ShortTimeFormat := 'h:mm AMPM';
  FormatSettings.LongTimeFormat := 'h:mm:ss AMPM';
  FormatSettings.TimeAMString := 'AM';
  FormatSettings.TimePMString := 'PM';
  FormatSettings.CurrencyString := '$';
  FormatSettings.CurrencyFormat := 0;
  FormatSettings.NegCurrFormat := 0;
  FormatSettings.CurrencyDecimals := 2;
)";

// The pascal member is pasted into the program body as it stands, and ours is the line the same
// input must give in C++.
struct OracleCase {
    QString pascal; // a statement that writes one line
    QString ours;
};

// Pascal escapes a quote inside a string by doubling it, so "0;-0;'zero'" becomes '0;-0;''zero'''.
QString pascalString(const QString &text)
{
    QString quoted = text;
    return u'\'' + quoted.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// %.17g prints enough digits for any double to read back as the same binary value, so both sides
// format an identical number; 0.1 is written as Dbl(0.10000000000000001).
QString pascalReal(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return QStringLiteral("Dbl(%1)").arg(QString::fromLatin1(text));
}

// Describes one instant in both languages: value() builds our TDateTime, and pascal() builds a
// call to the prelude's DT with the same seven fields.
struct Moment {
    int year, month, day, hour, minute, second, msec;

    TDateTime value() const
    {
        return composeDateTime(encodeDate(year, month, day), encodeTime(hour, minute, second, msec));
    }
    QString pascal() const
    {
        return QStringLiteral("DT(%1, %2, %3, %4, %5, %6, %7)")
            .arg(year)
            .arg(month)
            .arg(day)
            .arg(hour)
            .arg(minute)
            .arg(second)
            .arg(msec);
    }
};

// These moments cover a leap day, midnight, noon with 999 ms, a 500 ms fraction and morning and
// evening hours for the am/pm formats.
const Moment kMoments[] = {
    { 2024, 1, 5, 8, 3, 7, 45 },
    { 2024, 12, 25, 20, 9, 5, 0 },
    { 2000, 2, 29, 0, 0, 0, 0 },
    { 1999, 7, 4, 12, 30, 59, 999 },
    { 2024, 3, 31, 0, 0, 0, 500 },
};

const char *const kDateFormats[] = {
    "yyyy-mm-dd H:n:s",
    "yyyy-mm-dd hh:nn:ss",
    "yyyy_mm_dd",
    "d/m/yy",
    "dd.mm.yyyy",
    "ddd dddd mmm mmmm",
    "ddddd",
    "dddddd",
    "c",
    "t",
    "tt",
    "hh:mm",
    "hh:mm:mm",
    "mm:ss",
    "h:nn am/pm",
    "hh a/p",
    "h ampm",
    "z zzz",
    "'dd' \"mm\" dd",
    "yy yyy yyyy",
    "hh:nn:ss.zzz",
    "[d]-[m]",
    "h:nn:ss am/pm",
};

const char *const kFloatFormats[] = {
    "0",
    "0.00",
    "#,##0.00",
    "#,##0",
    "0.###",
    "#.##",
    "00.0#",
    "#0#",
    "0,000.0",
    "0.00;(0.00)",
    "0;-0;'zero'",
    "\"$\"0.00",
    "'Total: '#,##0.00",
    "0.00E+00",
    "0.###E+00",
    "0.00E-00",
    "##0.00E+0",
    "0.0e+000",
    "00-00",
    "x#y#z.#w",
    "#",
    "",
    "#,##0.00 \"THB\";-#,##0.00 \"THB\";\"-\"",
    "'$'0.00",
};

const double kFloatValues[] = {
    0,
    1,
    -1,
    3.14159,
    -2.5,
    0.5,
    1234567.891,
    -1234.5,
    0.000123,
    12345.678,
    99.995,
    1e-7,
    7,
    0.125,
    2.675,
};

// Cases are appended in a fixed order: FormatFloat, FloatToStr, FloatToStrF, fixed and currency
// Format, general Format, FormatDateTime, date arithmetic and then parsing.
std::vector<OracleCase> buildCases()
{
    const FormatSettings us;
    std::vector<OracleCase> cases;
    for (const char *f : kFloatFormats) {
        for (double v : kFloatValues) {
            const QString format = QString::fromUtf8(f);
            const qsizetype point = format.indexOf(u'.');
            const bool scientific = format.contains(u'E', Qt::CaseInsensitive);
            // This skips a nonzero value below 0.005 when the format has # digits after the point
            // and no exponent. For example, 0.000123 with "0.###" is dropped, but with "0.00" it
            // is kept because no # follows the point.
            if (v != 0 && std::fabs(v) < 0.005 && point >= 0 && format.indexOf(u'#', point) > point
                && !scientific)
                continue;
            // This skips zero in a scientific format that begins with #, such as "##0.00E+0".
            if (v == 0 && scientific && format.startsWith(u'#'))
                continue;
            cases.push_back(
                { QStringLiteral("WriteLn(FormatFloat(%1, %2));").arg(pascalString(format), pascalReal(v)),
                    formatFloat(format, v, us) });
        }
    }
    // These values test the switch between plain and exponent form: 1e15 against 1e16, a 15-digit
    // integer, 0.0001 down to 0.000001, and 0.1 + 0.2, whose exact sum is not 0.3.
    const double generalValues[] = { 0, 1, -2.5, 1.0 / 3, 2.0 / 3, 0.1 + 0.2, 1e15, 1e16, 123456789012345.0,
        0.0001, 0.00001, 0.000001, -1.5e-10, 1234.5678, 1e100 };
    for (double v : generalValues)
        cases.push_back({ QStringLiteral("WriteLn(FloatToStr(%1));").arg(pascalReal(v)), floatToStr(v, us) });
    struct FloatF {
        const char *pascalForm;
        FloatFormat form;
        int precision, digits;
    };
    // Each row passes precision and digits straight into FloatToStrF, and both sides receive the
    // same pair.
    const FloatF forms[] = {
        { "ffGeneral", FloatFormat::General, 15, 0 },
        { "ffGeneral", FloatFormat::General, 4, 0 },
        { "ffExponent", FloatFormat::Exponent, 4, 2 },
        { "ffExponent", FloatFormat::Exponent, 6, 3 },
        { "ffFixed", FloatFormat::Fixed, 15, 2 },
        { "ffFixed", FloatFormat::Fixed, 15, 0 },
        { "ffNumber", FloatFormat::Number, 15, 2 },
        { "ffNumber", FloatFormat::Number, 15, 3 },
    };
    const double fValues[] = { 1234.5678, -98765.4321, 0.03125, 7, 0, 1234567.891 };
    for (const FloatF &f : forms)
        for (double v : fValues)
            cases.push_back({ QStringLiteral("WriteLn(FloatToStrF(%1, %2, %3, %4));")
                                  .arg(pascalReal(v), QString::fromLatin1(f.pascalForm))
                                  .arg(f.precision)
                                  .arg(f.digits),
                floatToStrF(v, f.form, f.precision, f.digits, us) });

    struct FormatCase {
        const char *pattern;
        const char *pascalArgs;
        QList<FormatArg> args;
    };
    const FormatCase formats[] = {
        { "%d|%5d|%-5d|%.3d", "42, 42, 42, -7", { 42, 42, 42, -7 } },
        { "%x|%.4x|%u", "255, 10, 3", { 255, 10, 3 } },
        { "%s|%5.2s|%-4s|", "'abc', 'xyz', 'a'", { "abc", "xyz", "a" } },
        { "%f|%.3f|%8.2f|%-8.1f|", "Dbl(3.14159), Dbl(2.71828), Dbl(-1.5), Dbl(2.25)",
            { 3.14159, 2.71828, -1.5, 2.25 } },
        { "%n|%.1n|%.0n", "Dbl(1234567.125), Dbl(1234.56), Dbl(999.5)", { 1234567.125, 1234.56, 999.5 } },
        { "%.3e|%.6e", "Dbl(-1234.5), Dbl(0.000123)", { -1234.5, 0.000123 } },
        { "%1:s %0:s %s", "'a', 'b'", { "a", "b" } },
        { "%*d|%*.*f", "6, 42, 8, 2, Dbl(3.14159)", { 6, 42, 8, 2, 3.14159 } },
        { "100%% %s", "'done'", { "done" } },
        { "%.4g|%.10g|%.0n", "Dbl(1234.5678), Dbl(0.1), Dbl(999.4)", { 1234.5678, 0.1, 999.4 } },
    };
    // The fixed forms of Format read a double's exact binary value, so a double just below a
    // decimal half rounds down; a currency amount is exact, and its halves round away from zero.
    struct FixedCase {
        const char *pascal;
        double value;
    };
    const FixedCase belowAtAbove[] = {
        { "1.005", 1.005 }, // below
        { "2.675", 2.675 },
        { "6159.115", 6159.115 },
        { "0.045", 0.045 },
        { "-2.675", -2.675 },
        { "0.125", 0.125 }, // at
        { "-0.125", -0.125 },
        { "999.995", 999.995 }, // above
        { "1.0050000001", 1.0050000001 },
        { "12345678901234.565", 12345678901234.565 }, // large
        { "123456789012345678.0", 123456789012345678.0 },
        { "1e20", 1e20 },
    };
    // Each value goes through all five conversions in one line, so a single case shows how %f, %n
    // and %m round the same double.
    const QString fixed = QStringLiteral("%.2f|%.2n|%.2m|%.1f|%.0n");
    for (const FixedCase &c : belowAtAbove) {
        const QString d = QStringLiteral("Dbl(%1)").arg(QString::fromLatin1(c.pascal));
        cases.push_back(
            { QStringLiteral("WriteLn(Format(%1, [%2, %2, %2, %2, %2]));").arg(pascalString(fixed), d),
                format(fixed, { c.value, c.value, c.value, c.value, c.value }, us) });
    }
    // A currency amount is stored as an integer count of ten-thousandths, so 6159.115 is 61591150.
    // The last two rows are the largest and the negated largest 64-bit values.
    const struct {
        const char *pascal;
        qint64 tenThousandths;
    } amounts[] = {
        { "6159.115", 61591150 },
        { "-6159.115", -61591150 },
        { "2.6749", 26749 },
        { "2.6751", 26751 },
        { "0.005", 50 },
        { "-0.0049", -49 },
        { "922337203685477.5807", 9223372036854775807LL },
        { "-922337203685477.5807", -9223372036854775807LL },
    };
    for (const auto &c : amounts) {
        const QString cur = QStringLiteral("Cur(%1)").arg(QString::fromLatin1(c.pascal));
        // Passing a CurrencyAmount instead of a double sends our format down its exact-decimal
        // path, which matches Pascal's Cur argument.
        const CurrencyAmount amount { c.tenThousandths };
        cases.push_back(
            { QStringLiteral("WriteLn(Format(%1, [%2, %2, %2, %2, %2]));").arg(pascalString(fixed), cur),
                format(fixed, { amount, amount, amount, amount, amount }, us) });
    }

    for (const FormatCase &f : formats)
        cases.push_back(
            { QStringLiteral("WriteLn(Format(%1, [%2]));")
                    .arg(pascalString(QString::fromUtf8(f.pattern)), QString::fromUtf8(f.pascalArgs)),
                format(QString::fromUtf8(f.pattern), f.args, us) });

    for (const char *f : kDateFormats)
        for (const Moment &m : kMoments)
            cases.push_back({ QStringLiteral("WriteLn(FormatDateTime(%1, %2));")
                                  .arg(pascalString(QString::fromUtf8(f)), m.pascal()),
                formatDateTime(QString::fromUtf8(f), m.value(), us) });
    // Zero and negative serial values take the same format path as ordinary moments; -0.25 and
    // -1.25 have fractional parts on a negative day number.
    for (double v : { -1.25, -0.25, -700.75, 0.0 })
        cases.push_back(
            { QStringLiteral("WriteLn(FormatDateTime('yyyy-mm-dd hh:nn:ss dddd', %1));").arg(pascalReal(v)),
                formatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss dddd"), v, us) });

    const QString stamp = QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz");
    // Moment results are printed with milliseconds, so an arithmetic difference of even one
    // millisecond makes the lines differ.
    auto addMoment = [&](const QString &pascal, TDateTime ours) {
        cases.push_back({ QStringLiteral("WriteLn(FormatDateTime(%1, %2));").arg(pascalString(stamp), pascal),
            formatDateTime(stamp, ours, us) });
    };
    // Integer results are compared as decimal text, matching WriteLn's output for an integer.
    auto addNumber = [&](const QString &pascal, qint64 ours) {
        cases.push_back({ QStringLiteral("WriteLn(%1);").arg(pascal), QString::number(ours) });
    };
    // Starting on January 31 makes month steps land in shorter months, and b lies more than a year
    // later so that every Between function gives a nonzero count.
    const Moment a { 2024, 1, 31, 10, 30, 0, 0 };
    const Moment b { 2025, 3, 1, 9, 15, 30, 0 };
    // IncYear starts from February 29 so that steps land in years with and without that day.
    const Moment leap { 2024, 2, 29, 7, 0, 0, 0 };
    // Each n is also scaled for minutes and seconds, so the steps cross hour and day boundaries in
    // both directions.
    for (int n : { 1, -2, 13, 25 }) {
        addMoment(QStringLiteral("IncMonth(%1, %2)").arg(a.pascal()).arg(n), incMonth(a.value(), n));
        addMoment(QStringLiteral("IncDay(%1, %2)").arg(a.pascal()).arg(n), incDay(a.value(), n));
        addMoment(QStringLiteral("IncHour(%1, %2)").arg(a.pascal()).arg(n), incHour(a.value(), n));
        addMoment(
            QStringLiteral("IncMinute(%1, %2)").arg(a.pascal()).arg(n * 50), incMinute(a.value(), n * 50));
        addMoment(QStringLiteral("IncSecond(%1, %2)").arg(a.pascal()).arg(n * 5000),
            incSecond(a.value(), n * 5000));
        addMoment(QStringLiteral("IncYear(%1, %2)").arg(leap.pascal()).arg(n), incYear(leap.value(), n));
    }
    addMoment(QStringLiteral("StartOfTheMonth(%1)").arg(leap.pascal()), startOfTheMonth(leap.value()));
    addMoment(QStringLiteral("EndOfTheMonth(%1)").arg(leap.pascal()), endOfTheMonth(leap.value()));
    addNumber(
        QStringLiteral("DaysBetween(%1, %2)").arg(a.pascal(), b.pascal()), daysBetween(a.value(), b.value()));
    addNumber(QStringLiteral("MonthsBetween(%1, %2)").arg(b.pascal(), a.pascal()),
        monthsBetween(b.value(), a.value()));
    addNumber(QStringLiteral("YearsBetween(%1, %2)").arg(a.pascal(), b.pascal()),
        yearsBetween(a.value(), b.value()));
    addNumber(QStringLiteral("SecondsBetween(%1, %2)").arg(a.pascal(), b.pascal()),
        secondsBetween(a.value(), b.value()));
    addNumber(QStringLiteral("HoursBetween(%1, %2)").arg(a.pascal(), b.pascal()),
        hoursBetween(a.value(), b.value()));
    addNumber(QStringLiteral("DayOfWeek(%1)").arg(b.pascal()), dayOfWeek(b.value()));
    addNumber(QStringLiteral("DaysInAMonth(2023, 2)"), daysInMonth(2023, 2));

    // These texts follow the prelude's short date format M/d/yyyy; the last one also carries a
    // time.
    const char *const dateTexts[] = { "1/5/2024", "12/25/2024", "2/29/2000", "7/4/1999 12:30:59" };
    for (const char *t : dateTexts) {
        const QString text = QString::fromUtf8(t);
        addMoment(QStringLiteral("StrToDateTime(%1)").arg(pascalString(text)),
            strToDateTime(text, us, vintrak::test::fixedClock()));
    }
    return cases;
}

// On failure this returns an empty string and fills error, so callers test error rather than the
// output.
QString runFpc(const QString &source, QString &error)
{
    const QString fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
    // The error names the setup script so that a missing compiler is reported as a failure with a
    // clear cause.
    if (fpc.isEmpty()) {
        error = QStringLiteral("fpc not found (scripts/setup.sh installs it)");
        return {};
    }
    QTemporaryDir dir;
    const QString sourcePath = dir.filePath(QStringLiteral("oracle.pas"));
    const QString exePath = dir.filePath(QStringLiteral("oracle"));
    QFile file(sourcePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(source.toUtf8()) < 0) {
        error = QStringLiteral("cannot write ") + sourcePath;
        return {};
    }
    file.close();
    QProcess compile;
    compile.setWorkingDirectory(dir.path());
    // -Mdelphi is given on the command line in addition to the {$mode delphi} directive in the
    // source.
    compile.start(fpc, { QStringLiteral("-Mdelphi"), QStringLiteral("-o") + exePath, sourcePath });
    compile.waitForFinished(120'000);
    // fpc writes its diagnostics to standard output, which is why that stream becomes the error
    // text.
    if (compile.exitCode() != 0) {
        error = QString::fromLocal8Bit(compile.readAllStandardOutput());
        return {};
    }
    QProcess run;
    run.start(exePath, {});
    run.waitForFinished(60'000);
    // Only the program's standard output is returned; line splitting and comparison happen in the
    // test.
    return QString::fromUtf8(run.readAllStandardOutput());
}

} // namespace

TEST(FpcOracle, FormatLibraryAgreesWithFreePascal)
{
    // All cases go into one program, so fpc is compiled and run once rather than once per case.
    const std::vector<OracleCase> cases = buildCases();
    QString source = QString::fromLatin1(kPrelude);
    for (const OracleCase &c : cases)
        source += QStringLiteral("  ") + c.pascal + u'\n';
    source += QStringLiteral("end.\n");

    QString error;
    const QString output = runFpc(source, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The last WriteLn ends with a newline, so splitting leaves an empty final element. This is
    // why the size check uses greater-or-equal rather than equality.
    QStringList lines = output.split(u'\n');
    ASSERT_GE(lines.size(), qsizetype(cases.size()));
    // Streaming the Pascal statement with each mismatch shows which input failed.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].ours, lines[qsizetype(i)]) << cases[i].pascal.toStdString();
}
