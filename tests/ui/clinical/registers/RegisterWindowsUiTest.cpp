// The postpartum and newborn windows on a real database, driven through their controls: a
// check refused for its missing time and then stored with its new visit, the parents'
// search through the small hn edit, and a vaccine's lot chosen in the lot popup.
#include "clinical/registers/person_anc_service_f.h"
#include "clinical/registers/person_wbc_service_f.h"
#include "platform/datawidgets/DataControls.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "vintrak_test/AnsweringQuestions.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/WidgetTest.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vintrak::test {
namespace {

    using platform::dataset::ClientDataset;
    using platform::datawidgets::DbDateTimeEdit;
    using platform::datawidgets::DbLineEdit;
    using platform::datawidgets::DbLookupComboBox;

    // Each test opens a real register window on the database the base fixture prepares, with
    // registers.sql added; errors gathers the messages shown through errorRecorder, and questions
    // gives the windows their scripted answers.
    class RegisterWindowsTest : public DataModuleTest {
    protected:
        QStringList extraFixtures() const override { return { QStringLiteral("registers.sql") }; }

        // Every result comes back as text, so a count, a date or a concat_ws row compares with a
        // plain string.
        QString value(const QString &sql) { return db().scalar(sql).toString(); }
        // findText matches the whole text, case and all. ASSERT_GE in this void helper only leaves
        // the helper: the test goes on after a missing item, with the failure recorded.
        static void choose(DbLookupComboBox *box, const QString &text)
        {
            const int index = box->findText(text);
            ASSERT_GE(index, 0) << text.toStdString();
            box->setCurrentIndex(index);
        }

        // errors is declared before errorRecorder, so it exists when the recorder is built on it.
        QStringList errors;
        ErrorRecorder errorRecorder { errors };
        AnsweringQuestions questions;
    };

    TEST_F(RegisterWindowsTest, PostpartumCheckWithoutTimeStaysOpenThenIsStoredWithItsVisit)
    {
        // The chooser fails the test if it opens: this save must find its visit without asking.
        Tperson_anc_service_f window(dm(), questions, [](const QString &, const QDate &) {
            ADD_FAILURE() << "the chooser opened";
            return VisitChoice {};
        });
        window.FPersonID = 1;
        window.FPersonANCID = 10;
        window.show();
        // The new check is numbered before the user touches anything.
        EXPECT_EQ(child<QDoubleSpinBox>(&window, "preg_care_number")->value(), 3);
        choose(child<DbLookupComboBox>(&window, "anc_preg_care_location_id"), QStringLiteral("ในโรงพยาบาล"));
        choose(child<DbLookupComboBox>(&window, "lochia_normal"), QStringLiteral("ผิดปกติ"));
        choose(child<DbLookupComboBox>(&window, "albumin_level"), QStringLiteral("+1"));
        child<DbLineEdit>(&window, "bps")->enterText(QStringLiteral("120"));

        // care_time is still empty here, so the first save is refused with kInvalidCareTime and
        // the window stays up.
        child<QPushButton>(&window, "saveButton")->click();
        EXPECT_EQ(errors, QStringList { kInvalidCareTime });
        EXPECT_TRUE(window.isVisible());

        // The time goes in through the editor, as typed. errors is not cleared between the saves,
        // so a size of 1 means the second save added no message.
        child<DbDateTimeEdit>(&window, "care_time")->editor()->setTime(QTime(14, 5, 0));
        child<QPushButton>(&window, "saveButton")->click();
        EXPECT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
        EXPECT_FALSE(window.isVisible());
        // The lochia item chosen is stored as its code N and the albumin text as it reads; vn
        // names the visit the save made, and the next check reads that visit's diagnosis.
        EXPECT_EQ(value(QStringLiteral("select concat_ws('|', care_date, care_time, preg_care_number, bps,"
                                       " lochia_normal, albumin_level, vn) from person_anc_preg_care"
                                       " where person_anc_preg_care_id=%1")
                            .arg(window.FPersonANCPregCareID)),
            "2024-01-05|14:05:00|3|120|N|+1|670105140500");
        EXPECT_EQ(value("select icd10 from ovstdiag where vn='670105140500'"), "Z392");
    }

