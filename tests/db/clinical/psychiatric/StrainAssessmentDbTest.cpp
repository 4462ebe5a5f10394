// The ST-5 assessment against the server: the register row stored at opening, the crosswise
// storage of rows 3 and 4, reopening without new ids, and deleting with the answers.
#include "clinical/psychiatric/StrainAssessment.h"
#include "data/DataError.h"
#include "vintrak_test/PsychFixture.h"

#include <optional>

namespace vintrak::test {
namespace {

    using platform::dataset::ClientDataset;

    // bandText maps a total to one of four texts. The cases check both ends of each band: 0–4,
    // 5–7, 8–9 and 10–15.
    TEST(StrainBandTest, TotalsFallIntoTheirBandsAtTheEdges)
    {
        const struct {
            int total;
            const char *text;
        } cases[] = {
            { 0, "ความเครียดน้อย" },
            { 4, "ความเครียดน้อย" },
            { 5, "ความเครียดปานกลาง" },
            { 7, "ความเครียดปานกลาง" },
            { 8, "ความเครียดมาก" },
            { 9, "ความเครียดมาก" },
            { 10, "ความเครียดมากที่สุด" },
            { 15, "ความเครียดมากที่สุด" },
        };
        for (const auto &c : cases)
            EXPECT_EQ(strain::bandText(c.total), QString::fromUtf8(c.text)) << c.total;
        // Totals outside 0 to 15 give no text at all rather than the nearest band.
        EXPECT_EQ(strain::bandText(-1), std::nullopt);
        EXPECT_EQ(strain::bandText(16), std::nullopt);
    }

    TEST(StrainBandTest, ExportFileIsNamedAfterTheDay)
    {
        // The file name starts with the day as year_month_day, zero-padded; the time of day does
        // not appear in it.
        EXPECT_EQ(strain::exportFileName(QDateTime(QDate(2024, 1, 5), QTime(23, 59))),
            QStringLiteral("2024_01_05_แบบประเมินความเครียด ST-5.xls"));
    }

    class StrainAssessmentTest : public PsychTest {
    protected:
        // Lists one assessment's answers as question=choice, ordered by question and joined by
        // commas.
        QString answers(const QString &assessment)
        {
            return scalar(
                QStringLiteral("select group_concat(concat(psy_assessment_strain_question_id, '=', "
                               "psy_assessment_strain_choice_id) order by "
                               "psy_assessment_strain_question_id) from psy_assessment_strain_answer "
                               "where psy_assessment_strain_id=%1")
                    .arg(assessment))
                .toString();
        }
        // Lists every counter as name=value, so two snapshots can be compared to show that no id
        // was drawn between them.
        QString serials()
        {
            return scalar("select group_concat(concat(name, '=', serial_no) order by name) from serial")
                .toString();
        }
    };

