// Every tab of every checklist against catalogue rows at and around the ends of its selection:
// the server's collation decides text ranges, `in` lists and `like`.
#include "clinical/checklists/Checklist.h"
#include "vintrak_test/DataModuleFixture.h"

#include <QSet>

namespace vintrak::test {
namespace {

    struct TabExpectation {
        ChecklistId window;
        int tab;
        const char *codes; // the codes the tab lists, blank-separated, in any order
    };

    // 1B301 and 1B400 sort inside "1B30".."1B41", 1B410 beyond it and 1B3 before it; the lower-case
    // 1b35 is inside because the collation ignores case. 1C001 is no 1C00, 1B2031 lies inside
    // "1B203".."1B245" and 1B2451 beyond it.
    const TabExpectation kExpectations[] = {
        { ChecklistId::TSpecial_pp_edit_f, 1, "1B0030 1B0049 1B30 1B301 1b35 1B4 1B400 1B41" },
        { ChecklistId::TSpecial_pp_edit_f, 2, "1B0260 1B0279 1B030 1B0300 1B037" },
        { ChecklistId::TSpecial_pp_edit_f, 3, "1B0280 1B0281 1B0289" },
        { ChecklistId::TSpecial_pp_edit_f, 4, "1B1130 1B1140 1B1150 1B1169" },
        { ChecklistId::TSpecial_pp_edit_f, 5, "1B1170 1B1179" },
        { ChecklistId::TSpecial_pp_edit_f, 6, "1B1200 1B1202 1B1209" },
        { ChecklistId::TSpecial_pp_edit_f, 7, "1B1220 1B1222 1B1223 1B1229 1B1230 1B1233 1B1239" },
        { ChecklistId::TSpecial_pp_edit_f, 8, "1B1240 1B1243 1B1258 1B1259" },
        { ChecklistId::TSpecial_pp_edit_f, 9,
            "1B1260 1B1269 1B1270 1B1272 1B1273 1B1275 1B1280 1B1282 1B1283 1B1284 1B1285 1B1289" },
        { ChecklistId::TSpecial_pp_edit_f, 10, "1B130 1B1300 1B149" },
        { ChecklistId::TSpecial_pp_edit_f, 11, "1B150 1B169" },
        { ChecklistId::TSpecial_pp_edit_f, 12, "1B170 1B179" },
        { ChecklistId::TSpecial_pp_edit_f, 13, "1B180 1B189" },
        { ChecklistId::TSpecial_pp_edit_f, 14, "1B200 1B203 1B2031 1B206 1B207 1B209" },
        { ChecklistId::TSpecial_pp_edit_f, 15, "1B210 1B214 1B216 1B219" },
        { ChecklistId::TSpecial_pp_edit_f, 16, "1B220 1B230 1B239" },
        { ChecklistId::TSpecial_pp_edit_f, 17, "1B240 1B242 1B245 1B2451 1B249" },
        { ChecklistId::TSpecial_pp_edit_f, 18, "1B250 1B259" },
        { ChecklistId::TSpecial_pp_edit_f, 19, "1B260 1B262 1B30 1B301 1b35 1B4 1B400 1B41" },
        { ChecklistId::TSpecial_pp_edit_f, 20, "1B0060 1B0061" },
        { ChecklistId::TSpecial_pp_edit_f, 21, "1B0210 1B0212" },
        { ChecklistId::TSpecial_pp_edit_f, 22, "1B0100 1B0111 1C00 1C01 1C10 1C21" },
        { ChecklistId::TSpecial_pp_edit_2_f, 1, "1B1280 1B1282" },
        { ChecklistId::TSpecial_pp_edit_2_f, 2, "1B1230 1B1239" },
        { ChecklistId::TSpecial_pp_edit_2_f, 3, "1B1260 1B1269" },
        { ChecklistId::TSpecial_pp_edit_2_f, 4, "1B1240 1B1243 1B1258" },
        { ChecklistId::TSpecial_pp_edit_2_f, 5, "1B1220 1B1223 1B1229" },
        { ChecklistId::TSpecial_pp_edit_2_f, 6, "1B0280 1B0281 1B0289" },
        { ChecklistId::TSpecial_pp_edit_2_f, 7, "1B1270 1B1272" },
        { ChecklistId::TSpecial_pp_edit_2_f, 8, "1B1200 1B1202 1B1209" },
        { ChecklistId::TSpecial_pp_edit_2_f, 9, "1B1283 1B1284 1B1285" },
        { ChecklistId::TSpecial_pp_edit_2_f, 10, "1B1273 1B1275" },
        { ChecklistId::TSpecial_pp_edit_2_f, 11,
            "1B0280 1B1140 1B1150 1B1200 1B1220 1B1230 1B1240 1B1243 1B1260 1B1270 1B1273 1B1280 1B1284 1B52 "
            "1B600 1K10" },
        { ChecklistId::TSpecial_pp_edit_2_f, 12, "1B0280 1B1200 1B1220 1B1284 1B700 1B730 1K10" },
        { ChecklistId::TSpecial_pp_edit_2_f, 13, "1B0212 1B0281 1B1202 1B1223 1B1285 1B701 1B731 1K11" },
        { ChecklistId::TSpecial_pp_edit_3_f, 1, "1B51 1B52" },
        { ChecklistId::TSpecial_pp_edit_3_f, 2, "1B501 1B503" },
        { ChecklistId::TSpecial_pp_edit_3_f, 3, "1B504 1B509" },
        { ChecklistId::TSpecial_pp_edit_3_f, 4, "1B530 1B532" },
        { ChecklistId::TSpecial_pp_edit_3_f, 5, "1B54 1B562 1C01" },
        { ChecklistId::TSpecial_pp_edit_3_f, 6, "1B570 1B578" },
        { ChecklistId::TSpecial_pp_edit_4_f, 1, "1B260 1B262" },
        { ChecklistId::TSpecial_pp_edit_4_f, 2, "1B200 1B210 1B220 1B230 1B240 1B242" },
        { ChecklistId::TSpecial_pp_edit_4_f, 3, "1B206 1B207 1B216 1B259" },
        { ChecklistId::TSpecial_pp_edit_4_f, 4, "1B270 1B275" },
        { ChecklistId::TSpecial_pp_edit_4_f, 5, "1B203 1B2031 1B214 1B245" },
        { ChecklistId::TSpecial_pp_edit_4_f, 6, "1B800 1B814" },
        { ChecklistId::TSpecial_pp_edit_5_f, 1, "1B600 1B612" },
        { ChecklistId::TSpecial_pp_edit_5_f, 2, "1B620 1B653 1C00" },
        { ChecklistId::TSpecial_pp_edit_6_f, 1, "1C00 1C01 1C10 1C21 1I20" },
        { ChecklistId::Tovst_community_service_edit_f, 1, "1A000 1A029" },
        { ChecklistId::Tovst_community_service_edit_f, 2, "1A200 1A219 1D02 1I05 1I06 1J24" },
        { ChecklistId::Tovst_community_service_edit_f, 3, "1X03" },
        { ChecklistId::Tovst_community_service_edit_f, 4, "1A30 1A301 1A39" },
        { ChecklistId::Tovst_community_service_edit_f, 5, "1A400 1A419" },
        { ChecklistId::Tovst_community_service_edit_f, 6, "1X06" },
        { ChecklistId::Tovst_community_service_edit_f, 7, "1A430 1A439" },
        { ChecklistId::Tovst_community_service_edit_f, 8, "1B000 1B0999 1B129" },
        { ChecklistId::Tovst_community_service_edit_f, 9, "1F00 1F29" },
        { ChecklistId::Tovst_community_service_edit_f, 10, "1X10 1X11" },
        { ChecklistId::Tovst_community_service_edit_f, 11, "1X21 1X22 1X23" },
        { ChecklistId::Tovst_community_service_edit_f, 12, "1H01 1H03 1H04 1H05" },
        { ChecklistId::Tovst_community_service_edit_f, 13, "1H02 1H03 1H04 1H05" },
        { ChecklistId::Tovst_community_service_edit_f, 14, "1X41 1X42 1X43 1X44 1X45 1X46" },
        { ChecklistId::Tovst_community_service_edit_f, 15, "1I05 1I06" },
        { ChecklistId::Tovst_community_service_edit_2_f, 1, "1C3 1C31 1C399 1C4" },
    };

