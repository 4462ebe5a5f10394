/*
 * Database tests for showColorChart and showCvRisk, run on the fixture data plus
 * patient_alerts.sql. Each test may change rows by script, then calls the showing through the
 * fixture's data module with the visit and hospital numbers. It then checks three things together:
 * the texts a recording view received, the colour-chart and risk datasets, and the ovst_gfr rows
 * stored. Because the recorded calls show how far a showing got before it stopped or threw, tests
 * compare the whole list. Parameterised suites cover a missing creatinine and values that stop the
 * showing.
 */
#include "clinical/colorchart/ColorChart.h"
#include "data/DataError.h"
#include "vintrak_test/DataModuleFixture.h"

namespace vintrak::test {
namespace {

    using platform::dataset::ClientDataset;

    // Visit number every test uses; stored() always filters ovst_gfr by it, so passing another vn
    // to show() changes only what the showing reads.
    const QString kVn = QStringLiteral("670301090000");
    const QString kHn = QStringLiteral("0000456");

    // Records each view call as a string in call order, so a test can assert both which parts were
    // shown and how far a showing got. shown is never cleared, so calls from a second showing are
    // appended to the first's, and panel holds the texts of the last showKidneyPanel call.
    struct RecordedChartView final : ColorChartView {
        QStringList shown; // in the order the showing gave them
        KidneyPanelTexts panel;
        void showPatient(const QString &name) override { shown << "patient " + name; }
        void showResultDate(const QString &title) override { shown << title; }
        void showKidneyPanel(const KidneyPanelTexts &texts) override
        {
            shown << "panel";
            panel = texts;
        }
    };

    class ColorChartTest : public DataModuleTest {
    protected:
        // Adds the alerts fixture script to the base fixture's data for every test in this suite.
        QStringList extraFixtures() const override { return { "patient_alerts.sql" }; }

        // Passes the same datasets and view on every call, so repeated showings in one test share
        // them.
        void show(const QString &vn = kVn) { showColorChart(dm(), vn, kHn, CDcolor, ovstGfr, view); }
        int storedRows() { return db().scalar("SELECT count(*) FROM ovst_gfr").toInt(); }
        // Reads one column of the visit's ovst_gfr row as text; the column name is placed into the
        // SQL as given.
        QString stored(const char *column)
        {
            return db()
                .scalar(QStringLiteral("SELECT %1 FROM ovst_gfr WHERE vn='%2'").arg(column, kVn))
                .toString();
        }

        ClientDataset CDcolor;
        ClientDataset ovstGfr;
        RecordedChartView view;
    };

    TEST_F(ColorChartTest, ShowsTheChartAndTheNewestCreatinineOfAnyCodeAndStoresTheEstimates)
    {
        show();

        // The view is called in this order: patient, then the result-date title, then the panel.
        EXPECT_EQ(view.shown,
            QStringList({ QStringLiteral("patient นายสมชาย ใจกล้า"),
                QStringLiteral("รายงานผลค่า GFR วันที่ 1/03/2567"), "panel" }));
        // "1.0 Repeat" under the second creatinine code is newer than 1.4 under the first.
        EXPECT_EQ(view.panel.creatinine, "1");
        EXPECT_EQ(
            view.panel.ckdEpi, QStringLiteral("81.44 (ml/min/1.73 m2) (Stage 2 ไตผิดปรกติ GFR ลดลงเล็กน้อย)"));
        EXPECT_EQ(view.panel.crcl, QStringLiteral("77.78 (Stage 2) (ค่าปกติ 90-140)"));

        // One row per screened visit date, newest first; the June visit has no screening.
        ASSERT_EQ(CDcolor.recordCount(), 2);
        CDcolor.first();
        EXPECT_EQ(CDcolor.value("age").toInt(), 60);
        EXPECT_EQ(CDcolor.value("ncd").toString(), "DM");
        EXPECT_EQ(CDcolor.value("smokes").toString(), "N");
        EXPECT_EQ(CDcolor.value("bp").toString(), "150/90");
        EXPECT_EQ(CDcolor.value("cholesterol").toString(), "250");
        EXPECT_EQ(CDcolor.value("color").toString(), QStringLiteral("เสี่ยงสูง"));
        EXPECT_EQ(CDcolor.value("vstdate").toDate(), QDate(2024, 3, 1));
        CDcolor.next();
        EXPECT_EQ(CDcolor.value("cholesterol"), QVariant()); // no cholesterol: the lowest band
        EXPECT_EQ(CDcolor.value("color").toString(), QStringLiteral("เสี่ยงต่ำ"));

        // Exactly one row is stored for the visit, with the screening weight and the same
        // estimates the panel shows, for example 81.44 for CKD-EPI.
        EXPECT_EQ(storedRows(), 1);
        EXPECT_EQ(stored("bw"), "70");
        EXPECT_EQ(stored("creatinine"), "1");
        EXPECT_EQ(stored("ckd_epi"), "81.44");
        EXPECT_EQ(stored("egfr"), "84.6");
        EXPECT_EQ(stored("mdrd"), "81.01");
        EXPECT_EQ(stored("hos_guid"), "by Vintrak");
    }

