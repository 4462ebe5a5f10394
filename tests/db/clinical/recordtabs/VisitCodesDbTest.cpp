// The codes and community services of a visit, confirmed in a checklist and saved by the main
// window's code tabs, from two workstations on one visit: each code once, and the program's own
// fill of a loaded row never taken for the nurse's work.
#include "clinical/checklists/Checklist.h"
#include "clinical/checklists/ChecklistTables.h"
#include "clinical/recordtabs/RecordTabDatasets.h"
#include "clinical/recordtabs/SpecialPpTabs.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/QtPrinters.h"

namespace vintrak::test {
namespace {

    using platform::dataset::ClientDataset;

    const QString kVisit = QStringLiteral("670301083000");
    const QString kHn = QStringLiteral("0000123");

    SpecialPpBoxes chosenBoxes()
    {
        return { .staffKey = QStringLiteral("0101"),
            .staffName = QStringLiteral("staff"),
            .placeKey = 1,
            .placeName = QStringLiteral("place"),
            .typeKey = 129,
            .typeName = QStringLiteral("type 1B1150"),
            .serviceDate = QDateTime(QDate(2024, 3, 1), QTime(10, 15)),
            .communityStaffKey = QStringLiteral("0101"),
            .communityStaffName = QStringLiteral("staff") };
    }

    // The main window's code tabs of one workstation, with the visit's rows loaded.
    struct Workstation {
        explicit Workstation(TYarvDM &dm)
            : dm(dm)
            , tabs(dm, datasets, chosenBoxes)
        {
            loadVisitRecords(dm, datasets);
        }
        // Ticks one type on a checklist tab and confirms; the number of rows appended.
        int confirm(ChecklistId id, int tab, int type)
        {
            Checklist checklist(dm, id);
            checklist.load();
            const ChecklistCatalogue &catalogue = *checklist.definition().catalogue;
            ClientDataset &rows = checklist.tabRows(tab);
            EXPECT_TRUE(rows.locate(catalogue.keyField, type)) << type << " is not on tab " << tab;
            rows.edit();
            rows.setValue(catalogue.tickField, Checklist::kTicked);
            rows.post();
            if (catalogue.kind != ChecklistCatalogue::Kind::PpSpecialType)
                tabs.endPendingCommunityRow();
            return checklist.confirm(tabs);
        }

        TYarvDM &dm;
        RecordTabDatasets datasets;
        SpecialPpTabs tabs;
    };

    // A tab, the checklist that appends to it and a type of the checklist.
    struct CodeCase {
        const char *name;
        const char *table;
        const char *typeField;
        ChecklistId checklist;
        int tab;
        int type;
        SaveResult (SpecialPpTabs::*save)();
        ClientDataset RecordTabDatasets::*rows;
    };
    void PrintTo(const CodeCase &c, std::ostream *out)
    {
        *out << c.name;
    }

    class CodeTabsTest : public DataModuleTest {
    protected:
        QStringList extraFixtures() const override { return { QStringLiteral("checklist_catalogue.sql") }; }

        void SetUp() override
        {
            DataModuleTest::SetUp();
            session.vn = kVisit;
            session.hn = kHn;
            session.hospitalCode = QStringLiteral("10999");
            session.doctorCode = QStringLiteral("0101");
        }
        int storedOfType(const CodeCase &c)
        {
            return db()
                .scalar(QStringLiteral("select count(*) from %1 where vn = '%2' and %3 = %4")
                            .arg(QLatin1String(c.table), kVisit, QLatin1String(c.typeField))
                            .arg(c.type))
                .toInt();
        }
        static SaveResult save(Workstation &station, const CodeCase &c) { return (station.tabs.*c.save)(); }
    };

    class VisitCodesTest : public CodeTabsTest, public ::testing::WithParamInterface<CodeCase> { };

    // Zenvir's tables hold no key on the visit and the type: the other workstation saving the
    // same confirmed code before this one, at each moment of its save or after it leaves one row.
    TEST_P(VisitCodesTest, OneCodeConfirmedOnTwoWorkstationsIsStoredOnceAtEveryMoment)
    {
        const CodeCase &c = GetParam();
        std::unique_ptr<Workstation> mine;
        std::unique_ptr<Workstation> theirs;
        atEveryMomentOfSave(
            pump,
            [&] {
                db().runScript(QStringLiteral("DELETE FROM %1;").arg(QLatin1String(c.table)));
                mine = std::make_unique<Workstation>(dm());
                theirs = std::make_unique<Workstation>(otherWorkstation());
                ASSERT_EQ(mine->confirm(c.checklist, c.tab, c.type), 1);
                ASSERT_EQ(theirs->confirm(c.checklist, c.tab, c.type), 1);
            },
            [&] { EXPECT_TRUE(save(*mine, c).ok()); }, [&] { EXPECT_TRUE(save(*theirs, c).ok()); },
            [&] {
                EXPECT_EQ(storedOfType(c), 1);
                EXPECT_FALSE(mine->tabs.hasUnsavedChanges());
                EXPECT_FALSE(theirs->tabs.hasUnsavedChanges());
            });
    }

