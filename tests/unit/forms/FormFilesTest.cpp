// Which form file belongs to a unit file, and how the bytes of a unit become its text.
#include "platform/forms/FormError.h"
#include "platform/forms/FormRunner.h"
#include "vintrak_test/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vintrak::platform::forms;

namespace {

// Creates an empty file at path: opening it write-only is what creates it, and the QFile closes it
// when it goes out of scope. ASSERT_TRUE inside this void helper ends only the helper; the calling
// test goes on but is marked failed.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(FormFiles, TheFormFileHasTheUnitsNameInAnyLetterCase)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    touch(folder.filePath("Entry.pas"));
    touch(folder.filePath("ENTRY.DFM"));
    touch(folder.filePath("Entry.dfm.bak"));
    touch(folder.filePath("Other.dfm"));
    // Entry.dfm.bak and Other.dfm are never chosen. ENTRY.DFM matches because the unit's name and
    // the form extension are compared without regard to letter case.
    EXPECT_EQ(formFileFor(folder.filePath("Entry.pas")), folder.filePath("ENTRY.DFM"));
    touch(folder.filePath("Entry.dfm"));
    // Once both spellings exist, the one whose case matches the unit exactly is preferred.
    EXPECT_EQ(formFileFor(folder.filePath("Entry.pas")), folder.filePath("Entry.dfm"))
        << "an exact match first";
    // A unit with no form file beside it gives an empty path, not an error.
    EXPECT_TRUE(formFileFor(folder.filePath("Missing.pas")).isEmpty());
}

TEST(FormFiles, UnitTextIsUtf8OrTheThaiCodePage)
{
    const QString thai = QString::fromUtf8("ทดสอบ");
    // A leading UTF-8 byte-order mark is dropped from the returned text.
    EXPECT_EQ(unitText("\xEF\xBB\xBF"
                       "begin",
                  "u.pas"),
        "begin");
    EXPECT_EQ(unitText(thai.toUtf8(), "u.pas"), thai);
    EXPECT_EQ(unitText("\xB7\xB4\xCA\xCD\xBA", "u.pas"), thai) << "cp874 bytes of the same word";
    QByteArray utf16("\xFF\xFE", 2);
    // Appends the word's UTF-16 code units in host byte order after the FF FE mark, so this case
    // assumes a little-endian machine.
    utf16 += QByteArray(reinterpret_cast<const char *>(thai.utf16()), thai.size() * 2);
    EXPECT_EQ(unitText(utf16, "u.pas"), thai);
    // Bytes that are neither valid UTF-8 nor assigned in cp874 raise FormError rather than being
    // replaced.
    EXPECT_THROW(unitText("\xDB\xDC", "u.pas"), FormError) << "bytes that cp874 leaves unassigned";
}

} // namespace