    // A systolic pressure of 140 with cholesterol 240 lands in a different band depending only on
    // clinic membership.
    TEST_F(ColorChartTest, TheChartRowFollowsThePatientsOwnChronicStatus)
    {
        db().runScript("UPDATE opdscreen SET bps=140 WHERE vn='670301090000';"
                       "UPDATE lab_order SET lab_order_result='240' WHERE lab_order_number=3;");
        // The first case runs an empty script so the fixture's membership stays. The second
        // deletes it and is never restored, so the cases must run in this order.
        const struct {
            const char *membership;
            QString level;
        } cases[] = {
            { "", QStringLiteral("เสี่ยงสูง") }, // the diabetic clinic's member
            { "DELETE FROM clinicmember;", QStringLiteral("เสี่ยงต่ำ") },
        };
        for (const auto &c : cases) {
            db().runScript(c.membership);
            show();
            CDcolor.first();
            EXPECT_EQ(CDcolor.value("bp").toString(), "140/90");
            EXPECT_EQ(CDcolor.value("color").toString(), c.level) << c.membership;
        }
    }

    // A later order with an empty result is skipped: the title still carries the earlier result's
    // date, and the estimates are unchanged.
    TEST_F(ColorChartTest, AnEmptyNewestResultGivesWayToTheOneBefore)
    {
        db().runScript("INSERT INTO lab_head (lab_order_number, hn, vn, order_date, order_time) VALUES"
                       " (4, '0000456', '670301090000', '2024-03-02', '07:00:00');"
                       "INSERT INTO lab_order (lab_order_number, lab_items_code, lab_order_result) VALUES"
                       " (4, 101, '');");
        show();
        EXPECT_EQ(view.shown.value(1), QStringLiteral("รายงานผลค่า GFR วันที่ 1/03/2567"));
        EXPECT_EQ(view.panel.creatinine, "1");
        EXPECT_EQ(stored("ckd_epi"), "81.44");
    }

    // A patient never weighed: no clearance, the other three shown and stored.
    TEST_F(ColorChartTest, WithoutAWeightTheClearanceIsADash)
    {
        // NULL and 0 both give a dash for the clearance, but the stored bw differs: NULL comes
        // back as empty through ifnull, while 0 is stored as 0.
        const struct {
            const char *weight;
            const char *storedWeight; // the visit's own screening weight
        } cases[] = { { "NULL", "" }, { "0", "0" } };
        for (const auto &c : cases) {
            // ovst_gfr is cleared on each pass, so the second case checks a freshly stored row
            // rather than the first pass's.
            db().runScript(QStringLiteral("DELETE FROM ovst_gfr; UPDATE opdscreen SET bw=%1;").arg(c.weight));
            show();
            EXPECT_EQ(view.panel.crcl, "-") << c.weight;
            EXPECT_EQ(view.panel.ckdEpi,
                QStringLiteral("81.44 (ml/min/1.73 m2) (Stage 2 ไตผิดปรกติ GFR ลดลงเล็กน้อย)"));
            EXPECT_EQ(view.panel.thaiEgfr,
                QStringLiteral("84.6 (ml/min/1.73 m2) (Stage 2 ไตผิดปรกติ GFR ลดลงเล็กน้อย)"));
            EXPECT_EQ(view.panel.mdrd, QStringLiteral("81.01 (ml/min/1.73 m2) (Stage 2)"));
            EXPECT_EQ(db().scalar("SELECT concat_ws('|', ifnull(bw, ''), ckd_epi, egfr, mdrd) FROM ovst_gfr")
                          .toString(),
                QStringLiteral("%1|81.44|84.6|81.01").arg(c.storedWeight));
        }
    }

