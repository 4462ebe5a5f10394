// Every way out of the main window while a record tab holds typed work: it asks first, in
// Thai, naming the tabs; "stay" keeps the window and the work, "discard" ends, "save" runs the
// tabs' own save commands and ends unless the server refuses.
#include "StartupWindowFixture.h"
#include "clinical/UnsavedWork.h"
#include "clinical/recordtabs/AnonymousClinicPage.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "reports/ReportRunner.h"
#include "shell/MessageBoxes.h"
#include "vintrak_test/LocalWebServer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>

namespace vintrak::test {
namespace {

    using platform::datawidgets::DbDateTimeEdit;
    using platform::datawidgets::DbLookupComboBox;
    using platform::datawidgets::DbRadioGroup;
    using UnsavedWork = UserQuestions::UnsavedWork;

    const QString kPpTab = QStringLiteral("\"SPECIAL PP\"");
    const QString kClinicTab = QStringLiteral("\"แบบบันทึกการให้การปรึกษาคลินิกนิรนาม\"");
    const QString kCommunityTab = QStringLiteral("\"COMUNITY SERVICE\"");

    class ClosingWindowTest : public StartupWindowTest {
    public: // for the tables of ways out and of typed work below
        using StartupTest::scheduler;
        using StartupWindowTest::modals;
        using StartupWindowTest::questions;
        using StartupWindowTest::window;

        QStringList extraFixtures() const override { return { "demo.sql", "demo_catalogue.sql" }; }

        void SetUp() override
        {
            StartupWindowTest::SetUp();
            writeSettings(serverValues());
        }

        // A row added on "SPECIAL PP" and not saved.
        void addPpRow()
        {
            child<DbLookupComboBox>(window.get(), "cxLookupComboBox1")->setKeyValue(QStringLiteral("0102"));
            child<DbLookupComboBox>(window.get(), "cxLookupComboBox2")->setKeyValue(2);
            child<DbDateTimeEdit>(window.get(), "cxDateEdit1")
                ->setValue(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
            child<DbLookupComboBox>(window.get(), "cxLookupComboBox3")
                ->setKeyValue(db().scalar("select pp_special_type_id from pp_special_type where "
                                          "binary pp_special_code='1B0040'"));
            click(window.get(), "cxButton5");
            ASSERT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        }
        bool ppRowKept() { return window->datasets().pp_special_cds.changeCount() > 0; }
        // A row added on "COMUNITY SERVICE", as its grid adds one, and not saved.
        void addCommunityRow()
        {
            child<DbLookupComboBox>(window.get(), "cxLookupComboBox4")->setKeyValue(QStringLiteral("0102"));
            platform::dataset::ClientDataset &rows = window->datasets().ovst_community_service_cds;
            rows.append();
            rows.setValue(QStringLiteral("ovst_community_service_type_id"), 2);
            rows.post();
        }
        int storedCommunityRows()
        {
            return db().scalar("select count(*) from ovst_community_service").toInt();
        }
        int storedPpRows()
        {
            return db().scalar("select count(*) from pp_special where pp_special_id > 40").toInt();
        }

        AnonymousClinicPage *clinicPage()
        {
            return child<AnonymousClinicPage>(window.get(), "AnonymousClinicPage");
        }
        // A radio ticked on the counselling tab and not saved.
        void tickClinicRadio()
        {
            child<QTabWidget>(window.get(), "cxPageControl1")
                ->setCurrentWidget(child<QWidget>(window.get(), "cxTabSheet3"));
            child<DbRadioGroup>(clinicPage(), "riskTestGroup")->findChildren<QRadioButton *>().at(2)->click();
            ASSERT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        }
        bool clinicRadioKept() { return window->visitTabs().anonymousClinic.hasUnsavedChanges(); }
        int storedClinicRows()
        {
            return db().scalar("select count(*) from yarv_opdscreen_clinic_anonymous").toInt();
        }
    };