    TEST_F(RegisterWindowsTest, RefusedPostpartumCheckStaysAsTypedAndIsStoredOnceWhenSentAgain)
    {
        // The mother's cid is spoilt before the window opens, so the save fails on kInvalidHn.
        db().runScript("UPDATE patient SET cid='0' WHERE hn='M0001';");
        Tperson_anc_service_f window(
            dm(), questions, [](const QString &, const QDate &) { return VisitChoice {}; });
        window.FPersonID = 1;
        window.FPersonANCID = 10;
        window.show();
        choose(child<DbLookupComboBox>(&window, "anc_preg_care_location_id"), QStringLiteral("ในโรงพยาบาล"));
        child<DbDateTimeEdit>(&window, "care_time")->editor()->setTime(QTime(14, 5, 0));
        child<DbLineEdit>(&window, "bps")->enterText(QStringLiteral("120"));

        child<QPushButton>(&window, "saveButton")->click();
        EXPECT_EQ(errors, QStringList { kInvalidHn });
        EXPECT_TRUE(window.isVisible());
        // The refused save keeps what was typed and leaves the table at its two fixture rows.
        EXPECT_EQ(child<DbLineEdit>(&window, "bps")->text(), "120");
        EXPECT_EQ(value("select count(*) from person_anc_preg_care"), "2");

        // Mended between the two clicks, without reopening the window, so the same typed check is
        // sent again.
        db().runScript("UPDATE patient SET cid='1111111111111' WHERE hn='M0001';");
        child<QPushButton>(&window, "saveButton")->click();
        EXPECT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(value(QStringLiteral("select concat_ws('|', bps, vn) from person_anc_preg_care"
                                       " where person_anc_preg_care_id=%1")
                            .arg(window.FPersonANCPregCareID)),
            "120|670105140500");
        // One more check and one visit for its vn: the refused attempt left no half-stored row
        // behind.
        EXPECT_EQ(value("select count(*) from person_anc_preg_care"), "3");
        EXPECT_EQ(value("select count(*) from ovst where vn='670105140500'"), "1");
    }

    TEST_F(RegisterWindowsTest, FathersSearchReusesTheHnTheMothersSearchLeft)
    {
        int finderOpenings = 0;
        // The finder stands in for the nurse picking the mother's hn; counting its openings shows
        // which searches used it.
        Tperson_wbc_service_f window(dm(), questions, [&finderOpenings](QLineEdit *edit) {
            ++finderOpenings;
            edit->setText(QStringLiteral("M0001"));
        });
        // fan, fvn and fhn point the window at the admission, the visit and the newborn B0001.
        window.fan = QStringLiteral("670000001");
        window.fvn = QStringLiteral("670104221500");
        window.fhn = QStringLiteral("B0001");
        window.show();
        // ASSERT stops the test here if the window failed to load, before its controls are read.
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        // Empty until a search fills it: the edit's design name is no text for the nurse.
        EXPECT_EQ(child<QLineEdit>(&window, "TempHNEdit")->text(), "");

        child<QPushButton>(&window, "motherSearchButton")->click();
        child<QPushButton>(&window, "fatherSearchButton")->click();
        // Only the mother's search opened the finder; the father's took M0001 straight from
        // TempHNEdit, so both names are the mother's.
        EXPECT_EQ(finderOpenings, 1);
        EXPECT_EQ(child<QLineEdit>(&window, "mother_name")->text(), "นางแม่ ทดสอบ");
        EXPECT_EQ(child<QLineEdit>(&window, "father_name")->text(), "นางแม่ ทดสอบ");
        EXPECT_FALSE(child<QPushButton>(&window, "deleteButton")->isEnabled());

        child<QPushButton>(&window, "saveButton")->click();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_FALSE(window.isVisible());
        // Both searches gave M0001, so the newborn's row, person 2, stores person 1 as mother and
        // as father.
        EXPECT_EQ(
            value("select concat_ws('|', mother_person_id, father_person_id) from person where person_id=2"),
            "1|1");
    }