    TEST_F(StrainAssessmentTest, RegisterRowIsStoredAtOpeningWhateverFollows)
    {
        {
            // Empty register and assessment ids make a new assessment for the patient.
            StrainAssessment assessment(dm(), kPsychHn, {}, {});
            assessment.open(); // then cancelled: nothing but the register row stays
        }
        // At opening, the register row takes id 1 and stores the patient, the day, the fixture
        // doctor and the session staff.
        EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', psy_register_id, hn, psy_register_regdate, "
                                        "psy_register_doctor, psy_register_begin_year, psy_register_staff) "
                                        "from psy_register"))
                      .toString(),
            QStringLiteral("1|%1|2024-01-05|D09|2567|nurse1").arg(kPsychHn));
        // The register row exists after opening, but there is no assessment until a save.
        EXPECT_EQ(count("select count(*) from psy_assessment_strain"), 0);

        // An hour later, a second opening for the same patient reuses register row 1 and only
        // moves its lastupdate to 09:03:07.
        clock.advance(std::chrono::hours(1));
        StrainAssessment second(dm(), kPsychHn, {}, {});
        second.open();
        EXPECT_EQ(second.registerId(), "1");
        EXPECT_EQ(count("select count(*) from psy_register"), 1);
        EXPECT_EQ(scalar("select cast(psy_register_lastupdate as char) from psy_register").toString(),
            "2024-01-05 09:03:07");
    }

    // A new patient's assessment opened on two workstations, the other opening it before this
    // one, at each moment of this one's opening or after it: one register row, which both take.
    TEST_F(StrainAssessmentTest, TwoWorkstationsOpeningForANewPatientStoreOneRegisterRowAtEveryMoment)
    {
        std::optional<StrainAssessment> mine;
        std::optional<StrainAssessment> theirs;
        // The setup builds fresh assessments. The raced steps are the two open() calls, because
        // opening is what writes the register row.
        atEveryMomentOfSave(
            pump,
            [&] {
                db().runScript("delete from psy_register;");
                mine.emplace(dm(), kPsychHn, QString(), QString());
                theirs.emplace(otherWorkstation(), kPsychHn, QString(), QString());
            },
            [&] { mine->open(); }, [&] { theirs->open(); },
            [&] {
                // There is exactly one register row, and both assessments carry its id.
                EXPECT_EQ(count("select count(*) from psy_register"), 1);
                EXPECT_EQ(mine->registerId(), theirs->registerId());
                EXPECT_EQ(mine->registerId(), scalar("select psy_register_id from psy_register").toString());
            });
    }

    TEST_F(StrainAssessmentTest, SavedAnswersAreStoredCrosswiseAndReadBackTheSameWay)
    {
        StrainAssessment assessment(dm(), kPsychHn, {}, {});
        assessment.open();
        // Positions are zero-based choice indexes for window rows 1 to 5. Their sum, 1+0+3+2+1,
        // gives the total 7.
        const int positions[] = { 1, 0, 3, 2, 1 }; // rows 1 to 5 of the window
        for (int row = 0; row < 5; ++row)
            assessment.setChoice(row, positions[row]);
        // A total of 7 falls in the 5–7 band, whose text is stored as the note below.
        EXPECT_EQ(assessment.total(), 7);
        ASSERT_TRUE(assessment.canSave());
        ASSERT_TRUE(assessment.save().ok());

        // A stored choice is the position plus one, so question 1 gets 2, question 2 gets 1 and
        // question 5 gets 2.
        const QString id = assessment.assessmentId();
        // Row 3 (position 3) is question 4, row 4 (position 2) is question 3.
        EXPECT_EQ(answers(id), "1=2,2=1,3=3,4=4,5=2");
        // evaluate_id holds the total 7 and the note holds its band text. Register id 1 links the
        // assessment to the row stored at opening.
        EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', psy_register_id, psy_assessment_strain_date, "
                                        "psy_assessment_strain_staff, psy_assessment_strain_evaluate_id, "
                                        "psy_assessment_strain_note) from psy_assessment_strain"))
                      .toString(),
            QStringLiteral("1|2024-01-05|nurse1|7|ความเครียดปานกลาง"));
        // Snapshot of every counter, compared after the edit below.
        const QString countersAfterFirstSave = serials();

        // A day later, so the next save dates the assessment with the new day.
        clock.advance(std::chrono::hours(24));
        // Passing the stored register and assessment ids opens the stored assessment rather than a
        // new one.
        StrainAssessment again(dm(), kPsychHn, assessment.registerId(), id);
        again.open();
        EXPECT_FALSE(again.isNew());
        // Reading back undoes the crosswise storage, so each row shows the same position it was
        // given.
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(again.choice(row), positions[row]) << "row " << row + 1;
        // Row 5 moves from position 1 to 3. The total becomes 1+0+3+2+3 = 9, the 8–9 band, and
        // question 5 stores choice 4.
        again.setChoice(4, 3);
        ASSERT_TRUE(again.save().ok());
        // The edit reuses the stored answer rows: the counters are unchanged and there are still
        // five answers.
        EXPECT_EQ(serials(), countersAfterFirstSave); // no new ids
        EXPECT_EQ(count("select count(*) from psy_assessment_strain_answer"), 5);
        EXPECT_EQ(answers(id), "1=2,2=1,3=3,4=4,5=4");
        EXPECT_EQ(
            scalar("select concat_ws('|', psy_assessment_strain_date, psy_assessment_strain_evaluate_id, "
                   "psy_assessment_strain_note) from psy_assessment_strain")
                .toString(),
            QStringLiteral("2024-01-06|9|ความเครียดมาก"));
    }

    TEST_F(StrainAssessmentTest, TheSaveIsRefusedUntilEveryQuestionIsAnswered)
    {
        StrainAssessment assessment(dm(), kPsychHn, {}, {});
        assessment.open();
        // A freshly opened assessment has no answers, so it cannot be saved.
        EXPECT_FALSE(assessment.canSave());
        for (int row = 0; row < 4; ++row)
            assessment.setChoice(row, 0);
        EXPECT_FALSE(assessment.canSave()); // four of five
        assessment.setChoice(4, 0);
        ASSERT_TRUE(assessment.canSave());
        ASSERT_TRUE(assessment.save().ok());
        // Position 0 is stored as choice 1 for every question, and the total 0 falls in the lowest
        // band.
        EXPECT_EQ(answers(assessment.assessmentId()), "1=1,2=1,3=1,4=1,5=1");
        EXPECT_EQ(
            scalar("select concat_ws('|', psy_assessment_strain_evaluate_id, psy_assessment_strain_note) "
                   "from psy_assessment_strain")
                .toString(),
            QStringLiteral("0|ความเครียดน้อย"));
    }

    // After a refused save the row is no longer in edit; the total and its text still follow
    // the answers, and the next save stores what they give.
    TEST_F(StrainAssessmentTest, AfterARefusedSaveTheTotalStillFollowsTheAnswers)
    {
        // The check rejects evaluate_id 4. Four rows at position 1 and one at 0 give a total of
        // exactly 4, so the first save is refused.
        db().runScript("alter table psy_assessment_strain add constraint not_four "
                       "check (psy_assessment_strain_evaluate_id <> 4)");
        StrainAssessment assessment(dm(), kPsychHn, {}, {});
        assessment.open();
        for (int row = 0; row < 5; ++row)
            assessment.setChoice(row, row < 4 ? 1 : 0);
        // Nothing of the assessment is stored after the refusal.
        EXPECT_FALSE(assessment.save().ok());
        EXPECT_EQ(count("select count(*) from psy_assessment_strain"), 0);

        // Row 5 at position 3 gives 1+1+1+1+3 = 7, and the dataset's evaluate_id follows at once,
        // without a save.
        assessment.setChoice(4, 3);
        EXPECT_EQ(assessment.assessment().value("psy_assessment_strain_evaluate_id").toInt(), 7);
        // The check is removed so that the next save can go through.
        db().runScript("alter table psy_assessment_strain drop constraint not_four");
        ASSERT_TRUE(assessment.save().ok());
        EXPECT_EQ(
            scalar("select concat_ws('|', psy_assessment_strain_evaluate_id, psy_assessment_strain_note) "
                   "from psy_assessment_strain")
                .toString(),
            QStringLiteral("7|ความเครียดปานกลาง"));
        // Rows 1 to 4 at position 1 store choice 2, and row 5 at position 3 stores choice 4.
        EXPECT_EQ(answers(assessment.assessmentId()), "1=2,2=2,3=2,4=2,5=4");
    }

    // A stored assessment opened and saved unchanged keeps its note; an answer changed then
    // writes the total and its result text.
    TEST_F(StrainAssessmentTest, AStoredAssessmentLeftUnchangedKeepsItsNote)
    {
        // Stored choices 2,2,2,3,1 with total 5 and a free-text note. Each position is one less
        // than its choice, so 1+1+1+2+0 = 5 agrees with the stored total.
        db().runScript(
            QStringLiteral("insert into psy_register (psy_register_id, hn) values (4, '%1');"
                           "insert into psy_assessment_strain (psy_assessment_strain_id, psy_register_id, "
                           "  psy_assessment_strain_evaluate_id, psy_assessment_strain_note) "
                           "  values (8, 4, 5, 'ญาติพามา');"
                           "insert into psy_assessment_strain_answer values "
                           "  (1, 8, 1, 2), (2, 8, 2, 2), (3, 8, 3, 2), (4, 8, 4, 3), (5, 8, 5, 1);")
                .arg(kPsychHn));
        {
            StrainAssessment stored(dm(), kPsychHn, "4", "8");
            stored.open();
            EXPECT_EQ(stored.total(), 5);
            // Saving an unchanged stored assessment keeps the typed note instead of replacing it
            // with the band text.
            ASSERT_TRUE(stored.save().ok());
        }
        EXPECT_EQ(scalar("select psy_assessment_strain_note from psy_assessment_strain").toString(),
            QStringLiteral("ญาติพามา"));

        StrainAssessment changed(dm(), kPsychHn, "4", "8");
        changed.open();
        // Row 1 goes from position 1 to 3, giving 3+1+1+2+0 = 7. The note then becomes the 5–7
        // band text.
        changed.setChoice(0, 3);
        ASSERT_TRUE(changed.save().ok());
        EXPECT_EQ(
            scalar("select concat_ws('|', psy_assessment_strain_evaluate_id, psy_assessment_strain_note) "
                   "from psy_assessment_strain")
                .toString(),
            QStringLiteral("7|ความเครียดปานกลาง"));
    }

    TEST_F(StrainAssessmentTest, RefusedAnswerStoresNothingOfTheAssessment)
    {
        // The check rejects choices of 4 and above; row 1 at position 3 would store choice 4.
        db().runScript("alter table psy_assessment_strain_answer add constraint no_high_choice "
                       "check (psy_assessment_strain_choice_id < 4)");
        StrainAssessment assessment(dm(), kPsychHn, {}, {});
        assessment.open();
        assessment.setChoice(0, 3);
        const SaveResult result = assessment.save();
        EXPECT_FALSE(result.ok());
        // Neither the assessment nor any answer stays on the server, and the answers remain
        // pending in the dataset.
        EXPECT_EQ(count("select count(*) from psy_assessment_strain"), 0);
        EXPECT_EQ(count("select count(*) from psy_assessment_strain_answer"), 0);
        EXPECT_GT(assessment.answers().changeCount(), 0);
    }

    TEST_F(StrainAssessmentTest, RemovingDeletesTheAssessmentAndItsAnswersAndKeepsTheRegister)
    {
        StrainAssessment first(dm(), kPsychHn, {}, {});
        first.open();
        for (int row = 0; row < 5; ++row)
            first.setChoice(row, 1);
        ASSERT_TRUE(first.save().ok());

        // The stored assessment is opened by the ids the first save produced.
        StrainAssessment stored(dm(), kPsychHn, first.registerId(), first.assessmentId());
        stored.open();
        // remove() deletes the assessment and its answers, while the register row stays.
        ASSERT_TRUE(stored.remove().ok());
        EXPECT_EQ(count("select count(*) from psy_assessment_strain"), 0);
        EXPECT_EQ(count("select count(*) from psy_assessment_strain_answer"), 0);
        EXPECT_EQ(count("select count(*) from psy_register"), 1);
    }

    TEST_F(StrainAssessmentTest, ListJoinsTheRegisterAndCountsTheAssessmentsOfADay)
    {
        // Two register rows, one of them for another patient, each with one assessment on a
        // different day.
        db().runScript(
            QStringLiteral("insert into psy_register (psy_register_id, hn, psy_register_regdate) values "
                           "  (4, '%1', '2023-12-01'), (5, 'someone', '2023-12-01');"
                           "insert into psy_assessment_strain (psy_assessment_strain_id, psy_register_id, "
                           "  psy_assessment_strain_date, psy_assessment_strain_evaluate_id) values "
                           "  (8, 4, '2024-01-04', 3), (9, 5, '2024-01-05', 1);")
                .arg(kPsychHn));
        ClientDataset list;
        // The list holds only this patient's register rows joined to their assessments, and the
        // register id is read from the column psy_register_id_1.
        list.open(strain::assessmentList(dm(), kPsychHn));
        ASSERT_EQ(list.recordCount(), 1);
        EXPECT_EQ(list.value("psy_register_id_1").toInt(), 4);
        // assessmentsOn counts by assessment date, not register date: none on the fixture's day
        // and one on the day before.
        EXPECT_EQ(strain::assessmentsOn(dm(), kPsychHn, QDate(2024, 1, 5)), 0);
        EXPECT_EQ(strain::assessmentsOn(dm(), kPsychHn, QDate(2024, 1, 4)), 1);

        // listSheet turns the list into an export sheet with eight headings, the first of them a
        // running number, and one row per list row.
        const platform::xls::Sheet sheet = strain::listSheet(list);
        EXPECT_EQ(sheet.headings.first(), QStringLiteral("ลำดับ"));
        EXPECT_EQ(sheet.headings.size(), 8);
        EXPECT_EQ(sheet.rowCount, 1);
        // Column 0 is the running number starting at 1, column 1 the register id and column 4 the
        // assessment date.
        EXPECT_EQ(sheet.cell(0, 0).toInt(), 1);
        EXPECT_EQ(sheet.cell(0, 1).toInt(), 4);
        EXPECT_EQ(sheet.cell(0, 4).toDate(), QDate(2024, 1, 4));
        EXPECT_FALSE(sheet.cell(0, 7).isValid()); // a NULL note is a blank cell
    }

    TEST_F(StrainAssessmentTest, PatientMissingFromTheRegisterOfPatientsIsRefused)
    {
        EXPECT_EQ(strain::patientName(dm(), kPsychHn), QStringLiteral("นายสมชาย ใจดี"));
        // A patient who is not in the patient table makes patientName throw DataError instead of
        // returning an empty name.
        EXPECT_THROW(strain::patientName(dm(), "999999999"), DataError);
    }

} // namespace
} // namespace vintrak::test
