// Every way out of every record window while it holds typed work: it asks, naming the window;
// "กลับไปแก้ไข" keeps the window and the work, "บันทึก" stores it once and closes, "ไม่บันทึก"
// closes and stores nothing; a window opened and left as it was closes without a question.
#include "ClinicalFixture.h"
#include "clinical/checklists/ChecklistWindow.h"
#include "clinical/checklists/icd10_for_Special_pp_f.h"
#include "clinical/examtemplates/pe_code_detail_f.h"
#include "clinical/nursingtally/ipt_oper_order_edit_f.h"
#include "clinical/psychiatric/cgi_s_f.h"
#include "clinical/psychiatric/psy_assessment_strain_f.h"
#include "clinical/psychiatric/smi_v_f.h"
#include "clinical/rabies/rabies_36_f.h"
#include "clinical/registers/person_anc_service_f.h"
#include "clinical/registers/person_wbc_service_f.h"
#include "data/OwnTables.h"
#include "lookup/VNSelectForm.h"
#include "platform/datawidgets/DataControls.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/ini/IniFileStorage.h"
#include "vintrak_test/ImageServerFixture.h"
#include "vintrak_test/PsychFixture.h"

#include <QDateTimeEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

namespace vintrak::test {
namespace {

    using platform::datawidgets::DbDateTimeEdit;
    using platform::datawidgets::DbLineEdit;
    using platform::datawidgets::DbLookupComboBox;
    using platform::datawidgets::DbRadioGroup;
    using UnsavedWork = UserQuestions::UnsavedWork;

    // Every record window on one database: the visit of the checklists and the rabies report,
    // the psychiatric patient's visit, the registers, the formulas, a template and the wards.
    class RecordWindowWaysOutTest : public ImageServerTest {
    public: // for the tables below
        using DataModuleTest::dm;
        using ImageServerTest::imageDb;

        // Lists the catalogue script itself, since this fixture derives from ImageServerTest
        // rather than ClinicalTest, next to registers.sql.
        QStringList extraFixtures() const override
        {
            return { QStringLiteral("registers.sql"), QStringLiteral("checklist_catalogue.sql") };
        }

        // Seeds what the cases in kWindows read: two patients and their visits (the checklist
        // visit and the psychiatric one, with its vn_stat row), SMI types, two ICD-10 codes that
        // the keyword hypertension both maps to, the pe_code row the template case edits, ward 01
        // and serials. Own tables are created before the script runs and before any window opens.
        void SetUp() override
        {
            ImageServerTest::SetUp();
            createOwnTables(dm());
            db().runScript(QStringLiteral(
                "insert into patient (hn, pname, fname, lname, sex, birthday) values"
                "  ('%2', 'นาง', 'มาลี', 'ศรีสุข', '2', '1972-01-01'), ('%4', 'นาย', 'สมชาย', 'ใจดี', '1', "
                "'1980-02-29');"
                "insert into ovst (vn, hn, vstdate, vsttime) values ('%1', '%2', '2024-01-05', '08:15:00'),"
                "  ('%3', '%4', '2024-01-05', '08:15:00');"
                "insert into vn_stat (vn, hn, sex, age_y, vstdate, pdx) values ('%3', '%4', '1', 43, "
                "'2024-01-05', 'F200');"
                "insert into psych_smi_type (psych_smi_type_id, psych_smi_type_name, active) values"
                "  (11, 'ผูกคอ', '5'), (21, 'ทำร้ายร่างกาย', '2'), (31, 'หูแว่ว', '3'), (41, 'ฆ่า', '4');"
                "insert into icd101 (code, name, active_status) values ('E119', 'Type 2 diabetes', 'Y'),"
                "  ('I10', 'Essential hypertension', 'Y');"
                "insert into icd10doctor (icd10doctor_id, keyword, icdcode) values (1, 'hypertension', "
                "'E119'), (2, 'hypertension', 'I10');"
                "insert into pe_code (code, name, doctor) values ('3', 'stored', 'D01');"
                "insert into ward (ward, name) values ('01', 'อายุรกรรมชาย');"
                "insert into serial (name, serial_no) values ('pp_special_id', 40), ('ovst_diag_id', 100);")
                               .arg(kVn, kHn, kPsychVn, kPsychHn));
            // The tally's oper code lives on the image server database and is tied to ward 01, the
            // ward the tally case loads.
            imageDb().runScript("INSERT INTO ipt_oper_code_yarv (ipt_oper_code, name, price, ward) VALUES "
                                "('A1', 'เช็ดตัวลดไข้', 20, '01');");
            session.vn = kVn;
            session.hn = kHn;
            session.hospitalCode = QStringLiteral("10670");
            session.loginName = QStringLiteral("nurse1");
            session.doctorCode = QStringLiteral("D01");
            // Built after the inserts, since VisitTarget reads the visit's rows in its
            // constructor; only the checklist case uses it.
            target = std::make_unique<VisitTarget>(dm());
        }

