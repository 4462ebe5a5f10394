/*
 * Tests an INI document that is parsed from bytes through a code page and written back with
 * toBytes. Lookups ignore letter case and the blanks around keys and values, take the first of
 * duplicate keys, and search every block of a repeated section. setValue rewrites only the value
 * part of the first matching line. A new key goes after the section's last key, and a new section
 * goes at the end in the file's own line endings, keeping any byte-order mark. Lines that are not
 * touched come back byte for byte, even ones that are not text in the code page.
 */
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vintrak::platform::ini::CodePage;
using vintrak::platform::ini::CodePageError;
using vintrak::platform::ini::IniError;
using vintrak::platform::ini::IniFile;

namespace {

// A hand-edited settings file: comment, odd spacing and case, an empty value,
// a duplicate key, a commented-out key, a line that is no key, a second
// section and the first section again further down.
const QByteArray kHandEdited = "; written by hand\r\n"
                               "[Security]\r\n"
                               "  Host_Zenvir = abc \r\n"
                               "empty_key=\r\n"
                               "dup=first\r\n"
                               "dup=second\r\n"
                               ";hidden=1\r\n"
                               "not a key line\r\n"
                               "\r\n"
                               "[OTHER]\r\n"
                               "host_zenvir=other\r\n"
                               "[SECURITY]\r\n"
                               "late=yes\r\n";

// Parses the shared sample again on each call, so every test changes only its own copy.
IniFile handEdited()
{
    return IniFile::fromBytes(kHandEdited, CodePage::cp874());
}

// One parameterised lookup. Its name labels the generated test, and an empty expected value means
// the key must be absent.
struct Lookup {
    const char *name;
    QString section;
    QString key;
    std::optional<QString> expected;
};

// "  Host_Zenvir = abc " reads as abc because the blanks around key and value are trimmed.
// empty_key is present with an empty value, which differs from the absent nullopt cases.
const Lookup kLookups[] = {
    { "exact_case", "Security", "Host_Zenvir", QStringLiteral("abc") },
    { "other_case_trimmed", "SECURITY", "host_zenvir", QStringLiteral("abc") },
    { "present_but_empty", "security", "EMPTY_KEY", QString("") },
    { "missing_key", "SECURITY", "port_zenvir", std::nullopt },
    { "missing_section", "NOSUCH", "host_zenvir", std::nullopt },
    { "duplicate_key_reads_first", "SECURITY", "dup", QStringLiteral("first") },
    { "comment_is_no_key", "SECURITY", "hidden", std::nullopt },
    { "line_without_equals_is_no_key", "SECURITY", "not a key line", std::nullopt },
    { "same_key_in_other_section", "other", "HOST_ZENVIR", QStringLiteral("other") },
    { "repeated_section_is_searched_too", "Security", "late", QStringLiteral("yes") },
};

// Lets gtest print a failing parameter by its name instead of dumping its bytes.
void PrintTo(const Lookup &lookup, std::ostream *out)
{
    *out << lookup.name;
}

class IniLookup : public testing::TestWithParam<Lookup> { };

TEST_P(IniLookup, FindsKeysAsTheProfileFunctionsDo)
{
    EXPECT_EQ(handEdited().value(GetParam().section, GetParam().key), GetParam().expected);
}

// The last argument names each generated test after its case's name field.
INSTANTIATE_TEST_SUITE_P(HandEdited, IniLookup, testing::ValuesIn(kLookups),
    [](const auto &info) { return std::string(info.param.name); });

TEST(IniFile, DefaultStandsInOnlyForAMissingKey)
{
    const IniFile file = handEdited();
    // The default is used only when the key is absent; a present but empty value is returned
    // instead of the default.
    EXPECT_EQ(file.value("SECURITY", "port_zenvir", "3306"), "3306");
    EXPECT_EQ(file.value("SECURITY", "empty_key", "3306"), "");
}

TEST(IniFile, UnchangedFileWritesBackByteForByte)
{
    // Parsing and then writing an untouched file gives back every byte, including the comments,
    // the spacing and the stray lines.
    EXPECT_EQ(handEdited().toBytes(), kHandEdited);
}

// An editor that saves UTF-8 leaves a byte-order mark in front of the first section.
TEST(IniFile, ByteOrderMarkHidesNoSectionAndIsKeptOnWrite)
{
    IniFile file = IniFile::fromBytes("\xEF\xBB\xBF" + kHandEdited, CodePage::cp874());
    EXPECT_EQ(file.value("SECURITY", "host_zenvir"), "abc");
    file.setValue("SECURITY", "dup", "changed");
    QByteArray expected = "\xEF\xBB\xBF" + kHandEdited;
    // Only the first dup line changes, and the mark stays in front.
    expected.replace("dup=first", "dup=changed");
    EXPECT_EQ(file.toBytes(), expected);

    IniFile markOnly = IniFile::fromBytes("\xEF\xBB\xBF", CodePage::cp874());
    markOnly.setValue("SECURITY", "use_UTF8", "N");
    // A file that holds only the mark keeps it ahead of the new section. With no line endings to
    // copy, it gets CRLF.
    EXPECT_EQ(markOnly.toBytes(), "\xEF\xBB\xBF[SECURITY]\r\nuse_UTF8=N\r\n");
}

TEST(IniFile, NewValueReplacesOnlyTheValueOfItsLine)
{
    IniFile file = handEdited();
    // The key matches in any letter case. The expected bytes keep the leading blanks and the " = "
    // but drop the old value's trailing blank.
    file.setValue("SECURITY", "HOST_ZENVIR", "new");
    file.setValue("SECURITY", "dup", "changed");
    QByteArray expected = kHandEdited;
    expected.replace("  Host_Zenvir = abc \r\n", "  Host_Zenvir = new\r\n");
    expected.replace("dup=first", "dup=changed");
    EXPECT_EQ(file.toBytes(), expected);
    // A later read sees the first dup line, which now holds the new value.
    EXPECT_EQ(file.value("SECURITY", "dup"), "changed");
}

TEST(IniFile, NewKeyFollowsTheLastKeyOfItsSection)
{
    IniFile file = handEdited();
    // The new key lands right after dup=second, the last key of the first Security block. It goes
    // ahead of the comment and the stray line, and not into the repeated block further down.
    file.setValue("security", "port_zenvir", "3306");
    QByteArray expected = kHandEdited;
    expected.replace("dup=second\r\n", "dup=second\r\nport_zenvir=3306\r\n");
    EXPECT_EQ(file.toBytes(), expected);
}

TEST(IniFile, NewSectionIsAppendedInTheFilesLineEndings)
{
    IniFile crlf = handEdited();
    crlf.setValue("BEGIN", "Auto_close", "Y");
    // The new section is preceded by a blank line and uses CRLF, like the rest of the file.
    EXPECT_EQ(crlf.toBytes(), kHandEdited + "\r\n[BEGIN]\r\nAuto_close=Y\r\n");

    IniFile lf = IniFile::fromBytes("[A]\nx=1\n[B]\ny=2", CodePage::cp874());
    lf.setValue("A", "z", "3");
    lf.setValue("C", "w", "4");
    // In an LF file without a final line ending, z follows x=1. Before section C is appended, y=2
    // gets an LF and a blank line follows it.
    EXPECT_EQ(lf.toBytes(), "[A]\nx=1\nz=3\n[B]\ny=2\n\n[C]\nw=4\n");
}

TEST(IniFile, EmptyFileGetsWindowsLineEndings)
{
    // A document built from a code page alone starts empty, and since there are no line endings to
    // copy it uses CRLF.
    IniFile file(CodePage::cp874());
    file.setValue("SECURITY", "use_UTF8", "N");
    file.setValue("SECURITY", "hn_length", "");
    EXPECT_EQ(file.toBytes(), "[SECURITY]\r\nuse_UTF8=N\r\nhn_length=\r\n");
    // An empty value is still written as a key line and reads back as an empty string, not as
    // absent.
    EXPECT_EQ(file.value("SECURITY", "hn_length"), "");
}

TEST(IniFile, ThaiValuesAreCodePageBytes)
{
    // Another line holds bytes that are no text in 874; it is neither decoded
    // nor changed.
    const QByteArray bytes = "[SECURITY]\r\nmode_opdcard=1.\xbe\xc2\xd2\xba\xd2\xc5\r\nraw=\xfc\xfe\r\n";
    IniFile file = IniFile::fromBytes(bytes, CodePage::cp874());
    EXPECT_EQ(file.value("SECURITY", "mode_opdcard"), QStringLiteral("1.พยาบาล"));

    file.setValue("SECURITY", "mode_opdcard", QStringLiteral("2.แพทย์"));
    EXPECT_EQ(file.toBytes(), "[SECURITY]\r\nmode_opdcard=2.\xe1\xbe\xb7\xc2\xec\r\nraw=\xfc\xfe\r\n");
    // The raw line is decoded only when it is read, so reading it throws even though writing left
    // it untouched.
    EXPECT_THROW(file.value("SECURITY", "raw"), CodePageError);
    // A character that cp874 cannot hold makes setValue throw CodePageError.
    EXPECT_THROW(file.setValue("SECURITY", "mode_opdcard", QStringLiteral("中")), CodePageError);
}

TEST(IniFile, RefusesWhatALineCannotHold)
{
    struct Case {
        const char *section;
        const char *key;
        const char *value;
    };
    // Each case would break the line format: a line break in a value; an = in a key, or a key
    // starting with ;, [ or a blank; a ] in a section; or an empty section or key.
    const Case refused[] = {
        { "S", "k", "two\nlines" },
        { "S", "k", "cr\rhere" },
        { "S", "a=b", "v" },
        { "S", ";k", "v" },
        { "S", "[k", "v" },
        { "S", " k", "v" },
        { "a]b", "k", "v" },
        { "", "k", "v" },
        { "S", "", "v" },
    };
    for (const Case &c : refused) {
        IniFile file(CodePage::cp874());
        EXPECT_THROW(file.setValue(c.section, c.key, c.value), IniError) << c.section << " " << c.key;
        // A refused setValue leaves the document empty, so nothing is half added.
        EXPECT_TRUE(file.toBytes().isEmpty());
    }
}

TEST(IniFile, MissingFileReadsAsEmpty)
{
    QTemporaryDir folder;
    // A path that does not exist gives an empty document rather than an error.
    const IniFile file = IniFile::fromFile(folder.filePath("MORVIK.ini"), CodePage::cp874());
    EXPECT_EQ(file.value("BEGIN", "Auto_close"), std::nullopt);
    EXPECT_TRUE(file.toBytes().isEmpty());
}

TEST(IniFile, WriteReplacesTheFileWholeAndLeavesNothingBeside)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("CF-WIN32.INI");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(kHandEdited);
    }
    IniFile file = IniFile::fromFile(path, CodePage::cp874());
    file.setValue("SECURITY", "use_UTF8", "Y");
    file.writeFile(path);

    // After the write only the target is left in the folder; no temporary or backup file stays
    // beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "CF-WIN32.INI" });
    // Reading the file back gives the same bytes as the document held in memory.
    EXPECT_EQ(IniFile::fromFile(path, CodePage::cp874()).toBytes(), file.toBytes());
    EXPECT_EQ(IniFile::fromFile(path, CodePage::cp874()).value("security", "USE_UTF8"), "Y");
}

TEST(IniFile, WriteIntoAMissingFolderIsAnError)
{
    QTemporaryDir folder;
    IniFile file(CodePage::cp874());
    file.setValue("BEGIN", "Auto_close", "Y");
    // writeFile does not create missing folders; it raises IniError instead.
    EXPECT_THROW(file.writeFile(folder.filePath("no/such/folder/MORVIK.ini")), IniError);
}

} // namespace