    struct WayOut {
        const char *name;
        std::function<void(ClosingWindowTest &)> take;
    };

    const WayOut kWaysOut[] = {
        { "ปิด [Esc]", [](ClosingWindowTest &t) { click(t.window.get(), "cxButton3"); } },
        { "close box", [](ClosingWindowTest &t) { t.window->close(); } },
        { "bar item Close",
            [](ClosingWindowTest &t) { child<QAction>(t.window.get(), "dxBarLargeButton22")->trigger(); } },
        { "ลบข้อมูล", [](ClosingWindowTest &t) { click(t.clinicPage(), "cxButton1"); } },
        { "CloseTimer after a log-out without login",
            [](ClosingWindowTest &t) {
                // The log-out asks first: the login shows only when the answer lets it go on.
                if (t.questions.unsavedWork != UnsavedWork::Stay)
                    t.modals.then([](QWidget *login) { click(login, "CancelButton"); });
                child<QAction>(t.window.get(), "Logout1")->trigger();
                t.scheduler.advance(std::chrono::milliseconds(50));
            } },
    };

    struct TypedWork {
        const char *tab;
        const QString &caption;
        std::function<void(ClosingWindowTest &)> type;
        std::function<bool(ClosingWindowTest &)> kept;
        std::function<int(ClosingWindowTest &)> stored;
    };

    const TypedWork kTypedWork[] = {
        { "tab 1", kPpTab, [](ClosingWindowTest &t) { t.addPpRow(); },
            [](ClosingWindowTest &t) { return t.ppRowKept(); },
            [](ClosingWindowTest &t) { return t.storedPpRows(); } },
        { "tab 3", kClinicTab, [](ClosingWindowTest &t) { t.tickClinicRadio(); },
            [](ClosingWindowTest &t) { return t.clinicRadioKept(); },
            [](ClosingWindowTest &t) { return t.storedClinicRows(); } },
    };

    TEST_F(ClosingWindowTest, EveryWayOutAsksAndStayKeepsTheWorkAndDiscardEnds)
    {
        for (const WayOut &way : kWaysOut) {
            for (const TypedWork &work : kTypedWork) {
                SCOPED_TRACE(std::string(way.name) + ", " + work.tab);
                QFile::remove(files.optionsFile);
                questions.asked.clear();
                endRequests = 0;
                start();
                work.type(*this);

                questions.unsavedWork = UnsavedWork::Stay;
                way.take(*this);
                ASSERT_EQ(questions.asked.size(), 1);
                EXPECT_TRUE(questions.asked[0].contains(work.caption)) << questions.asked[0].toStdString();
                EXPECT_TRUE(window->isVisible());
                EXPECT_TRUE(work.kept(*this));
                EXPECT_EQ(endRequests, 0);
                EXPECT_FALSE(QFile::exists(files.optionsFile)); // the close handler did not run

                questions.unsavedWork = UnsavedWork::Discard;
                way.take(*this);
                EXPECT_EQ(questions.asked.size(), 2);
                EXPECT_FALSE(window->isVisible());
                EXPECT_TRUE(QFile::exists(files.optionsFile));
                EXPECT_EQ(work.stored(*this), 0);
                EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
                window.reset();
            }
        }
    }