    TEST_F(RegisterWindowsTest, LotChosenInThePopupGivesTheDetailItsExpiryAndIsCharged)
    {
        Tperson_wbc_service_f window(dm(), questions, {});
        window.fan = QStringLiteral("670000001");
        window.fvn = QStringLiteral("670104221500");
        window.fhn = QStringLiteral("B0001");
        window.show();
        // A reference into the window's record: the vaccine set here is the one the popup reads
        // when it opens.
        ClientDataset &details = window.record()->person_wbc_vaccine_detail_cds;
        details.setValue(QStringLiteral("wbc_vaccine_id"), 1);

        QString shownName;
        // whileModal is armed before openLotPopup, since the popup runs modally inside that call;
        // the handler reads the name, checks the lot list and saves.
        whileModal<Tperson_wbc_vaccine_detail_f>([&](Tperson_wbc_vaccine_detail_f &popup) {
            shownName = child<QLineEdit>(&popup, "vaccineName")->text();
            auto *lots = child<DbLookupComboBox>(&popup, "vaccine_lotno");
            EXPECT_EQ(lots->findText(QStringLiteral("L-090")), -1); // not active
            choose(lots, QStringLiteral("L-100"));
            child<QPushButton>(&popup, "saveButton")->click();
        });
        window.openLotPopup(false);
        EXPECT_EQ(shownName, "BCG");
        // Back in Browse: the popup's save posted the detail, with the lot's expiry copied into
        // it.
        EXPECT_EQ(details.state(), ClientDataset::State::Browse);
        EXPECT_EQ(details.value("vaccine_expire_date").toDate(), QDate(2025, 6, 30));

        // The context menu's entry starts another detail, which waits for its vaccine: no
        // popup opens for it, from the menu or from its lot cell.
        int popups = 0;
        // Each call queues a zero-time timer; a popup opened next runs its own event loop, where
        // the timer rejects and counts it. With no popup, the timer fires at processEvents below
        // and finds nothing, so both timers have run while popups is still in scope.
        const auto closeAnyPopup = [&popups] {
            QTimer::singleShot(0, [&popups] {
                if (auto *popup
                    = qobject_cast<Tperson_wbc_vaccine_detail_f *>(QApplication::activeModalWidget())) {
                    ++popups;
                    popup->reject();
                }
            });
        };
        closeAnyPopup();
        // Armed before trigger, so a popup opened inside trigger would still be closed and
        // counted.
        window.vaccineMenu()->actions().first()->trigger();
        closeAnyPopup();
        window.openLotPopup(false);
        QCoreApplication::processEvents();
        EXPECT_EQ(popups, 0);
        // The menu did add the second detail, though no popup opened for it.
        EXPECT_EQ(window.vaccineGrid()->tableView()->model()->rowCount(), 2);

        child<QPushButton>(&window, "saveButton")->click();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        // The first detail's vaccine, lot and expiry reach the table, and exactly one charge row
        // in opitemrece is joined to a detail through opi_guid.
        EXPECT_EQ(value("select concat_ws('|', wbc_vaccine_id, vaccine_lotno, vaccine_expire_date)"
                        " from person_wbc_vaccine_detail"),
            "1|L-100|2025-06-30");
        EXPECT_EQ(value("select count(*) from opitemrece o join person_wbc_vaccine_detail d on "
                        "d.opi_guid=o.hos_guid"),
            "1");
    }

    // A lot chosen and not taken is asked about on the popup's way out.
    TEST_F(RegisterWindowsTest, TheLotPopupAsksBeforeALotChosenIsLeft)
    {
        // Per case: the answer to the unsaved-work question that Escape raises, whether the popup
        // is still open after it, and the lot the detail holds at the end. With Stay the popup
        // remains and is then saved with its button.
        const struct {
            UserQuestions::UnsavedWork answer;
            bool popupStays;
            const char *lot; // of the detail afterwards
        } cases[] = { { UserQuestions::UnsavedWork::Stay, true, "L-100" },
            { UserQuestions::UnsavedWork::Discard, false, "" },
            { UserQuestions::UnsavedWork::Save, false, "L-100" } };
        for (const auto &c : cases) {
            SCOPED_TRACE(int(c.answer));
            // Cleared per case, so asked counts only this case's question.
            questions.asked.clear();
            questions.unsavedWork = c.answer;
            // A fresh window per case, so no detail from the case before carries over.
            Tperson_wbc_service_f window(dm(), questions, {});
            window.fan = QStringLiteral("670000001");
            window.fvn = QStringLiteral("670104221500");
            window.fhn = QStringLiteral("B0001");
            window.show();
            ClientDataset &details = window.record()->person_wbc_vaccine_detail_cds;
            details.setValue(QStringLiteral("wbc_vaccine_id"), 1);
            whileModal<Tperson_wbc_vaccine_detail_f>([&](Tperson_wbc_vaccine_detail_f &popup) {
                choose(child<DbLookupComboBox>(&popup, "vaccine_lotno"), QStringLiteral("L-100"));
                QTest::keyClick(&popup, Qt::Key_Escape);
                EXPECT_EQ(questions.asked.size(), 1);
                EXPECT_EQ(popup.isVisible(), c.popupStays);
                // In the Stay case the popup must be closed here, or openLotPopup would not
                // return.
                if (popup.isVisible())
                    child<QPushButton>(&popup, "saveButton")->click();
            });
            window.openLotPopup(false);
            // An empty expected lot also matches a null value, as toString of a null variant is
            // empty.
            EXPECT_EQ(details.value("vaccine_lotno").toString(), QString::fromLatin1(c.lot));
            EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
            // Set back before the window is destroyed at the end of the iteration, so any
            // unsaved-work question asked from then on is answered Discard.
            questions.unsavedWork = UserQuestions::UnsavedWork::Discard;
        }
    }

    TEST_F(RegisterWindowsTest, NewbornWithoutAPersonRowCannotBeSaved)
    {
        Tperson_wbc_service_f window(dm(), questions, {});
        window.fan = QStringLiteral("670000001");
        window.fvn = QStringLiteral("670104221500");
        // Z0001 has no person row: the error comes at show(), and the window stays closable with
        // saving switched off.
        window.fhn = QStringLiteral("Z0001");
        window.show();
        EXPECT_EQ(errors, QStringList { kNoPersonRow });
        EXPECT_FALSE(child<QPushButton>(&window, "saveButton")->isEnabled());
        EXPECT_TRUE(child<QPushButton>(&window, "closeButton")->isEnabled());
    }

} // namespace
} // namespace vintrak::test