    // A second showing with a new dataset updates the existing row instead of adding one: a result
    // of 2 gives ckd_epi 35.23.
    TEST_F(ColorChartTest, ASecondShowingUpdatesTheVisitsRow)
    {
        show();
        db().runScript("UPDATE lab_order SET lab_order_result='2' WHERE lab_order_number=1;");
        ClientDataset again;
        showColorChart(dm(), kVn, kHn, CDcolor, again, view);

        EXPECT_EQ(storedRows(), 1);
        EXPECT_EQ(stored("creatinine"), "2");
        EXPECT_EQ(stored("ckd_epi"), "35.23");
        EXPECT_EQ(stored("hos_guid"), "by Vintrak");
    }

    // Without a creatinine result the panel keeps its design texts and nothing is stored; the
    // chart is shown all the same.
    class WithoutCreatinine : public ColorChartTest, public ::testing::WithParamInterface<const char *> { };

    // Only the patient line is shown, so neither the title nor the panel is reached, yet the chart
    // dataset still holds both screened visits.
    TEST_P(WithoutCreatinine, NothingIsStored)
    {
        db().runScript(GetParam());
        show();
        EXPECT_EQ(view.shown, QStringList({ QStringLiteral("patient นายสมชาย ใจกล้า") }));
        EXPECT_EQ(CDcolor.recordCount(), 2);
        EXPECT_EQ(storedRows(), 0);
    }

    // Three ways to lack a creatinine: no results under either code, an empty code setting, and a
    // setting of Urea.
    INSTANTIATE_TEST_SUITE_P(ColorChart, WithoutCreatinine,
        ::testing::Values("DELETE FROM lab_order WHERE lab_items_code IN (101, 102);",
            "UPDATE sys_var SET sys_value='' WHERE sys_name='lab_link_cr';", // no codes: -999
            "UPDATE sys_var SET sys_value='Urea' WHERE sys_name='lab_link_cr';"));

    // The chart shown on two workstations, the other showing it before this one, at each
    // moment of this one's showing or after it: one row, and no box.
    TEST_F(ColorChartTest, TwoWorkstationsShowingOneVisitStoreOneRowWithoutABox)
    {
        ClientDataset theirColor;
        ClientDataset theirGfr;
        RecordedChartView theirView;
        // The lambdas are the reset that empties ovst_gfr, this workstation's showing, the other
        // workstation's showing, and the checks. Neither showing may throw, one row must remain,
        // and neither gfr dataset may keep pending changes.
        atEveryMomentOfSave(
            pump, [&] { db().runScript("DELETE FROM ovst_gfr;"); }, [&] { EXPECT_NO_THROW(show()); },
            [&] {
                EXPECT_NO_THROW(
                    showColorChart(otherWorkstation(), kVn, kHn, theirColor, theirGfr, theirView));
            },
            [&] {
                EXPECT_EQ(storedRows(), 1);
                EXPECT_EQ(stored("ckd_epi"), "81.44");
                EXPECT_EQ(ovstGfr.changeCount() + theirGfr.changeCount(), 0);
            });
    }

    // A creatinine of 0 still reaches the panel, but the estimates are left empty and no row is
    // stored.
    TEST_F(ColorChartTest, ACreatinineOfZeroIsShownWithoutEstimatesAndNotStored)
    {
        db().runScript("UPDATE lab_order SET lab_order_result='0' WHERE lab_order_number=1;");
        show();
        EXPECT_EQ(view.shown.last(), "panel");
        EXPECT_EQ(view.panel.creatinine, "0");
        EXPECT_EQ(view.panel.ckdEpi, "");
        EXPECT_EQ(storedRows(), 0);
    }

    // A value the showing needs that is missing or no number stops it where it is read.
    struct StopCase {
        const char *name;
        const char *change;
    };

    // Lets gtest print a case by its name in failure messages instead of the struct's raw bytes.
    void PrintTo(const StopCase &c, std::ostream *out)
    {
        *out << c.name;
    }

