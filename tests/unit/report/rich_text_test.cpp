// The rich-text reader over the RTF stored layouts hold: each value of the table read into its
// paragraphs and runs, and mail-merge tags replaced across runs.
#include "platform/report/RichText.h"

#include <gtest/gtest.h>

using namespace vintrak::platform::report;

namespace {

// One row of the table: the label that SCOPED_TRACE attaches to any failure of the row, the stored
// RTF, and the expected description of what the reader makes of it.
struct RtfCase {
    const char *what;
    const char *rtf; // Latin-1, as a layout stream's value reaches the reader
    const char *expected; // describeRichText, UTF-8
};

// In each expected text, a line is one paragraph: its alignment, then each run as a bracketed font
// (name, size, then any bold, italic, underline, strike and colour) followed by its quoted text.
// Sizes come out as half of the \fs number: \fs16 reads as 8 and \fs24 as 12. Rows without a font
// table or \fs show the base font, Arial 10.
const RtfCase kRtf[] = {
    { "sizes and bold of a stored layout; the closing \\par makes no empty line",
        R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss\fcharset0 Verdana;}}
\viewkind4\uc1\pard\b\f0\fs16 1. Opening hours\b0\par
\fs12 The counter is open.\par
}
)",
        "left ['Verdana' 8 bold]\"1. Opening hours\"\n"
        "left ['Verdana' 6]\"The counter is open.\"\n" },
    { "fonts by number, colours by index (0 is the automatic one), italic, underline, strike",
        R"({\rtf1\ansi\deff1{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Arial;}}{\colortbl ;\red255\green0\blue0;\red0\green0\blue128;}
\pard\f0\fs24 a\f1 b\cf1 c\cf2\i d\i0\ul e\ulnone\strike f\strike0\cf0 g\par})",
        "left ['Times New Roman' 12]\"a\" ['Arial' 12]\"b\" ['Arial' 12 #ff0000]\"c\" ['Arial' 12 italic "
        "#000080]\"d\" ['Arial' 12 underline #000080]\"e\" ['Arial' 12 strike #000080]\"f\" ['Arial' "
        "12]\"g\"\n" },
    { "a group keeps its formatting to itself; \\plain goes back to the base font",
        R"({\rtf1{\fonttbl{\f0 Tahoma;}}\f0\fs20 x{\b y}z\b\plain w\par})",
        "left ['Tahoma' 10]\"x\" ['Tahoma' 10 bold]\"y\" ['Tahoma' 10]\"z\" ['Arial' 10]\"w\"\n" },
    { "paragraph alignment, reset by \\pard; \\line and \\tab inside a paragraph",
        R"({\rtf1\pard\qc centred\par right\qr\par\pard left\line next\tab x\par\qj full\par})",
        "center ['Arial' 10]\"centred\"\n"
        "right ['Arial' 10]\"right\"\n"
        "left ['Arial' 10]\"left\\nnext\tx\"\n"
        "justify ['Arial' 10]\"full\"\n" },
    { "\\'hh in the document's code page, and in a Thai font's charset",
        R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Arial;}{\f1\fcharset222 Tahoma;}}\f0 caf\'e9 \f1\'aa\'d7\'e8\'cd\par})",
        "left ['Arial' 10]\"café \" ['Tahoma' 10]\"ชื่อ\"\n" },
    { "\\ansicpg874 for every font without a charset of its own",
        R"({\rtf1\ansi\ansicpg874{\fonttbl{\f0\fnil Tahoma;}}\f0\'a4\'e8\'d2\par})",
        "left ['Tahoma' 10]\"ค่า\"\n" },
    { "\\uN drops its fallback (\\uc characters, a \\'hh counting as one); negative N above 32767",
        R"({\rtf1\uc1\u3588?\u3656\'3f!\uc0\u3634 \u-3972?\par})", "left ['Arial' 10]\"ค่!า\uf07c?\"\n" },
    { "destinations that are not text are skipped",
        R"({\rtf1{\*\generator Riched20;}{\info{\title x}}{\stylesheet{\s0 Normal;}}{\*\panose 0}text\par})",
        "left ['Arial' 10]\"text\"\n" },
    { "empty paragraphs are lines of their font's height", R"({\rtf1\fs28 a\par\par\fs16\par b\par})",
        "left ['Arial' 14]\"a\"\nleft ['Arial' 14]\"\"\nleft ['Arial' 8]\"\"\nleft ['Arial' 8]\"b\"\n" },
    { "escaped braces and backslash; line ends in the source are not text",
        "{\\rtf1 a\\{b\\}\\\\c\r\nd\\par}", "left ['Arial' 10]\"a{b}\\cd\"\n" },
    { "a value that is not RTF is plain text in the base font", "line one\r\nline two",
        "left ['Arial' 10]\"line one\"\nleft ['Arial' 10]\"line two\"\n" },
    { "cut short: what was read is kept", R"({\rtf1{\fonttbl{\f0 Verdana;}}\f0\b half \'e)",
        "left ['Verdana' 10 bold]\"half \"\n" },
    { "braces that never close, a control word without its end, a \\u past the text", R"({\rtf1{{{x\par}\u)",
        "left ['Arial' 10]\"x\"\n" },
};

TEST(RichTextTest, StoredRtfReadsIntoParagraphsOfRuns)
{
    const FontSpec base; // Arial 10, as the component's own font
    for (const RtfCase &c : kRtf) {
        // Labels every failure inside the loop with the row's text, so a failing row can be told
        // apart from the others.
        SCOPED_TRACE(c.what);
        // fromLatin1 turns each byte into one character of the same value. Mapping \'hh escapes to
        // a code page is left to the reader, as the Thai rows show.
        const RichText text = readRichText(QString::fromLatin1(c.rtf), base);
        // Compared as std::string so that gtest prints both whole descriptions on a mismatch.
        EXPECT_EQ(describeRichText(text).toStdString(), std::string(c.expected));
    }
}

TEST(RichTextTest, PlainTextJoinsParagraphsAndLines)
{
    // Runs join with nothing between them ("a" and the bold "b" give "ab"). \line and each
    // paragraph end both give "\n", with none after the last paragraph.
    const RichText text = readRichText(QStringLiteral(R"({\rtf1 a\b b\b0\line c\par d\par})"), FontSpec());
    EXPECT_EQ(text.plainText(), QStringLiteral("ab\nc\nd"));
}

TEST(RichTextTest, MatchesAreReplacedAcrossRunsInTheFontOfTheirStart)
{
    // The opening tag follows \b, so the match starts in the bold run, while "unt" and the closing
    // tag sit in plain runs.
    const RichText text = readRichText(
        QStringLiteral(R"({\rtf1 Due: \b <dbtext>amo\b0 unt</dbtext> now\par no tag\par})"), FontSpec());
    // The lazy .*? ends each match at the nearest closing tag. Being static, the expression is
    // built once.
    static const QRegularExpression tag(QStringLiteral("<dbtext>(.*?)</dbtext>"));
    // The callback's text replaces the whole match, tags included, as one run in the font where
    // the match began. The text around it keeps its own runs, and the paragraph without a tag is
    // unchanged.
    const RichText merged = replaceMatches(
        text, tag, [](const QRegularExpressionMatch &match) { return match.captured(1).toUpper(); });
    EXPECT_EQ(describeRichText(merged).toStdString(),
        "left ['Arial' 10]\"Due: \" ['Arial' 10 bold]\"AMOUNT\" ['Arial' 10]\" now\"\n"
        "left ['Arial' 10]\"no tag\"\n");
}

} // namespace