        // Counts rows on the main database; the tally case counts on imageDb() instead.
        int count(const QString &sql) { return db().scalar(sql).toInt(); }

        // Matches a radio button by its exact caption; when none matches, ADD_FAILURE records a
        // failure and lets the caller carry on.
        static void clickOption(QWidget *window, const char *group, const QString &caption)
        {
            for (QRadioButton *button : child<DbRadioGroup>(window, group)->findChildren<QRadioButton *>()) {
                if (button->text() == caption) {
                    button->click();
                    return;
                }
            }
            ADD_FAILURE() << "no option " << caption.toStdString() << " in " << group;
        }
        static void click(QWidget *window, const char *button)
        {
            child<QPushButton>(window, button)->click();
        }
        // findText gives -1 for an absent text, which clears the box, so the ASSERT then fails;
        // inside a helper it returns from choose only, not from the test.
        static void choose(QWidget *window, const char *box, const QString &text)
        {
            auto *lookup = child<DbLookupComboBox>(window, box);
            lookup->setCurrentIndex(lookup->findText(text));
            ASSERT_EQ(lookup->displayText(), text);
        }

        AnsweringQuestions questions;
        QStringList errors;
        ErrorRecorder errorRecorder { errors };
        // A throwaway program folder for the rabies window's settings file; it is declared before
        // settings, whose initializer takes its path.
        QTemporaryDir programFolder;
        platform::ini::IniFileStorage settings { programFolder.filePath(QStringLiteral("Vintrak.ini")),
            platform::ini::CodePage::cp874() };
        std::unique_ptr<VisitTarget> target;
    };

    using Test = RecordWindowWaysOutTest;

    // One record window under test. make builds it with fixture values, shown prepares it once it
    // appears, type leaves it holding unsaved work, and stored counts rows carrying the typed
    // value, compared before and after each way out.
    struct RecordWindowCase {
        const char *name;
        const char *caption; // how the question names the window
        const char *closeButton; // none: the window has no such button
        std::function<std::unique_ptr<QDialog>(Test &)> make;
        std::function<void(Test &, QDialog &)> shown; // what the user does before typing
        std::function<void(Test &, QDialog &)> type;
        std::function<int(Test &)> stored; // rows that hold what was typed
    };

    // For windows built from the data module and questions alone that load a visit from fvn and
    // fhn; both are set after construction and before the window is shown.
    template <typename Window>
    std::unique_ptr<QDialog> visitWindow(Test &t, const QString &vn, const QString &hn)
    {
        auto window = std::make_unique<Window>(t.dm(), t.questions);
        window->fvn = vn;
        window->fhn = hn;
        return window;
    }

