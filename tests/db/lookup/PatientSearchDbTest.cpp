// The patient finder's name search on the server: a typed backslash is a plain character, while
// % and _ keep their wildcard meaning, whether or not the session takes backslashes as escapes.
#include "data/YarvDM.h"
#include "lookup/PatientSearchCondition.h"
#include "platform/dataset/ClientDataset.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/QtPrinters.h"

using namespace vintrak;
using namespace vintrak::test;

namespace {

// The fixture inserts seven patients whose first names mix backslash, %, _ and ! with plain
// letters.
class PatientSearchTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        const char *const names[] = { "a\\b", "a\\", "ab", "a%z", "a_c", "a!b", "b\\" };
        // hn counts from 1 and is zero-padded to seven characters, so the first row gets
        // "0000001".
        int hn = 0;
        for (const char *name : names)
            dm().execute(Connection::Main, QStringLiteral("insert into patient (hn, fname) values (?, ?)"),
                { QString::number(++hn).rightJustified(7, u'0'), QString::fromLatin1(name) });
    }

    // Builds the search condition from the typed text, runs patientSearchStatement with the
    // condition's bound values, and returns the trimmed ptname of each row, sorted.
    QStringList found(const QString &typed)
    {
        const PatientSearchCondition condition = patientSearchCondition(typed, 7, 2567);
        platform::dataset::ClientDataset rows;
        rows.open(requireRows(dm().GetCDSData(patientSearchStatement(condition, 20), condition.values)));
        QStringList names;
        for (int row = 0; row < rows.recordCount(); ++row)
            names << rows.valueAt(row, rows.fieldIndex(QStringLiteral("ptname"))).toString().trimmed();
        names.sort();
        return names;
    }

    // The typed text matches the start of the name. So "a\" finds both "a\" and "a\b", while "\"
    // alone finds nothing, since no name starts with a backslash. A typed % or _ still matches
    // anything; for example, "%\" finds every name containing a backslash. "!" is an ordinary
    // character.
    void expectTheTable()
    {
        const struct {
            const char *typed;
            QStringList names;
        } cases[] = {
            { "a\\b", { "a\\b" } },
            { "a\\", { "a\\", "a\\b" } },
            { "\\", {} },
            { "a%", { "a!b", "a%z", "a\\", "a\\b", "a_c", "ab" } },
            { "a_", { "a!b", "a%z", "a\\", "a\\b", "a_c", "ab" } },
            { "%\\", { "a\\", "a\\b", "b\\" } },
            { "a!", { "a!b" } },
        };
        for (const auto &c : cases)
            EXPECT_EQ(found(QString::fromLatin1(c.typed)), c.names) << c.typed;
    }
};

TEST_F(PatientSearchTest, BackslashIsPlainWhileWildcardsStay)
{
    expectTheTable();
}

// The same expectations must hold after NO_BACKSLASH_ESCAPES is appended to the session's
// sql_mode. This changes how the server reads backslashes inside literals.
TEST_F(PatientSearchTest, TheSameUnderNoBackslashEscapes)
{
    dm().execute(Connection::Main,
        QStringLiteral("set session sql_mode = concat(@@sql_mode, ',NO_BACKSLASH_ESCAPES')"));
    expectTheTable();
}

} // namespace
