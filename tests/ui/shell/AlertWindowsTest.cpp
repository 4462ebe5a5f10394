// The alert windows that the option boxes open at start-up, and the nursing tally's box.
#include "StartupWindowFixture.h"
#include "clinical/colorchart/Fcolorchart.h"
#include "clinical/colorchart/Fcolorchart_2.h"
#include "clinical/nursingtally/ipt_oper_order_edit_f.h"
#include "vintrak_test/ImageServerFixture.h"

namespace vintrak::test {
namespace {

    TEST_F(StartupWindowTest, TickedAlertWindowsOpenOneAfterTheOtherForTheCurrentVisit)
    {
        // Server settings are written before start(), which reads them.
        writeSettings(serverValues());
        // The rows name the image server; the tally opens on it whichever start-up step comes first.
        ASSERT_TRUE(kImageServerSocket);
        // These rows point the data module at the image server, so the tally's box can open.
        db().runScript(QStringLiteral("REPLACE INTO sys_var (sys_name, sys_value) VALUES "
                                      "('SEPARATE_IMAGE_SERVER', 'Y'), ('SEPARATE_IMAGE_DATABASE', '%1');")
                           .arg(imageServerSetting(db().server(), db().name())));
        // Ticks all three boxes. The handlers below expect their windows in this order.
        writeTextFile(
            files.optionsFile, "[BEGIN]\r\nCVD_Risk_show=Y\r\nCVD_Risk_show2=Y\r\nipt_oper_show=Y\r\n");
        QStringList opened;
        // Each then() queues one handler for the next modal in turn. The casts make a different
        // opening order fail.
        modals.then([&opened](QWidget *modal) {
            auto *chart = qobject_cast<TFcolorchart *>(modal);
            ASSERT_TRUE(chart);
            opened << "TFcolorchart " + chart->fvn + ' ' + chart->fhn;
            click(modal, "closeButton");
        });
        modals.then([&opened](QWidget *modal) {
            auto *chart = qobject_cast<TFcolorchart_2 *>(modal);
            ASSERT_TRUE(chart);
            opened << "TFcolorchart_2 " + chart->fvn + ' ' + chart->fhn;
            click(modal, "closeButton");
        });
        modals.then([&opened](QWidget *modal) {
            ASSERT_TRUE(qobject_cast<Tipt_oper_order_edit_f *>(modal));
            opened << "Tipt_oper_order_edit_f";
            click(modal, "cancelButton");
        });
        start();

        // Both charts must have received the session's vn, 670301083000 (as the next test checks),
        // and the hn 0000123.
        EXPECT_EQ(opened,
            QStringList({ "TFcolorchart 670301083000 0000123", "TFcolorchart_2 670301083000 0000123",
                "Tipt_oper_order_edit_f" }));
        // Cancelling the tally leaves its box ticked.
        EXPECT_TRUE(child<QCheckBox>(window.get(), "ipt_oper_show")->isChecked());
    }

    // Without an image server the start-up opens no tally and says why; the visit goes on.
    TEST_F(StartupWindowTest, TheTallyTickedForStartUpWithoutAnImageServerSaysWhyAndOpensNothing)
    {
        writeSettings(serverValues());
        writeTextFile(files.optionsFile, "[BEGIN]\r\nipt_oper_show=Y\r\n");
        start();
        // Without the sys_var rows, no image server connection opens and no modal step runs.
        EXPECT_FALSE(dm->isOpen(Connection::ImageServer));
        EXPECT_EQ(modals.stepsRun(), 0);
        EXPECT_TRUE(messages.messages.contains(kNoImageServer)) << messages.messages.join('\n').toStdString();
        // In the nurse's language, naming the rows to set as they are, and what still works.
        for (const char *part : { "เซิร์ฟเวอร์รูปภาพ", "SEPARATE_IMAGE_SERVER", "SEPARATE_IMAGE_DATABASE",
                 "ส่วนอื่นของโปรแกรมยังบันทึกได้ตามปกติ" })
            EXPECT_TRUE(kNoImageServer.contains(QString::fromUtf8(part))) << part;
        // The visit was still loaded after the message.
        EXPECT_EQ(dm->session().vn, "670301083000");
    }

    TEST_F(StartupWindowTest, AWindowClosedDuringAnAlertWindowOpensNoFurtherOne)
    {
        writeSettings(serverValues());
        writeTextFile(
            files.optionsFile, "[BEGIN]\r\nCVD_Risk_show=Y\r\nCVD_Risk_show2=Y\r\nipt_oper_show=Y\r\n");
        QStringList opened;
        // The first modal closes the main window, then itself. The start-up must stop there.
        modals.then([this, &opened](QWidget *modal) {
            opened << modal->metaObject()->className();
            window->close(); // as the end of the session closes it
            modal->close();
        });
        // These two handlers stay unrun unless a further alert window opens.
        for (int later = 0; later < 2; ++later)
            modals.then([&opened](QWidget *modal) {
                opened << modal->metaObject()->className();
                modal->close();
            });
        start();

        // className() carries the namespace prefix.
        EXPECT_EQ(opened, QStringList({ "vintrak::TFcolorchart" }));
        EXPECT_FALSE(window->isVisible());
    }

    TEST_F(StartupWindowTest, TheTallysBoxOpensItOnlyWhenTickedOverAConnectedImageServer)
    {
        writeSettings(serverValues());
        start();
        ASSERT_FALSE(dm->isOpen(Connection::ImageServer));
        modals.then([](QWidget *modal) {
            EXPECT_TRUE(qobject_cast<Tipt_oper_order_edit_f *>(modal));
            click(modal, "cancelButton");
        });
        auto *box = child<QCheckBox>(window.get(), "ipt_oper_show");

        // A tick with no image server shows the message exactly once and opens nothing.
        box->click(); // ticked, but no image server
        EXPECT_EQ(modals.stepsRun(), 0);
        EXPECT_EQ(messages.messages.count(kNoImageServer), 1);
        dm->setUpImageServer(serverValues());
        // With the server now set up, unticking opens nothing. Only the next tick opens the tally,
        // running the one queued step.
        box->click(); // unticked
        EXPECT_EQ(modals.stepsRun(), 0);
        box->click();
        EXPECT_EQ(modals.stepsRun(), 1);
        EXPECT_TRUE(box->isChecked());
    }

} // namespace
} // namespace vintrak::test