    // Esc pressed on any control of the window is "ปิด [Esc]": it asks first, and "stay" keeps the
    // work. The tab's unsaved tick stands for the typed work; the control only has the focus.
    TEST_F(ClosingWindowTest, EscOnAnyControlAsksAsTheCloseButtonDoes)
    {
        const std::pair<const char *, std::function<QWidget *(ClosingWindowTest &)>> controls[] = {
            { "line edit",
                [](ClosingWindowTest &t) { return child<QWidget>(t.clinicPage(), "riskTestNoteBox"); } },
            { "date box",
                [](ClosingWindowTest &t) { return child<QWidget>(t.clinicPage(), "screenDateBox"); } },
            { "combo box", [](ClosingWindowTest &t) { return child<QWidget>(t.clinicPage(), "staffBox"); } },
            { "button", [](ClosingWindowTest &t) { return child<QWidget>(t.clinicPage(), "cxButton6"); } },
            { "note box",
                [](ClosingWindowTest &t) { return child<QWidget>(t.window.get(), "ScreenHPIMemo"); } },
            { "grid",
                [](ClosingWindowTest &t) {
                    return child<platform::datawidgets::DatasetGridView>(t.window.get(), "cxGrid1")
                        ->tableView();
                } },
        };
        start();
        tickClinicRadio();
        questions.unsavedWork = UnsavedWork::Stay;
        for (const auto &[kind, control] : controls) {
            SCOPED_TRACE(kind);
            questions.asked.clear();
            QWidget *focused = control(*this);
            focused->setFocus();
            QTest::keyClick(focused, Qt::Key_Escape);
            ASSERT_EQ(questions.asked.size(), 1);
            EXPECT_TRUE(questions.asked[0].contains(kClinicTab)) << questions.asked[0].toStdString();
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(clinicRadioKept());
        }

        questions.unsavedWork = UnsavedWork::Discard;
        QTest::keyClick(child<QWidget>(clinicPage(), "riskTestNoteBox"), Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(endRequests, 1);
        EXPECT_EQ(storedClinicRows(), 0);
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
    }

    // An open list and an editor in a grid take Esc to cancel, and the window stays unasked.
    TEST_F(ClosingWindowTest, EscCancelsAnOpenListOrGridEditorFirst)
    {
        start();
        addPpRow();
        auto *staff = child<QComboBox>(window.get(), "cxLookupComboBox2");
        staff->setFocus();
        staff->showPopup();
        ASSERT_TRUE(staff->view()->isVisible());
        QTest::keyClick(staff->view(), Qt::Key_Escape);
        EXPECT_FALSE(staff->view()->isVisible());

        QTableView *grid
            = child<platform::datawidgets::DatasetGridView>(window.get(), "cxGrid1")->tableView();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 2));
        grid->edit(grid->currentIndex());
        QPointer<QDateTimeEdit> editor = grid->viewport()->findChild<QDateTimeEdit *>();
        ASSERT_TRUE(editor && editor->isVisible());
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_TRUE(!editor || !editor->isVisible());

        EXPECT_TRUE(questions.asked.isEmpty());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(ppRowKept());
    }

    // Loading writes the visit's hn into its first code row, which lacks it: the program's own
    // fill. A visit only looked at closes without a question, and the fill holds back no save,
    // not even when another workstation deleted that row: Auto_close then ends the program.
    TEST_F(ClosingWindowTest, TheProgramsOwnFillOfTheFirstCodeRowIsNoUnsavedWork)
    {
        db().runScript("UPDATE pp_special SET hn = NULL WHERE pp_special_id = 1;"
                       "INSERT INTO serial (name, serial_no) VALUES ('pp_special_id', 40);");
        start();
        click(window.get(), "cxButton3");
        EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join('\n').toStdString();
        EXPECT_EQ(endRequests, 1);
        EXPECT_FALSE(window->isVisible());
        window.reset();

        endRequests = 0;
        writeTextFile(files.optionsFile, "[BEGIN]\r\nAuto_close=Y\r\n");
        start();
        db().runScript("DELETE FROM pp_special WHERE pp_special_id = 1;");
        addPpRow();
        click(window.get(), "cxButton16");
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(storedPpRows(), 1);
        EXPECT_EQ(endRequests, 1);
        EXPECT_FALSE(window->isVisible());
    }

