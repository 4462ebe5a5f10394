// The shared small routines: text splitting and padding, GUIDs, work folder,
// computer name and keyboard-layout switching.
#include "data/SmallRoutines.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vintrak;

namespace {

// One row for the field and padding tests: input text, a field number or length, and the expected
// text.
struct SplitCase {
    const char *text;
    int n;
    const char *expected;
};

} // namespace

TEST(ReplaceEvery, ScansOnceFromTheLeftCaseSensitive)
{
    struct Case {
        const char *text, *search, *replacement, *expected;
    };
    // Rows of text, search, replacement and expected result. The fifth row shows the match is
    // case-sensitive, replacing only the lower-case select.
    const Case cases[] = {
        { "aaa", "aa", "a", "aa" }, // the scan goes on after each occurrence
        { "aaa", "a", "aa", "aaaaaa" }, // an inserted replacement is not scanned again
        { "abc", "", "x", "abc" }, // empty search: unchanged
        { "a\"b\"c", "\"", "'", "a'b'c" },
        { "Select select", "select", "from", "Select from" },
        { "no match", "zz", "y", "no match" },
        { "", "a", "b", "" },
        { "ab^^cd^^", "^^", "", "abcd" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceEvery(c.text, c.search, c.replacement), QString(c.expected))
            << c.text << " / " << c.search;
}

TEST(ColonToken, FieldOrASingleBlank)
{
    // ColonToken gives a single blank wherever the field cannot be had, while an empty field
    // between two colons stays empty. One leading colon is skipped, so :a:b has a as field 1 and
    // no field 3.
    const SplitCase cases[] = {
        { "a:b:c", 2, "b" }, { "a:b:c", 1, "a" }, { "a:b:c", 3, "c" }, { "a:b:c", 4, " " }, // too few colons
        { ":a:b", 1, "a" }, // one leading colon is dropped
        { "::a", 2, "a" }, // only one
        { "a::", 2, "" }, // an empty field is a field
        { "a:", 2, " " }, // n not smaller than the length
        { "", 1, " " }, { "abc", 1, "abc" }, { "abc", 2, " " },
        { ":a:b", 3, " " }, // enough colons counted, but the field is missing
        { "a:b:c:d:e:f:g:h:i:j:k:l", 10, "j" }, { "a:b:c:d:e:f:g:h:i:j:k:l", 11, " " }, { "a:b", 0, " " },
        { "ชื่อ:นามสกุล", 2, "นามสกุล" }, { " a : b ", 2, " b " }, // not trimmed
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(ColonToken(QString::fromUtf8(c.text), c.n), QString::fromUtf8(c.expected))
            << '"' << c.text << "\" n=" << c.n;
}

TEST(GetDelimitedField, FieldEmptyOrASingleBlank)
{
    // Unlike ColonToken, asking for field 2 of colon-free text gives an empty field rather than a
    // blank, and the empty text gives an empty field 1. Counting past the last field still yields
    // a blank, as a:b:c at 4 shows.
    const SplitCase cases[] = {
        { "a:b:c:d", 3, "c" },
        { "abc", 1, "abc" }, // no colon: the text is field 1
        { "abc", 2, "" }, // ... and there is no other
        { "", 1, "" },
        { "a:b", 3, " " },
        { ":x:y", 1, "x" },
        { "a::c", 2, "" },
        { "192.168.1.5:images:user:secret", 4, "secret" },
        { "1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17:18:19:20:21:22", 20, "20" },
        { "1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17:18:19:20:21:22", 21, " " },
        { "a:b:c", 4, " " },
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(GetDelimitedField(QString::fromUtf8(c.text), c.n), QString::fromUtf8(c.expected))
            << '"' << c.text << "\" n=" << c.n;
}

TEST(PadLeftZeros, PadsUpToTheLengthNeverCuts)
{
    // Zeros are added on the left until the length is reached. Longer text is kept whole, and a
    // length of zero or below changes nothing.
    const SplitCase cases[] = {
        { "123", 7, "0000123" },
        { "12345678", 7, "12345678" },
        { "1234567", 7, "1234567" },
        { "", 3, "000" },
        { "5", 0, "5" },
        { "5", -2, "5" },
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(PadLeftZeros(c.text, c.n), QString(c.expected)) << c.text << " to " << c.n;
}

TEST(NewGUIDString, RegistryFormUpperCaseAndNew)
{
    // Braces around 8-4-4-4-12 upper-case hex digits, 38 characters in all.
    const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString guid = NewGUIDString();
        EXPECT_EQ(guid.size(), 38);
        EXPECT_TRUE(form.match(guid).hasMatch()) << guid.toStdString();
        seen.insert(guid);
    }
    // A hundred calls must give a hundred different texts.
    EXPECT_EQ(seen.size(), 100);
}

TEST(GetTempFolder, IsThePrivateFolderWithItsTrailingSeparator)
{
    QTemporaryDir cache;
    // The previous value is saved and put back right after GetTempFolder has read the temporary
    // cache home.
    const QByteArray previous = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString folder = GetTempFolder();
    qputenv("XDG_CACHE_HOME", previous);

    // The result is vintrak under the cache home with a trailing slash, and it must exist with
    // owner-only permissions 0700 once GetTempFolder returns.
    EXPECT_EQ(folder, cache.filePath("vintrak") + '/');
    struct stat status { };
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST(GetComputerNameStr, IsTheSystemsHostName)
{
    EXPECT_EQ(GetComputerNameStr(), QSysInfo::machineHostName());
}

namespace {

// Records which layout was activated; can be told to fail.
class RecordingLayouts : public platform::os::KeyboardLayouts {
public:
    // load returns 0 and is not recorded; only activations are checked.
    platform::os::KeyboardLayoutHandle load(const QString &) override { return 0; }
    void activate(platform::os::KeyboardLayoutHandle layout) override
    {
        // Thrown to check that SetInputLanguage does not pass a failed activation on to its
        // caller.
        if (failing)
            throw std::runtime_error("layout not installed");
        activated.append(layout);
    }

    bool failing = false;
    QList<platform::os::KeyboardLayoutHandle> activated;
};

} // namespace

TEST(SetInputLanguage, ThaiForThaiInAnyCaseUsEnglishForEverythingElse)
{
    // Two preloaded handles; the expected list shows the first one used for Thai names and the
    // second for every other name.
    const platform::os::InputLanguageLayouts loaded { 0x041e041e, 0x04090409 };
    RecordingLayouts layouts;
    for (const char *name : { "THAI", "thai", "Thai", "ENGLISH", "", "THAI ", "ไทย" })
        SetInputLanguage(QString::fromUtf8(name), layouts, loaded);
    // Thai matches in any letter case, but a trailing blank, the empty name and a name in Thai
    // script all fall to the second handle.
    EXPECT_EQ(layouts.activated,
        QList<platform::os::KeyboardLayoutHandle>(
            { 0x041e041e, 0x041e041e, 0x041e041e, 0x04090409, 0x04090409, 0x04090409, 0x04090409 }));

    layouts.failing = true;
    EXPECT_NO_THROW(SetInputLanguage(QStringLiteral("THAI"), layouts, loaded));
}

TEST(FormatDateTimeEx, FormatsInUseWithAndWithoutTheBuddhistEra)
{
    using platform::format::AlternateCalendar;
    // 45 ms is set so that zzz has three zero-padded digits to show.
    const QDateTime moment(QDate(2024, 1, 5), QTime(8, 3, 7, 45));
    const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
    // The second argument asks for the Buddhist era: the Thai locale has it on its own, and the US
    // English one only when asked.
    const auto thai = workstationFormatSettings(QLocale(QLocale::Thai, QLocale::Thailand), false);
    const auto english = workstationFormatSettings(usEnglish, false);
    const auto englishWithEra = workstationFormatSettings(usEnglish, true);
    EXPECT_EQ(thai.alternateCalendar, AlternateCalendar::ThaiBuddhist);
    EXPECT_EQ(english.alternateCalendar, AlternateCalendar::None);
    EXPECT_EQ(englishWithEra.alternateCalendar, AlternateCalendar::ThaiBuddhist);

    struct Case {
        const char *format;
        const char *thai, *english;
    };
    // In the era forms ee and eeee, 2024 becomes 2567 under the Buddhist calendar (2024 + 543) and
    // 67 in two digits, while yyyy stays the Gregorian year. H, n and s are unpadded; hh, nn and
    // ss are padded. mm is the month in every row, and n the minute.
    const Case cases[] = {
        { "yyyy-mm-dd H:n:s", "2024-01-05 8:3:7", "2024-01-05 8:3:7" },
        { "eemmddhhnnss", "670105080307", "240105080307" },
        { "yyyy-mm-dd", "2024-01-05", "2024-01-05" },
        { "yyyy-mm-dd hh:nn:ss", "2024-01-05 08:03:07", "2024-01-05 08:03:07" },
        { "yyyy_mm_dd", "2024_01_05", "2024_01_05" },
        { "d/mm/eeee", "5/01/2567", "5/01/2024" },
        { "dd-mm-eeee", "05-01-2567", "05-01-2024" },
        { "ee", "67", "24" },
        { "mm", "01", "01" },
        { "zzz", "045", "045" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FormatDateTimeEx(c.format, moment, thai), QString(c.thai)) << c.format;
        EXPECT_EQ(FormatDateTimeEx(c.format, moment, english), QString(c.english)) << c.format;
        // With the era asked for, US English must give exactly the Thai texts.
        EXPECT_EQ(FormatDateTimeEx(c.format, moment, englishWithEra), QString(c.thai)) << c.format;
    }
}
