/*
 * Database tests for PeCodeTemplate, an entry that is opened by code through the data module,
 * edited through its dataset, and then saved or removed, plus the peCodeList query. The checks
 * read pe_code directly. The fixture's clock sets the hos_guid stamp, so tests advance it between
 * open() and save() to show which moment is stamped.
 */
#include "clinical/examtemplates/PeCodeTemplate.h"
#include "data/DataError.h"
#include "vintrak_test/DataModuleFixture.h"

namespace vintrak::test {
namespace {

    class PeCodeTemplateTest : public DataModuleTest {
    protected:
        QString stored(const QString &code, const QString &column)
        {
            return db()
                .scalar(QStringLiteral("SELECT %1 FROM pe_code WHERE code='%2'").arg(column, code))
                .toString();
        }
        int count() { return db().scalar("SELECT count(*) FROM pe_code").toInt(); }
    };

    TEST_F(PeCodeTemplateTest, NewTemplateIsStoredWithItsCodeAndTheMomentOfOpening)
    {
        PeCodeTemplate entry(dm(), "7");
        entry.open();
        clock.advance(std::chrono::minutes(5)); // the stamp is of the opening, not of the save
        entry.dataset().setValue("name", QStringLiteral("ท้องนุ่ม ไม่มีกดเจ็บ"));
        entry.save();

        EXPECT_EQ(stored("7", "name"), QStringLiteral("ท้องนุ่ม ไม่มีกดเจ็บ"));
        EXPECT_EQ(stored("7", "hos_guid"), "2024-01-05 08:03:07");
        entry.save(); // nothing is sent twice
        EXPECT_EQ(count(), 1);
    }

    TEST_F(PeCodeTemplateTest, OpeningAStoredTemplateAndSavingStampsItAgain)
    {
        // The old stamp is replaced on a plain open and save, while the other columns keep their
        // stored values.
        db().runScript("INSERT INTO pe_code (code, name, doctor, hos_guid) VALUES ('3', 'เดิม', 'D1', "
                       "'2020-01-01 00:00:00');");
        PeCodeTemplate entry(dm(), "3");
        entry.open();
        entry.save();
        EXPECT_EQ(stored("3", "hos_guid"), "2024-01-05 08:03:07");
        EXPECT_EQ(stored("3", "name"), QStringLiteral("เดิม"));
        EXPECT_EQ(stored("3", "doctor"), "D1");
    }

    TEST_F(PeCodeTemplateTest, RemovingDeletesAStoredTemplateAndDropsANewOne)
    {
        db().runScript("INSERT INTO pe_code (code, name) VALUES ('3', 'stored');");
        PeCodeTemplate storedEntry(dm(), "3");
        storedEntry.open();
        storedEntry.dataset().setValue("name", "changed, then deleted");
        // remove() deletes the stored row even with unsaved edits pending.
        storedEntry.remove();
        EXPECT_EQ(count(), 0);

        PeCodeTemplate newEntry(dm(), "4");
        newEntry.open();
        newEntry.dataset().setValue("name", "never stored");
        // Removing an entry that was never saved leaves the table empty.
        newEntry.remove();
        EXPECT_EQ(count(), 0);
    }

    TEST_F(PeCodeTemplateTest, RefusedSaveIsReportedAndStaysPending)
    {
        PeCodeTemplate entry(dm(), "5");
        entry.open();
        entry.dataset().setValue("doctor", QString(11, u'x')); // longer than the column
        EXPECT_THROW(entry.save(), DataError);
        EXPECT_EQ(count(), 0);
        // The refused change still counts as pending in the dataset, so a later save can send it
        // again.
        EXPECT_GT(entry.dataset().changeCount(), 0);
    }

    TEST_F(PeCodeTemplateTest, ListShowsCodesInDescendingOrderOfTheirText)
    {
        db().runScript("INSERT INTO pe_code (code, name) VALUES ('10', 'a'), ('9', 'b'), ('2', 'c');");
        platform::dataset::ClientDataset list;
        list.open(peCodeList(dm()));
        QStringList codes;
        for (list.first(); !list.eof(); list.next())
            codes << list.value("code").toString();
        // Codes sort as text in descending order, compared character by character: '9' comes
        // before '2', and '2' comes before '10'.
        EXPECT_EQ(codes, QStringList({ "9", "2", "10" }));
    }

} // namespace
} // namespace vintrak::test