    class ChecklistCatalogueTest : public DataModuleTest {
    protected:
        QStringList extraFixtures() const override { return { QStringLiteral("checklist_catalogue.sql") }; }
    };

    TEST_F(ChecklistCatalogueTest, EveryTabListsTheCodesItsConditionSelects)
    {
        QSet<QPair<int, int>> expected;
        for (const TabExpectation &e : kExpectations)
            expected.insert({ int(e.window), e.tab });

        for (ChecklistId id : allChecklists()) {
            Checklist checklist(dm(), id);
            checklist.load();
            const ChecklistDefinition &definition = checklist.definition();
            for (int tab = 1; tab <= checklist.tabCount(); ++tab)
                EXPECT_TRUE(expected.contains({ int(id), tab }))
                    << definition.className.toStdString() << " tab " << tab;

            for (const TabExpectation &e : kExpectations) {
                if (e.window != id)
                    continue;
                ASSERT_LE(e.tab, checklist.tabCount()) << definition.className.toStdString();
                auto &rows = checklist.tabRows(e.tab);
                QStringList listed;
                for (rows.first(); !rows.eof(); rows.next())
                    listed << rows.value(definition.catalogue->tickField).toString();
                listed.sort();
                QStringList codes = QString::fromLatin1(e.codes).split(u' ');
                codes.sort();
                EXPECT_EQ(listed.join(u' ').toStdString(), codes.join(u' ').toStdString())
                    << definition.className.toStdString() << " tab " << e.tab;
            }
        }
    }

    class DemoCatalogueTest : public DataModuleTest {
    protected:
        // As the demo loads them: its visit, then the catalogue.
        QStringList extraFixtures() const override
        {
            return { QStringLiteral("demo.sql"), QStringLiteral("demo_catalogue.sql") };
        }
    };

    TEST_F(DemoCatalogueTest, EveryTabOfTheDemoShowsSomething)
    {
        for (ChecklistId id : allChecklists()) {
            Checklist checklist(dm(), id);
            checklist.load();
            for (int tab = 1; tab <= checklist.tabCount(); ++tab)
                EXPECT_FALSE(checklist.tabRows(tab).isEmpty())
                    << checklist.definition().className.toStdString() << " tab " << tab;
        }
    }

} // namespace
} // namespace vintrak::test
