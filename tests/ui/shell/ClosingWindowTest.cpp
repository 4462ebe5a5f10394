// Every way out of the main window while a record tab holds typed work: it asks first,
// naming the tabs; "stay" keeps the window and the work, "discard" ends, "save" stores it and
// ends unless the server refuses.
#include "StartupWindowFixture.h"
#include "clinical/recordtabs/AnonymousClinicPage.h"
#include "vintrak_test/LocalWebServer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRadioButton>

namespace vintrak::test {
namespace {

    using platform::datawidgets::DbDateTimeEdit;
    using platform::datawidgets::DbLookupComboBox;
    using platform::datawidgets::DbRadioGroup;
    using UnsavedWork = UserQuestions::UnsavedWork;

    const QString kPpTab = QStringLiteral("\"SPECIAL PP\"");
    const QString kClinicTab = QStringLiteral("\"แบบบันทึกการให้การปรึกษาคลินิกนิรนาม\"");

    class ClosingWindowTest : public StartupWindowTest {
    public: // for the tables of ways out and of typed work below
        using StartupTest::scheduler;
        using StartupWindowTest::modals;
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

    // Esc binds no key: it closes nothing, asks nothing and keeps what was typed.
    TEST_F(ClosingWindowTest, EscClosesNothing)
    {
        start();
        addPpRow();
        tickClinicRadio();
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTest::keyClick(child<QWidget>(clinicPage(), "cxButton6"), Qt::Key_Escape);
        EXPECT_TRUE(questions.asked.isEmpty());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(ppRowKept());
        EXPECT_TRUE(clinicRadioKept());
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

        // Tab 3 for staying: the record load that follows a login reloads tab 1's rows.
        for (const auto &[answer, work] : { std::pair { UnsavedWork::Stay, &kTypedWork[1] },
                 std::pair { UnsavedWork::Discard, &kTypedWork[0] } }) {
            SCOPED_TRACE(work->tab);
            db().runScript("DELETE FROM sys_var WHERE sys_name='application_vintrak'; DELETE FROM patch;");
            opener.opened.clear();
            questions.asked.clear();
            start();
            work->type(*this);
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
            child<QAction>(window.get(), "Logout1")->trigger();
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

} // namespace
} // namespace vintrak::test
