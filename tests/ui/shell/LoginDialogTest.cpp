// The login dialog on the demo hospital: what a press of OK finds, where the focus goes, and
// which closings end the program.
#include "data/AuditLog.h"
#include "shell/TloginF.h"
#include "shell/ZenvirLogin.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/WidgetTest.h"

#include <QLineEdit>
#include <QPushButton>

namespace vintrak::test {
namespace {

    // Fixture with the demo data plus three users whose stored digests test matching, a department
    // and a Zenvir online row for malee; the dialog is built with callbacks that only count or
    // record, so each test reads what a press caused.
    class LoginDialogTest : public DataModuleTest {
    protected:
        QStringList extraFixtures() const override { return { "demo.sql" }; }

        void SetUp() override
        {
            DataModuleTest::SetUp();
            // In SQL the doubled quotes store the login o'brien and the password a"b'c; upper's
            // digest is stored in capitals, and malee has online row 77 on another server.
            db().runScript("INSERT INTO opduser (loginname, name, groupname, doctorcode, passweb) VALUES "
                           "('malee', 'มาลี ดีงาม', 'แพทย์', '0102', md5('รหัส ผ่าน')),"
                           "('upper', 'Upper Case', 'พยาบาล', '0103', upper(md5('pw'))),"
                           "('o''brien', 'O Brien', 'พยาบาล', '0104', md5('a\"b''c'));"
                           "INSERT INTO zqvdepartment (department, depcode) VALUES ('ward 1', '001');"
                           "INSERT INTO onlineuser (onlineid, zqvloginname, servername, department) "
                           "VALUES (77, 'malee', 'other-pc', 'ward 1');");
            // The user that the start-up found before the log-out.
            session.loginName = "somsri";
            // The session holds an earlier user; refused logins must leave it as it is.
            session.onlineId = "5";
            dialog = std::make_unique<TloginF>(
                TloginF::Services { dm(), [this](const QString &name) { shownNames << name; },
                    [this] {
                        ++connectionDialogs;
                        return connectionDialogConfirms;
                    },
                    [this] { ++visitSteps; }, [this] { ++ends; } });
            // Shown at once, so the visibility and focus checks work.
            dialog->show();
        }
        void TearDown() override
        {
            // The dialog is released before the base teardown because it was built on dm().
            dialog.reset();
            DataModuleTest::TearDown();
        }

        void pressOk(const QString &user, const QString &password)
        {
            child<QLineEdit>(dialog.get(), "UserNameEdit")->setText(user);
            child<QLineEdit>(dialog.get(), "PasswordEdit")->setText(password);
            child<QPushButton>(dialog.get(), "OKButton")->click();
        }
        QString focused() const
        {
            // An empty name when nothing in the dialog has the focus.
            return dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        }

        std::unique_ptr<TloginF> dialog;
        QStringList shownNames;
        QStringList guardErrors;
        // Declared after guardErrors, so the list exists before the recorder that refers to it is
        // built.
        ErrorRecorder recorder { guardErrors };
        int connectionDialogs = 0;
        // False until a test sets it, so the connection dialog is declined.
        bool connectionDialogConfirms = false;
        int visitSteps = 0;
        int ends = 0;
    };

    TEST_F(LoginDialogTest, ARefusedLoginOnlyMovesTheFocusAndReloadsThePreviousUser)
    {
        struct Case {
            const char *name;
            QString user;
            QString password;
            const char *focus;
        };
        const Case cases[] = {
            { "unknown user", "nobody", "x", "UserNameEdit" },
            { "wrong password", "malee", "รหัส", "UserNameEdit" }, // no row has both
            { "stored digest in upper case", "upper", "pw", "PasswordEdit" },
            { "quotes in the name", "x' or '1'='1", "x' or '1'='1", "UserNameEdit" },
            { "quotes in the password", "somsri", "' or ''='", "UserNameEdit" },
            { "empty", "", "", "UserNameEdit" },
        };
        for (const Case &c : cases) {
            // The doctor code is made stale before each case; "0101" afterwards shows the earlier
            // user's session was loaded from the database again.
            session.doctorCode = "stale";
            // The focus is moved away first, so the expected focus shows where the refusal put it.
            child<QPushButton>(dialog.get(), "CancelButton")->setFocus(); // away from both boxes
            pressOk(c.user, c.password);
            EXPECT_TRUE(dialog->isVisible()) << c.name;
            EXPECT_EQ(focused(), c.focus) << c.name;
            EXPECT_EQ(session.loginName, "somsri") << c.name;
            EXPECT_EQ(session.doctorCode, "0101") << c.name; // the session was loaded again
        }
        EXPECT_TRUE(shownNames.isEmpty());
        EXPECT_EQ(session.onlineId, "5");
        EXPECT_EQ(ends, 0);
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
    }

