// The main window's psychiatric assessment tab: each button needs a current visit, and opens
// its record window on the visit and patient of the session.
#include "StartupWindowFixture.h"
#include "clinical/psychiatric/cgi_s_f.h"
#include "clinical/psychiatric/psy_assessment_strain_list_f.h"
#include "clinical/psychiatric/smi_v_f.h"

namespace vintrak::test {
namespace {

    // Adds the demo hospital's rows from demo.sql to the data the base fixture loads, so a visit
    // and patient exist for the session.
    class PsychTabWindowTest : public StartupWindowTest {
    protected:
        QStringList extraFixtures() const override { return { "demo.sql" }; }
    };

    TEST_F(PsychTabWindowTest, WithoutACurrentVisitEveryButtonSaysSoAndOpensNothing)
    {
        window = newWindow(*dm);
        // The window is built first and the visit number is cleared afterwards, so every button
        // below meets an empty visit.
        session.vn.clear();
        for (const char *button : { "psychCgiButton", "psychSmiButton", "psychStrainButton" }) {
            // SCOPED_TRACE tags any failure inside the loop with the name of the button that was
            // clicked.
            SCOPED_TRACE(button);
            click(window.get(), button);
        }
        // No queued modal step ran, so none of the three clicks opened a record window.
        EXPECT_EQ(modals.stepsRun(), 0);
        // One identical message per click: three clicks give three copies of the same text.
        EXPECT_EQ(messages.messages, QStringList(3, QStringLiteral("ไม่พบ visit number  !")));
    }

    TEST_F(PsychTabWindowTest, ButtonsOpenTheirWindowsOnTheCurrentVisit)
    {
        writeSettings(serverValues());
        start();
        // start() with the server settings must leave a visit current; otherwise the visit
        // compared at the end would be empty.
        ASSERT_FALSE(session.vn.isEmpty());
        QStringList opened;
        // Records the kind of window and the visit and patient it was opened on, then rejects the
        // dialog so the click returns and the next step can be queued.
        const auto note = [&](QWidget *modal) {
            if (auto *cgi = qobject_cast<Tcgi_s_f *>(modal))
                opened << "cgi " + cgi->fvn + " " + cgi->fhn;
            else if (auto *smi = qobject_cast<Tsmi_v_f *>(modal))
                opened << "smi " + smi->fvn + " " + smi->fhn;
            else if (auto *list = qobject_cast<Tpsy_assessment_strain_list_f *>(modal))
                opened << "st5 " + list->fvn + " " + list->fhn;
            static_cast<QDialog *>(modal)->reject();
        };
        // One step is queued before each click and each click consumes it, so the order of
        // `opened` is the order of the clicks.
        modals.then(note);
        click(window.get(), "psychCgiButton");
        modals.then(note);
        click(window.get(), "psychSmiButton");
        modals.then(note);
        click(window.get(), "psychStrainButton");
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        const QString visit = session.vn + " " + session.hn;
        EXPECT_EQ(opened, QStringList({ "cgi " + visit, "smi " + visit, "st5 " + visit }));
    }

} // namespace
} // namespace vintrak::test