    class StoppedShowing : public ColorChartTest, public ::testing::WithParamInterface<StopCase> { };

    // Whichever value is missing, the patient line stays shown and nothing is stored.
    TEST_P(StoppedShowing, KeepsWhatWasShownAndStoresNothing)
    {
        db().runScript(GetParam().change);
        EXPECT_THROW(show(), platform::error::Error);
        EXPECT_EQ(view.shown, QStringList({ QStringLiteral("patient นายสมชาย ใจกล้า") }));
        EXPECT_EQ(storedRows(), 0);
    }

    // A non-numeric creatinine result and a visit without its vn_stat row each make show() throw.
    const StopCase kStopCases[] = {
        { "resultIsNoNumber", "UPDATE lab_order SET lab_order_result='n/a' WHERE lab_order_number=1;" },
        { "visitWithoutAge", "DELETE FROM vn_stat WHERE vn='670301090000';" },
    };

    // Names each instantiated test after the case's name field.
    INSTANTIATE_TEST_SUITE_P(ColorChart, StoppedShowing, ::testing::ValuesIn(kStopCases),
        [](const auto &info) { return std::string(info.param.name); });

    // The colorchart table is dropped, so any read of it would throw. With an empty visit number
    // the test passes only if nothing is read and the view is never called.
    TEST_F(ColorChartTest, WithoutAVisitNothingIsRead)
    {
        db().runScript("DROP TABLE colorchart;");
        show(QString());
        EXPECT_TRUE(view.shown.isEmpty());
        EXPECT_FALSE(CDcolor.isActive());
    }

    TEST_F(ColorChartTest, RiskOfTheLastVisitsWithTheColourOfTheirLevel)
    {
        ClientDataset risk;
        // The risk dataset gets one row per visit, newest first: the March visit, then December,
        // then June.
        showCvRisk(dm(), kVn, kHn, CDcolor, risk, view);

        EXPECT_EQ(view.shown, QStringList({ QStringLiteral("patient นายสมชาย ใจกล้า") }));
        ASSERT_EQ(risk.recordCount(), 3);
        // Today: 15 for the age, 5 male, 10 diabetic since December, 7.65 pressure, 2.5 cholesterol.
        risk.first();
        EXPECT_NEAR(risk.value("risk").toDouble(), 40.15, 1e-9);
        EXPECT_EQ(risk.value("color").toInt(), 67457); // level 5
        EXPECT_EQ(risk.value("ncd").toString(), "Y");
        EXPECT_EQ(risk.value("smoke").toString(), "N");
        // Missing lab values are written as '-' in the lab summary.
        EXPECT_EQ(risk.value("lab").toString(), "Chol: 250.00, LDL: 130.46, HDL: -");
        // December: the diagnosis of that day does not count yet.
        risk.next();
        EXPECT_NEAR(risk.value("risk").toDouble(), 20.75, 1e-9);
        EXPECT_EQ(risk.value("ncd").toString(), "N");
        EXPECT_EQ(risk.value("color").toInt(), 4227327); // level 3
        // June, without a screening: no risk, and so no level.
        risk.next();
        EXPECT_TRUE(risk.value("risk").isNull());
        EXPECT_TRUE(risk.value("color").isNull());
        EXPECT_EQ(risk.value("lab").toString(), "Chol: -, LDL: -, HDL: -");
    }

    // Dropping the database function must make showCvRisk throw a DataError; ADD_FAILURE flags a
    // showing that returns normally instead.
    TEST_F(ColorChartTest, WithoutTheHostsRiskFunctionTheRiskGridStaysEmpty)
    {
        db().runScript("DROP FUNCTION ThaiCVRiskCal;");
        ClientDataset risk;
        try {
            showCvRisk(dm(), kVn, kHn, CDcolor, risk, view);
            ADD_FAILURE() << "the showing went on without the function";
        } catch (const DataError &e) {
            // Said in Thai, naming what is missing and what still works; no statement shown.
            EXPECT_EQ(e.text(), kMissingRiskFunctionText);
        }
        // The patient line was shown before the failure, and the risk dataset is left closed.
        EXPECT_EQ(view.shown, QStringList({ QStringLiteral("patient นายสมชาย ใจกล้า") }));
        EXPECT_FALSE(risk.isActive());
    }

} // namespace
} // namespace vintrak::test