    // Save names both tabs and stores both; a save the server refuses keeps the window and the
    // work, and the same answer once the clash is gone stores it and ends.
    TEST_F(ClosingWindowTest, SaveStoresEveryTabAndARefusedSaveStays)
    {
        db().runScript("INSERT INTO serial (name, serial_no) VALUES ('pp_special_id', 40);"
                       "INSERT INTO pp_special (pp_special_id, vn) VALUES (41, 'other-visit');");
        start();
        addPpRow();
        tickClinicRadio();
        questions.unsavedWork = UnsavedWork::Save;

        click(window.get(), "cxButton3");
        ASSERT_EQ(questions.asked.size(), 1);
        EXPECT_TRUE(questions.asked[0].contains(kPpTab + ", " + kClinicTab))
            << questions.asked[0].toStdString();
        ASSERT_EQ(guardErrors.size(), 1);
        EXPECT_TRUE(guardErrors[0].contains("1 of the changes to pp_special"))
            << guardErrors[0].toStdString();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(endRequests, 0);
        EXPECT_TRUE(ppRowKept());
        EXPECT_EQ(
            window->unsavedTabs(), QStringList { QStringLiteral("SPECIAL PP") }); // the clinic's was stored

        db().runScript("DELETE FROM pp_special WHERE vn='other-visit';");
        guardErrors.clear();
        click(window.get(), "cxButton3");
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(questions.asked.size(), 2);
        EXPECT_EQ(storedPpRows(), 1);
        EXPECT_EQ(storedClinicRows(), 1);
        EXPECT_EQ(endRequests, 1);
        EXPECT_FALSE(window->isVisible());
    }

    // The update's close: after a log-out and a login the visit step offers the newer build
    // while work is typed. Staying starts no installer; discarding starts it and ends.
    TEST_F(ClosingWindowTest, TheUpdateAsksBeforeItStartsTheInstaller)
    {
        const TestInstallers &installers = TestInstallers::get();
        QFile installer(installers.signedInstaller());
        ASSERT_TRUE(installer.open(QIODevice::ReadOnly));
        LocalWebServer server;
        server.answer("/setup.exe", { .body = installer.readAll() });
        ASSERT_TRUE(QFile::copy(installers.trusted(), files.trustedCertificates));
        db().runScript("INSERT INTO opduser (loginname, name, groupname, doctorcode, passweb) "
                       "VALUES ('malee', 'มาลี ดีงาม', 'แพทย์', '0102', md5('pw'));");

        // Tab 3 for staying: tab 1's rows are asked about once more by the record load that
        // follows the login.
        for (const auto &[answer, work] : { std::pair { UnsavedWork::Stay, &kTypedWork[1] },
                 std::pair { UnsavedWork::Discard, &kTypedWork[0] } }) {
            SCOPED_TRACE(work->tab);
            db().runScript("DELETE FROM sys_var WHERE sys_name='application_vintrak'; DELETE FROM patch;");
            opener.opened.clear();
            questions.asked.clear();
            start();
            db().runScript(
                QStringLiteral("UPDATE sys_var SET sys_value='3690617' WHERE sys_name='application_vintrak';"
                               "INSERT INTO patch (filename, url) VALUES ('%1', '%2');")
                    .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                        server.url("/setup.exe").toString()));
            questions.unsavedWork = answer;
            modals.then([](QWidget *login) {
                child<QLineEdit>(login, "UserNameEdit")->setText("malee");
                child<QLineEdit>(login, "PasswordEdit")->setText("pw");
                click(login, "OKButton");
            });
            child<QAction>(window.get(), "Logout1")->trigger(); // nothing typed: no question yet
            work->type(*this); // before the visit step of the new login
            scheduler.advance(std::chrono::seconds(5));

            ASSERT_EQ(questions.asked.size(), 2); // the download, then the unsaved work
            EXPECT_TRUE(questions.asked[1].contains(work->caption)) << questions.asked[1].toStdString();
            if (answer == UnsavedWork::Stay) {
                EXPECT_TRUE(opener.opened.isEmpty());
                EXPECT_TRUE(window->isVisible());
                EXPECT_TRUE(work->kept(*this));
            } else {
                EXPECT_EQ(opener.opened, QStringList { files.installerFile });
                EXPECT_FALSE(window->isVisible());
            }
            window.reset();
        }
    }