    // The other workstation deletes the visit's code after this one loaded it; ticked here again,
    // it is appended and stored, though this window still showed the deleted row.
    TEST_P(VisitCodesTest, ACodeRemovedElsewhereAndConfirmedHereIsStored)
    {
        const CodeCase &c = GetParam();
        db().runScript(QStringLiteral("INSERT INTO %1 (%1_id, vn, %2) VALUES (900, '%3', %4);")
                           .arg(QLatin1String(c.table), QLatin1String(c.typeField), kVisit)
                           .arg(c.type));
        Workstation mine(dm());
        Workstation theirs(otherWorkstation());
        ClientDataset &theirRows = theirs.datasets.*c.rows;
        ASSERT_TRUE(theirRows.locate(QString::fromLatin1(c.typeField), c.type));
        theirRows.deleteRecord();
        ASSERT_TRUE(save(theirs, c).ok());
        ASSERT_EQ(storedOfType(c), 0);

        EXPECT_EQ(mine.confirm(c.checklist, c.tab, c.type), 1);
        const SaveResult result = save(mine, c);
        ASSERT_TRUE(result.ok()) << result.message().toStdString();
        EXPECT_EQ(storedOfType(c), 1);
        // The window shows the rows as stored: the new one, not the deleted one.
        ClientDataset &rows = mine.datasets.*c.rows;
        EXPECT_EQ(rows.recordCount(), 1);
        EXPECT_NE(rows.value(QStringLiteral("%1_id").arg(QLatin1String(c.table))).toInt(), 900);
    }

    INSTANTIATE_TEST_SUITE_P(Tabs, VisitCodesTest,
        ::testing::Values(
            CodeCase { "PpSpecial", "pp_special", "pp_special_type_id", ChecklistId::TSpecial_pp_edit_f, 4,
                127, &SpecialPpTabs::savePpSpecial, &RecordTabDatasets::pp_special_cds },
            CodeCase { "CommunityService", "ovst_community_service", "ovst_community_service_type_id",
                ChecklistId::Tovst_community_service_edit_f, 1, 501, &SpecialPpTabs::saveCommunityServices,
                &RecordTabDatasets::ovst_community_service_cds }),
        [](const auto &info) { return std::string(info.param.name); });

    // Loading writes the visit's hn into the first code row, which lacks it: that is no work of
    // the nurse's, and a save writes it onto the first row as stored, also when another
    // workstation deleted the loaded one.
    TEST_F(CodeTabsTest, TheHnOfTheFirstRowIsNoUnsavedWorkAndNeverFailsASave)
    {
        const struct {
            const char *name;
            bool deletedElsewhere;
            const char *stored; // id:hn of the rows stored before
        } cases[] = {
            { "the loaded first row stays", false, "900:0000123,901:-" },
            { "the loaded first row is deleted elsewhere", true, "901:0000123" },
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            db().runScript("DELETE FROM pp_special;"
                           "INSERT INTO pp_special (pp_special_id, vn, pp_special_type_id) VALUES"
                           " (900, '670301083000', 127), (901, '670301083000', 128);");
            Workstation mine(dm());
            EXPECT_FALSE(mine.tabs.hasUnsavedChanges());
            if (c.deletedElsewhere) {
                Workstation theirs(otherWorkstation());
                theirs.datasets.pp_special_cds.first();
                theirs.datasets.pp_special_cds.deleteRecord();
                ASSERT_TRUE(theirs.tabs.savePpSpecial().ok());
            }
            ASSERT_TRUE(mine.tabs.addRow().isEmpty());
            const SaveResult result = mine.tabs.saveAll();
            ASSERT_TRUE(result.ok()) << result.message().toStdString();
            EXPECT_FALSE(mine.tabs.hasUnsavedChanges());
            EXPECT_EQ(db().scalar("select group_concat(concat(pp_special_id, ':', ifnull(hn, '-')) order by "
                                  "pp_special_id) from pp_special where pp_special_id >= 900")
                          .toString(),
                QString::fromLatin1(c.stored));
            EXPECT_EQ(
                db().scalar("select count(*) from pp_special where pp_special_type_id = 129").toInt(), 1);
        }
    }

} // namespace
} // namespace vintrak::test