    // Each stored query matches only what that case's type step enters, so it can be compared
    // before and after every way out.
    const RecordWindowCase kWindows[] = {
        { "rabies", "แบบรายงานการฉีดวัคซีนผู้สัมผัสโรคพิษสุนัขบ้า", "closeButton",
            [](Test &t) {
                // Only the rabies window also takes the fixture's ini settings.
                auto window = std::make_unique<Trabies_36_f>(t.dm(), t.questions, t.settings);
                window->fvn = kVn;
                window->fhn = kHn;
                return window;
            },
            {}, [](Test &, QDialog &w) { Test::clickOption(&w, "choice3_1", QStringLiteral("แมว")); },
            [](Test &t) {
                return t.count("select count(*) from yarv_opdscreen_rabies_36 where choice3_1=2");
            } },
        { "CGI-S", "แบบบันทึกประเมิน CGI - Severity of illness (CGI-S)", "closeButton",
            [](Test &t) { return visitWindow<Tcgi_s_f>(t, kPsychVn, kPsychHn); }, {},
            [](Test &, QDialog &w) {
                Test::clickOption(&w, "cgis_score", QStringLiteral("4. Moderately ill"));
            },
            [](Test &t) { return t.count("select count(*) from cgi where cgis_score=4"); } },
        { "SMI-V", "แบบคัดกรองผู้ป่วยจิตเวชที่มีความเสี่ยงสูง SMI-V", "closeButton",
            [](Test &t) { return visitWindow<Tsmi_v_f>(t, kPsychVn, kPsychHn); }, {},
            [](Test &, QDialog &w) { Test::clickOption(&w, "answer1", QStringLiteral("ไม่มี")); },
            [](Test &t) { return t.count("select count(*) from psych_smi"); } },
        { "ST-5", "แบบประเมินความเครียด ST-5", "cancelButton",
            [](Test &t) { return visitWindow<Tpsy_assessment_strain_f>(t, kPsychVn, kPsychHn); }, {},
            [](Test &, QDialog &w) {
                for (const char *row :
                    { "cxRadioGroup1", "cxRadioGroup2", "cxRadioGroup3", "cxRadioGroup4", "cxRadioGroup5" })
                    Test::clickOption(&w, row, QStringLiteral("0.ไม่เคยเลย"));
            },
            [](Test &t) { return t.count("select count(*) from psy_assessment_strain"); } },
        { "postpartum check", "บันทึกหลังคลอด", "closeButton",
            [](Test &t) {
                // The visit-choosing callback returns an empty VisitChoice; FPersonID and
                // FPersonANCID name the person and pregnancy the window loads.
                auto window = std::make_unique<Tperson_anc_service_f>(
                    t.dm(), t.questions, [](const QString &, const QDate &) { return VisitChoice {}; });
                window->FPersonID = 1;
                window->FPersonANCID = 10;
                return window;
            },
            {},
            [](Test &, QDialog &w) {
                // Three fields are filled so the window holds work: the location by its shown
                // text, the care time through the edit's inner editor, and bps, which stored looks
                // for.
                Test::choose(&w, "anc_preg_care_location_id", QStringLiteral("ในโรงพยาบาล"));
                child<DbDateTimeEdit>(&w, "care_time")->editor()->setTime(QTime(14, 5, 0));
                child<DbLineEdit>(&w, "bps")->enterText(QStringLiteral("120"));
            },
            [](Test &t) { return t.count("select count(*) from person_anc_preg_care where bps='120'"); } },
        { "newborn record", "บันทึกข้อมูลวัคซีน บัญชี3", "closeButton",
            [](Test &t) {
                // The mother-search callback writes M0001 into the line edit it is given; the
                // motherSearchButton click in type runs it, and stored then looks for person 2
                // with mother_person_id 1.
                auto window = std::make_unique<Tperson_wbc_service_f>(
                    t.dm(), t.questions, [](QLineEdit *edit) { edit->setText(QStringLiteral("M0001")); });
                window->fan = QStringLiteral("670000001");
                window->fvn = QStringLiteral("670104221500");
                window->fhn = QStringLiteral("B0001");
                return window;
            },
            {}, [](Test &, QDialog &w) { Test::click(&w, "motherSearchButton"); },
            [](Test &t) {
                return t.count("select count(*) from person where person_id=2 and mother_person_id=1");
            } },
        { "nursing tally", "ระบบบันทึกกิจกรรมผู้ป่วยใน (manul)", "cancelButton",
            [](Test &t) { return std::make_unique<Tipt_oper_order_edit_f>(t.dm(), t.questions); },
            [](Test &, QDialog &w) {
                child<DbLookupComboBox>(&w, "wardBox")->setKeyValue("01");
                child<DbDateTimeEdit>(&w, "dateEdit")->setValue(QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
                Test::click(&w, "loadButton");
            },
            [](Test &, QDialog &w) {
                // Typing is done by setting count_1 on the tally's orders dataset directly; stored
                // counts it on the image server database.
                static_cast<Tipt_oper_order_edit_f &>(w).tally().orders().setValue(
                    QStringLiteral("count_1"), 2);
            },
            [](Test &t) {
                return t.imageDb().scalar("select count(*) from ipt_oper_order_yarv where count_1=2").toInt();
            } },
        { "checklist", "บันทึกข้อมูลส่งเสริมสุขภาพป้องกันโรค", nullptr,
            [](Test &t) {
                return std::make_unique<ChecklistWindow>(
                    t.dm(), t.questions, *t.target, ChecklistId::TSpecial_pp_edit_f);
            },
            {},
            [](Test &, QDialog &w) {
                auto &checklist = static_cast<ChecklistWindow &>(w);
                ClientDataset &rows = checklist.checklist().tabRows(1);
                const int code = rows.fieldIndex(QStringLiteral("pp_special_code"));
                int row = 0;
                // Searches tab 1 for the row whose pp_special_code is 1B0049; when it is missing,
                // ASSERT_LT fails and returns from this lambda only.
                while (row < rows.recordCount() && rows.valueAt(row, code) != QStringLiteral("1B0049"))
                    ++row;
                ASSERT_LT(row, rows.recordCount());
                clickCheckBox(checklist.grid(1)->tableView(), checklist.grid(1)->model()->index(row, 0));
            },
            [](Test &t) { return t.target->pp.recordCount(); } },
        { "ICD-10 formula", "บันทึก ICD10 (สูตร)", "cancelButton",
            [](Test &t) { return visitWindow<Ticd10_for_Special_pp_f>(t, kVn, kHn); }, {},
            [](Test &, QDialog &w) {
                Test::choose(&w, "cxLookupComboBox1", QStringLiteral("hypertension"));
                Test::click(&w, "chooseButton");
            },
            [](Test &t) { return t.count("select count(*) from ovstdiag where icd10='E119'"); } },
        { "examination template", "แก้ไขรายการ pe", "closeButton",
            [](Test &t) {
                auto window = std::make_unique<Tpe_code_detail_f>(t.dm(), t.questions);
                // Code 3 is the pe_code row the fixture inserted with name 'stored', so the typed
                // name is new.
                window->fcode = QStringLiteral("3");
                return window;
            },
            {}, [](Test &, QDialog &w) { child<DbLineEdit>(&w, "name")->enterText(QStringLiteral("ปกติ")); },
            [](Test &t) { return t.count("select count(*) from pe_code where name='ปกติ'"); } },
    };

    // A way to leave a window; take receives the case so the close-button way knows which button
    // to click.
    struct WayOut {
        const char *name;
        std::function<void(const RecordWindowCase &, QDialog &)> take;
    };

    // The close box way calls close(), which sends the window a close event as the title-bar box
    // does.
    const WayOut kWaysOut[] = {
        { "close button", [](const RecordWindowCase &c, QDialog &w) { Test::click(&w, c.closeButton); } },
        { "Esc", [](const RecordWindowCase &, QDialog &w) { QTest::keyClick(&w, Qt::Key_Escape); } },
        { "close box", [](const RecordWindowCase &, QDialog &w) { w.close(); } },
    };

    // Each parameter is a pair of pointers into kWindows and kWaysOut, so one test body runs for
    // every window with every way out.
    class RecordWindowWayOutTest
        : public RecordWindowWaysOutTest,
          public ::testing::WithParamInterface<std::tuple<const RecordWindowCase *, const WayOut *>> {
    protected:
        const RecordWindowCase &window() const { return *std::get<0>(GetParam()); }
        const WayOut &way() const { return *std::get<1>(GetParam()); }

        // Opens the window and runs `user` inside its modal run; the run must end by itself.
        void run(const std::function<void(QDialog &)> &user)
        {
            // A fresh window on every run, so work typed in an earlier run is gone.
            const std::unique_ptr<QDialog> dialog = window().make(*this);
            bool ran = false;
            // A zero timer fires inside exec's event loop once the dialog is modal, so the steps
            // run against the shown window. An ASSERT here returns from the lambda only; ran then
            // stays false and the check after exec reports it.
            QTimer::singleShot(0, [&] {
                auto *shown = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                ASSERT_EQ(shown, dialog.get());
                if (window().shown)
                    window().shown(*this, *shown);
                ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
                user(*shown);
                ran = true;
                // A way out that failed to close the window would leave exec running forever;
                // done(Rejected) ends it so the remaining runs can go on.
                if (shown->isVisible()) {
                    ADD_FAILURE() << "the window stayed open";
                    shown->done(QDialog::Rejected);
                }
            });
            dialog->exec();
            EXPECT_TRUE(ran);
        }
        void takeWayOut(QDialog &dialog) { way().take(window(), dialog); }
    };

    // questions.asked accumulates across the three runs, so its expected sizes are 0 after the
    // untouched run, 1 after Discard, 2 after Stay and 3 after Save.
    TEST_P(RecordWindowWayOutTest, AsksOverTypedWorkAndClosesUnchangedAtOnce)
    {
        // The checklist case has a null closeButton, so there is no button to click.
        if (!window().closeButton && std::string(way().name) == "close button")
            GTEST_SKIP() << "the window has no close button";
        // Taken before any run, so a row stored by the untouched or discard run shows up in the
        // later comparisons.
        const int before = window().stored(*this);

        run([&](QDialog &dialog) { takeWayOut(dialog); });
        EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join('\n').toStdString();

        run([&](QDialog &dialog) {
            window().type(*this, dialog);
            questions.unsavedWork = UnsavedWork::Discard;
            takeWayOut(dialog);
        });
        ASSERT_EQ(questions.asked.size(), 1);
        // The caption is UTF-8 source text, converted before it is searched for inside the
        // question.
        EXPECT_TRUE(questions.asked[0].contains(QString::fromUtf8(window().caption)))
            << questions.asked[0].toStdString();
        EXPECT_EQ(window().stored(*this), before);

        run([&](QDialog &dialog) {
            window().type(*this, dialog);
            questions.unsavedWork = UnsavedWork::Stay;
            takeWayOut(dialog);
            EXPECT_EQ(questions.asked.size(), 2);
            EXPECT_TRUE(dialog.isVisible());
            questions.unsavedWork = UnsavedWork::Save; // what was typed is still there to store
            takeWayOut(dialog);
        });
        EXPECT_EQ(questions.asked.size(), 3);
        // before + 1 shows Save stored the typed work once, and that neither Discard nor Stay
        // stored it.
        EXPECT_EQ(window().stored(*this), before + 1);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }

    // Looks up a case's factory by name; an unknown name gives an empty std::function, which
    // throws std::bad_function_call when called.
    std::function<std::unique_ptr<QDialog>(Test &)> madeAs(std::string_view name)
    {
        for (const RecordWindowCase &c : kWindows) {
            if (c.name == name)
                return c.make;
        }
        return {};
    }

    // The stops Tab visits from `first`, in order, until it comes round again.
    QList<QWidget *> tabStops(QWidget *first)
    {
        QList<QWidget *> stops { first };
        // Walks Qt's circular focus chain until it returns to first, keeping only widgets Tab can
        // land on: tab focus policy, visible, enabled and in the same top-level window. first
        // itself is kept whatever its policy.
        for (QWidget *w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()
                && w->window() == first->window())
                stops.append(w);
        }
        return stops;
    }