    // A log-out is followed by a new login, whose record load reads tabs 1 and 2 again: it
    // asks first. Staying keeps the rows and shows no login; saving stores them, then logs in.
    TEST_F(ClosingWindowTest, ALogOutAsksFirstAndSaveStoresTheRowsOfTabs1And2)
    {
        db().runScript("INSERT INTO opduser (loginname, name, groupname, doctorcode, passweb) "
                       "VALUES ('malee', 'มาลี ดีงาม', 'แพทย์', '0102', md5('pw'));"
                       "INSERT INTO serial (name, serial_no) VALUES ('pp_special_id', 40);");
        start();
        addPpRow();
        addCommunityRow();
        modals.then([](QWidget *login) {
            child<QLineEdit>(login, "UserNameEdit")->setText("malee");
            child<QLineEdit>(login, "PasswordEdit")->setText("pw");
            click(login, "OKButton");
        });

        questions.unsavedWork = UnsavedWork::Stay;
        child<QAction>(window.get(), "Logout1")->trigger();
        ASSERT_EQ(questions.asked.size(), 1);
        EXPECT_TRUE(questions.asked[0].contains(kPpTab + ", " + kCommunityTab))
            << questions.asked[0].toStdString();
        QTest::qWait(50); // time for a login dialog to show, were one opened
        EXPECT_EQ(modals.stepsRun(), 0);
        EXPECT_EQ(window->unsavedTabs(),
            QStringList({ QStringLiteral("SPECIAL PP"), QStringLiteral("COMUNITY SERVICE") }));

        questions.unsavedWork = UnsavedWork::Save;
        child<QAction>(window.get(), "Logout1")->trigger();
        EXPECT_EQ(questions.asked.size(), 2);
        EXPECT_EQ(modals.stepsRun(), 1);
        scheduler.advance(std::chrono::seconds(5)); // the new login's visit and record load
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(storedPpRows(), 1);
        EXPECT_EQ(storedCommunityRows(), 1);
        EXPECT_TRUE(window->unsavedTabs().isEmpty());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(endRequests, 0);
    }

    // Rows typed after a new login, before its record load reads the visit's rows again: the load
    // asks first. Staying keeps them; saving stores them, then the load shows them as stored.
    TEST_F(ClosingWindowTest, TheRecordLoadAfterANewLoginAsksBeforeReplacingTypedRows)
    {
        db().runScript("INSERT INTO opduser (loginname, name, groupname, doctorcode, passweb) "
                       "VALUES ('malee', 'มาลี ดีงาม', 'แพทย์', '0102', md5('pw'));"
                       "INSERT INTO serial (name, serial_no) VALUES ('pp_special_id', 40);");
        for (const auto &[answer, stored] :
            { std::pair { UnsavedWork::Stay, 0 }, std::pair { UnsavedWork::Save, 1 } }) {
            SCOPED_TRACE(int(answer));
            db().runScript("DELETE FROM pp_special WHERE pp_special_id > 40;");
            questions.asked.clear();
            start();
            const int shownBefore = window->datasets().pp_special_cds.recordCount();
            modals.then([](QWidget *login) {
                child<QLineEdit>(login, "UserNameEdit")->setText("malee");
                child<QLineEdit>(login, "PasswordEdit")->setText("pw");
                click(login, "OKButton");
            });
            child<QAction>(window.get(), "Logout1")->trigger(); // nothing typed: no question yet
            addPpRow(); // before the new login's record load
            questions.unsavedWork = answer;
            scheduler.advance(std::chrono::seconds(5));
            ASSERT_EQ(questions.asked.size(), 1);
            EXPECT_TRUE(questions.asked[0].contains(kPpTab)) << questions.asked[0].toStdString();
            EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
            EXPECT_EQ(storedPpRows(), stored);
            EXPECT_EQ(window->datasets().pp_special_cds.recordCount(), shownBefore + 1);
            EXPECT_EQ(window->unsavedTabs().isEmpty(), answer == UnsavedWork::Save);
            window.reset();
        }
    }

