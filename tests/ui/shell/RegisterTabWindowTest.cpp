// The main window's register tab on the demo hospital: its two buttons follow the current
// visit's admission at every showing, and each opener names the register the patient is
// missing from.
#include "StartupWindowFixture.h"
#include "clinical/registers/NewbornRecord.h"
#include "clinical/registers/PostpartumCare.h"

namespace vintrak::test {
namespace {

    class RegisterTabWindowTest : public StartupWindowTest {
    protected:
        QStringList extraFixtures() const override { return { "demo.sql" }; }

        void SetUp() override
        {
            StartupWindowTest::SetUp();
            setSwitch(QStringLiteral("qiv_vaccine"), QStringLiteral("Y"));
            writeSettings(serverValues());
        }

        void showTab(const char *tab)
        {
            child<QTabWidget>(window.get(), "cxPageControl1")
                ->setCurrentWidget(child<QWidget>(window.get(), tab));
        }
        // Returns the vaccine button's state and checks that the care button agrees, so every call
        // tests that both buttons move together.
        bool buttonsEnabled()
        {
            const bool vaccine = child<QPushButton>(window.get(), "wbcVaccineButton")->isEnabled();
            EXPECT_EQ(child<QPushButton>(window.get(), "ancCareButton")->isEnabled(), vaccine);
            return vaccine;
        }
    };

    TEST_F(RegisterTabWindowTest, ButtonsFollowTheAdmissionAtEveryShowing)
    {
        start();
        ASSERT_TRUE(tabVisible("cxTabSheet6"));
        showTab("cxTabSheet6");
        // Before any admission exists, both buttons are disabled.
        EXPECT_FALSE(buttonsEnabled());

        // Adds an admission for the demo visit while the window is already showing.
        db().runScript("INSERT INTO ipt (an, vn, hn, regdate) VALUES ('670000009', '670301083000', "
                       "'0000123', CURDATE());");
        // Leaving the tab and showing it again rereads the admission: the buttons are enabled and
        // the session picks up its AN.
        showTab("cxTabSheet2");
        showTab("cxTabSheet6");
        EXPECT_TRUE(buttonsEnabled());
        EXPECT_EQ(dm->session().an, "670000009");
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
    }

    TEST_F(RegisterTabWindowTest, OpenersNameTheMissingRegister)
    {
        // The admission exists before start, so the buttons are enabled when the tab is shown.
        db().runScript("INSERT INTO ipt (an, vn, hn, regdate) VALUES ('670000009', '670301083000', "
                       "'0000123', CURDATE());");
        start();
        showTab("cxTabSheet6");
        guardErrors.clear();
        // With no person row, both openers report the person register.
        click(window.get(), "ancCareButton");
        click(window.get(), "wbcVaccineButton");
        // A person row for the patient moves each opener on to its own register: pregnancy for
        // care, child for vaccine.
        db().runScript("INSERT INTO person (person_id, patient_hn) VALUES (1, '0000123');");
        click(window.get(), "ancCareButton");
        click(window.get(), "wbcVaccineButton");
        EXPECT_EQ(guardErrors,
            QStringList({ kNotInPersonRegister, kNotInPersonRegister, kNotInPregnancyRegister,
                kNotInChildRegister }));
        // None of the four clicks opened a window.
        EXPECT_EQ(modals.stepsRun(), 0);
    }

} // namespace
} // namespace vintrak::test
