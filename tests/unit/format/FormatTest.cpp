/*
 * Checks format, which expands printf-like specifiers from a list of FormatArg values. Each
 * specifier may take an argument index, a left-justify minus, a width and a precision, and * takes
 * either of the last two from the arguments. Each letter needs a matching argument type.
 * Mismatches, unknown letters and missing arguments throw ConvertError naming the whole pattern.
 */
#include "platform/format/Format.h"

#include "platform/format/ConvertError.h"
#include "vintrak_test/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vintrak::platform::format;

namespace {

struct Case {
    const char *pattern;
    QList<FormatArg> args;
    const char *expected;
};

void expectFormats(std::initializer_list<Case> cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(format(QString::fromUtf8(c.pattern), c.args), QString::fromUtf8(c.expected)) << c.pattern;
}

} // namespace

TEST(Format, Specifiers)
{
    // Width pads with spaces, on the right after a minus. %d precision is the least digit count
    // after the sign. %u and %x show a negative int as its 32-bit pattern and an int64 as 64 bits,
    // and %s precision cuts the text. %f and %n default to two decimals and round halves away from
    // zero, and %e defaults to 15 digits with a signed three-digit exponent. %m puts negatives in
    // parentheses, and upper-case letters act like lower-case ones.
    expectFormats({
        { "%d items", { 42 }, "42 items" },
        { "%d", { -7 }, "-7" },
        { "%.3d", { -7 }, "-007" },
        { "%5d|%-5d|", { 42, 42 }, "   42|42   |" },
        { "%d", { qint64(9'000'000'000) }, "9000000000" },
        { "%u", { -1 }, "4294967295" },
        { "%x %X %.4x", { 255, 255, 10 }, "FF FF 000A" },
        { "%x", { -1 }, "FFFFFFFF" },
        { "%x %u %.4x", { FormatArg::int64(-255), FormatArg::int64(-1), FormatArg::int64(255) },
            "FFFFFFFFFFFFFF01 18446744073709551615 00FF" },
        { "%p", { 255 }, "000000FF" },
        { "%s and %s", { "this", QStringLiteral("that") }, "this and that" },
        { "%5.2s|%-4s|", { "xyz", "a" }, "   xy|a   |" },
        { "%f", { 3.14159 }, "3.14" },
        { "%8.3f|", { 3.14159 }, "   3.142|" },
        { "%-10.1f|", { 2.25 }, "2.3       |" },
        { "%.0f", { 2.5 }, "3" },
        { "%.f", { 2.4 }, "2" },
        { "%e", { 1234.5 }, "1.23450000000000E+003" },
        { "%.3e", { -1234.5 }, "-1.23E+003" },
        { "%g|%g|%g", { 0.5, 1.0 / 3, 123.456 }, "0.5|0.333333333333333|123.456" },
        { "%g|%g", { 1e20, 1e-10 }, "1E20|1E-10" },
        { "%n", { 1234567.125 }, "1,234,567.13" },
        { "%10.2n|", { 1234.5 }, "  1,234.50|" },
        { "%.1n", { 1234.56 }, "1,234.6" },
        { "%m", { 12.5 }, "$12.50" },
        { "%.0m", { -12.5 }, "($13)" },
        { "100%%", {}, "100%" },
        { "%D %S %F", { 1, "b", 1.5 }, "1 b 1.50" },
        { "thai \u0E01%s", { "\u0E02" }, "thai \u0E01\u0E02" },
    });
}

TEST(Format, IndexesAndStars)
{
    // An index n: takes argument n, and the next unindexed specifier continues after it, so %1:s
    // %0:s %s gives b a b. Each * uses up an integer argument before the value.
    expectFormats({
        { "%1:s %0:s %s", { "a", "b" }, "b a b" },
        { "%0:s-%0:s", { "x" }, "x-x" },
        { "%*d|", { 6, 42 }, "    42|" },
        { "%*.*f", { 8, 2, 3.14159 }, "    3.14" },
        { "%-*s|", { 4, "ab" }, "ab  |" },
        { "%.*s", { 2, "abcdef" }, "ab" },
    });
}

TEST(Format, UsesTheSettings)
{
    FormatSettings european;
    european.decimalSeparator = u',';
    european.thousandSeparator = u'.';
    // %f and %n take both separators from the settings.
    EXPECT_EQ(format(QStringLiteral("%.2f / %n"), { 1.5, 1234.5 }, european), "1,50 / 1.234,50");
}

TEST(Format, RefusesSpecifiersThatDoNotFit)
{
    struct Refused {
        const char *pattern;
        QList<FormatArg> args;
        const char *message;
    };
    // Type mismatches, unknown letters, a trailing % and a non-integer * argument share one
    // message. Running past the list or indexing beyond it gives the other message.
    const Refused cases[] = {
        { "%d", { "x" }, "Format '%d' invalid or incompatible with argument" },
        { "%f", { 1 }, "Format '%f' invalid or incompatible with argument" },
        { "%s", { 2.5 }, "Format '%s' invalid or incompatible with argument" },
        { "%x", { 1.0 }, "Format '%x' invalid or incompatible with argument" },
        { "%k", { 1 }, "Format '%k' invalid or incompatible with argument" },
        { "abc %", { 1 }, "Format 'abc %' invalid or incompatible with argument" },
        { "%*d", { "w", 1 }, "Format '%*d' invalid or incompatible with argument" },
        { "%d %d", { 1 }, "No argument for format '%d %d'" },
        { "%3:s", { "a" }, "No argument for format '%3:s'" },
    };
    for (const Refused &c : cases) {
        try {
            format(QString::fromUtf8(c.pattern), c.args);
            ADD_FAILURE() << c.pattern << " was accepted";
        } catch (const ConvertError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}