    TEST_F(LoginDialogTest, ALoginReplacesTheUserAndClosesConfirmed)
    {
        // The password contains a space, which must be part of the digest.
        pressOk("malee", "รหัส ผ่าน");
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(shownNames, QStringList({ "มาลี ดีงาม" }));
        EXPECT_EQ(session.loginName, "malee");
        EXPECT_EQ(session.fullName, "มาลี ดีงาม");
        EXPECT_EQ(session.doctorCode, "0102");
        EXPECT_EQ(session.groupName, "แพทย์");
        EXPECT_EQ(session.hospitalCode, "10999");
        // 77 comes from the online row inserted for malee, not from the session the dialog had
        // before.
        EXPECT_EQ(session.onlineId, "77");
        EXPECT_EQ(ends, 0);
        // The main window keeps the dialog until the program ends, without the password.
        EXPECT_TRUE(child<QLineEdit>(dialog.get(), "PasswordEdit")->text().isEmpty());
        EXPECT_EQ(child<QLineEdit>(dialog.get(), "UserNameEdit")->text(), "malee");
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
    }

    // The database finds the row without regard to letter case or trailing blanks; the records
    // and the audit log then name the user as Zenvir spells it.
    TEST_F(LoginDialogTest, TheLoginIsTheRowsOwnSpellingAndQuotesArePlainData)
    {
        // Each spelling is tried from the same starting session, and the dialog is shown again
        // after each accepted login.
        for (const QString typed : { "MALEE", "malee ", "Malee  " }) {
            session.loginName = "somsri";
            session.onlineId = "5";
            pressOk(typed, "รหัส ผ่าน");
            EXPECT_EQ(dialog->result(), QDialog::Accepted) << typed.toStdString();
            EXPECT_EQ(session.loginName, "malee") << typed.toStdString();
            EXPECT_EQ(session.onlineId, "77") << typed.toStdString();
            EXPECT_EQ(session.doctorCode, "0102") << typed.toStdString();
            dialog->show();
        }
        // The audit entry is written after the last login and names the user as the stored row
        // spells it.
        AddAuditLog(dm(), "opduser", "EDIT", "login", "", "");
        EXPECT_EQ(db().scalar("SELECT loginname FROM zqvlog").toString(), "malee");

        session.loginName = "somsri";
        // logIn is called directly with quotes in both name and password, which must be treated as
        // data.
        const LoginAttempt quoted = logIn(dm(), "o'brien", "a\"b'c");
        EXPECT_EQ(quoted.result, LoginResult::LoggedIn);
        EXPECT_EQ(quoted.fullName, "O Brien");
        EXPECT_EQ(session.onlineId, "77"); // Zenvir has no session for this login: kept
    }

    TEST_F(LoginDialogTest, CancelEndsTheProgramEvenAfterAKnownUser)
    {
        child<QPushButton>(dialog.get(), "CancelButton")->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(session.loginName, "somsri");
    }

    TEST_F(LoginDialogTest, ClosingWithoutALoginNameEndsTheProgram)
    {
        // Known login name: closing hides the dialog but does not end the program.
        dialog->close(); // a login name is known: closing alone ends nothing
        EXPECT_EQ(ends, 0);

        session.loginName.clear();
        dialog->show();
        // Escape closes the dialog; with no login name it now ends the program once.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(ends, 1);
    }

    TEST_F(LoginDialogTest, TheConnectionButtonRerunsTheVisitStepOnlyWhenConfirmed)
    {
        child<QPushButton>(dialog.get(), "cxButton1")->click();
        EXPECT_EQ(connectionDialogs, 1);
        EXPECT_EQ(visitSteps, 0);
        connectionDialogConfirms = true;
        // Only the confirmed second press runs the visit step, and the dialog stays open either
        // way.
        child<QPushButton>(dialog.get(), "cxButton1")->click();
        EXPECT_EQ(visitSteps, 1);
        EXPECT_TRUE(dialog->isVisible());
    }

    TEST_F(LoginDialogTest, TheDigestIsLowerCaseHexOfTheUtf8Text)
    {
        EXPECT_EQ(passwebDigest("demo-only"),
            db().scalar("SELECT passweb FROM opduser WHERE loginname='somsri'").toString());
        EXPECT_EQ(passwebDigest(QStringLiteral("รหัส ผ่าน")),
            db().scalar("SELECT passweb FROM opduser WHERE loginname='malee'").toString());
        // The known MD5 digest of empty input, written in lower-case hex.
        EXPECT_EQ(passwebDigest(""), "d47674ac2c7e54972b55dccb0338e717");
    }

} // namespace
} // namespace vintrak::test