    // "Save" on the way out is the counselling tab's own "บันทึก": its consent form prints when
    // asked for. A print that fails is shown and the record stays stored; the program ends.
    TEST_F(ClosingWindowTest, TheWayOutSavePrintsTheConsentFormAndAFailedPrintLeavesTheRecordStored)
    {
        for (const bool templateStored : { true, false }) {
            SCOPED_TRACE(templateStored ? "printed" : "no template");
            db().runScript("DELETE FROM reporttemplate; DELETE FROM yarv_opdscreen_clinic_anonymous;");
            if (templateStored)
                db().runScript(
                    "INSERT INTO reporttemplate (name, template, sqltext, script, sqlparam) VALUES "
                    "('FORM-clinic_anonymous', concat('object ppReport1: TppReport', char(10), 'end', "
                    "char(10)), 'select 1 as a', '', '');");
            guardErrors.clear();
            messages.messages.clear();
            endRequests = 0;
            start();
            tickClinicRadio();
            child<QCheckBox>(clinicPage(), "check_print")->setChecked(true);
            child<QComboBox>(clinicPage(), "printerComboBox")->setEditText("QUEUE");
            questions.unsavedWork = UnsavedWork::Save;

            click(window.get(), "cxButton3");
            EXPECT_EQ(storedClinicRows(), 1);
            EXPECT_EQ(endRequests, 1);
            EXPECT_FALSE(window->isVisible());
            if (templateStored) {
                EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
                EXPECT_EQ(window->reports().runner().userParameter(0), QStringLiteral("670301083000"));
            } else {
                ASSERT_EQ(messages.messages.size(), 1);
                EXPECT_TRUE(messages.messages[0].startsWith("Report FORM-clinic_anonymous Not found"))
                    << messages.messages[0].toStdString();
            }
            window.reset();
        }
    }

    // The program's question box: the question as the guard words it, in Thai, with Thai
    // buttons; Esc stays.
    TEST(UnsavedWorkQuestionTest, TheBoxAsksInThaiWithThaiButtons)
    {
        const QString question = unsavedWorkQuestion({ QStringLiteral("แบบบันทึกการให้การปรึกษาคลินิกนิรนาม") });
        EXPECT_TRUE(
            question.startsWith(QStringLiteral("ข้อมูลใน \"แบบบันทึกการให้การปรึกษาคลินิกนิรนาม\" ยังไม่ได้บันทึก")))
            << question.toStdString();
        struct Answer {
            const char *button; // none: Esc
            UserQuestions::UnsavedWork answer;
        };
        const Answer answers[] = { { "บันทึก", UserQuestions::UnsavedWork::Save },
            { "ไม่บันทึก", UserQuestions::UnsavedWork::Discard },
            { "กลับไปแก้ไข", UserQuestions::UnsavedWork::Stay },
            { nullptr, UserQuestions::UnsavedWork::Stay } };
        for (const Answer &answer : answers) {
            SCOPED_TRACE(answer.button ? answer.button : "Esc");
            QStringList buttons;
            QString shown;
            QTimer::singleShot(0, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                ASSERT_TRUE(box);
                shown = box->text();
                for (QAbstractButton *button : box->buttons())
                    buttons << button->text();
                if (!answer.button) {
                    QTest::keyClick(box, Qt::Key_Escape);
                    return;
                }
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text() == QString::fromUtf8(answer.button))
                        button->click();
                }
            });
            MessageBoxes boxes;
            EXPECT_EQ(boxes.askAboutUnsavedWork(question), answer.answer);
            EXPECT_EQ(shown, question);
            buttons.sort();
            QStringList expected { QStringLiteral("บันทึก"), QStringLiteral("ไม่บันทึก"),
                QStringLiteral("กลับไปแก้ไข") };
            expected.sort();
            EXPECT_EQ(buttons, expected);
        }
    }

} // namespace
} // namespace vintrak::test