    // Tab follows the screen, top to bottom: a window's grid, made after its other controls,
    // comes just after the control above it and before the buttons below it, its navigator too.
    TEST_F(RecordWindowWaysOutTest, TabReachesEachGridFromTheControlAboveItBeforeTheButtons)
    {
        // above is the control that Tab should leave just before entering the grid.
        const struct {
            const char *window;
            std::function<std::unique_ptr<QDialog>(RecordWindowWaysOutTest &)> make;
            const char *first;
            const char *above; // a tab widget: its tabs
            const char *grid;
            QList<const char *> buttons;
        } cases[] = {
            { "rabies", madeAs("rabies"), "ptname", "age_year", "positionGrid",
                { "saveButton", "closeButton" } },
            { "newborn record", madeAs("newborn record"), "body_weight", "detailTabs", "vaccineGrid",
                { "saveButton", "closeButton" } },
            { "visit chooser",
                [](RecordWindowWaysOutTest &t) { return std::make_unique<TVNSelectForm>(t.dm()); },
                "SeSkinEdit2", "SeSkinEdit1", "vnGrid", { "SeSkinButton2", "SeSkinButton1" } },
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.window);
            std::unique_ptr<QDialog> window = c.make(*this);
            // Shown and events processed first: tabStops keeps only visible widgets, and none are
            // visible before show.
            window->show();
            QApplication::processEvents();
            QWidget *above = child<QWidget>(window.get(), c.above);
            // The tab bar, not the tab widget, is the stop in the chain.
            if (auto *tabs = qobject_cast<QTabWidget *>(above))
                above = tabs->tabBar();
            const QList<QWidget *> stops = tabStops(child<QWidget>(window.get(), c.first));
            QStringList names;
            for (QWidget *w : stops)
                names << w->objectName();
            SCOPED_TRACE(names.join(u' ').toStdString());
            auto *grid = child<QWidget>(window.get(), c.grid);
            // The stop right after above; when above is not a stop, indexOf gives -1 and the check
            // falls on the first stop instead.
            const qsizetype table = stops.indexOf(above) + 1;
            ASSERT_LT(table, stops.size());
            // isAncestorOf, since the stop is a widget inside the grid rather than the grid
            // itself.
            EXPECT_TRUE(grid->isAncestorOf(stops[table])) << stops[table]->objectName().toStdString();
            for (const char *button : c.buttons) {
                // Each button must come after the grid's first stop, and no grid stop may follow a
                // button, so the whole grid, navigator included, sits before the buttons.
                const qsizetype at = stops.indexOf(child<QWidget>(window.get(), button));
                EXPECT_GT(at, table) << button;
                for (qsizetype i = at; i < stops.size(); ++i)
                    EXPECT_FALSE(grid->isAncestorOf(stops[i]))
                        << button << " before " << names[i].toStdString();
            }
        }
    }

    // Crosses the ten windows with the three ways out, 30 tests in all; the checklist with the
    // close button skips itself.
    INSTANTIATE_TEST_SUITE_P(EveryWindowEveryWayOut, RecordWindowWayOutTest,
        ::testing::Combine(::testing::ValuesIn([] {
            std::vector<const RecordWindowCase *> cases;
            for (const RecordWindowCase &c : kWindows)
                cases.push_back(&c);
            return cases;
        }()),
            ::testing::ValuesIn([] {
                std::vector<const WayOut *> ways;
                for (const WayOut &w : kWaysOut)
                    ways.push_back(&w);
                return ways;
            }())),
        [](const auto &info) {
            // gtest allows only letters, digits and underscores in names, so every other character
            // becomes _: ICD-10 formula with close box becomes ICD_10_formula_close_box.
            QString name = QString::fromLatin1(std::get<0>(info.param)->name) + u'_'
                + QString::fromLatin1(std::get<1>(info.param)->name);
            name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
            return name.toStdString();
        });

} // namespace
} // namespace vintrak::test
