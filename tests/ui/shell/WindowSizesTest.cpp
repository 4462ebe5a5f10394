// The windows on an ordinary ward screen of 1366 by 768 pixels (the suite's offscreen screen):
// each opens no larger than its design size, and the main window, with all nine record tabs
// shown, keeps its bottom panel and status bar on the screen.
#include "StartupWindowFixture.h"
#include "clinical/psychiatric/psy_assessment_strain_f.h"
#include "clinical/psychiatric/psy_assessment_strain_list_f.h"
#include "lookup/PatientSearchForm.h"
#include "lookup/VNSelectForm.h"
#include "reports/PrintStatusForm.h"
#include "reports/TVeskDebt_OPD_F.h"
#include "reports/TWaitStatusForm.h"
#include "scripting/DebugForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>

namespace vintrak::test {
namespace {

    constexpr QSize kWardScreen(1366, 768);

    class WindowSizesTest : public StartupWindowTest {
    protected:
        void SetUp() override
        {
            ASSERT_EQ(QGuiApplication::primaryScreen()->size(), kWardScreen) << "the suite's screen";
            StartupWindowTest::SetUp();
            writeSettings(serverValues());
        }

        // Where `control` lies in the window, and that the window shows it whole.
        void expectWhollyInside(const QWidget *control)
        {
            ASSERT_TRUE(control->isVisible()) << control->objectName().toStdString();
            const QRect at(control->mapTo(window.get(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(window->rect().contains(at))
                << control->objectName().toStdString() << " lies at " << at.y() << ".." << at.bottom();
        }
    };

    TEST_F(WindowSizesTest, TheMainWindowWithNineTabsFitsTheScreen)
    {
        db().runScript("UPDATE sys_var SET sys_value='Y' WHERE sys_name LIKE 'qiv\\_%';");
        start();
        auto *pages = child<QTabWidget>(window.get(), "cxPageControl1");
        for (int tab = 0; tab < pages->count(); ++tab)
            ASSERT_TRUE(pages->isTabVisible(tab)) << pages->tabText(tab).toStdString();

        EXPECT_EQ(window->size(), QSize(972, 655));
        const QSize least = window->minimumSizeHint();
        EXPECT_LE(least.height(), 655);
        EXPECT_LE(least.width(), 972);
        EXPECT_TRUE(QRect(QPoint(0, 0), kWardScreen).contains(window->frameGeometry()))
            << window->frameGeometry().width() << "x" << window->frameGeometry().height();

        for (const char *control : { "cxButton16", "cxButton3", "Auto_close", "CVD_Risk_show",
                 "CVD_Risk_show2", "ipt_oper_show", "StatusBar1" })
            expectWhollyInside(child<QWidget>(window.get(), control));
        // The progress bar shows only while a download runs.
        EXPECT_FALSE(child<QWidget>(window.get(), "ProgressBar1")->isVisible());
        // Nine captions side by side are longer than the window: the bar scrolls or elides.
        EXPECT_LE(pages->tabBar()->height(), pages->height());
    }

    struct DesignSize {
        const char *window;
        QSize size;
        std::function<std::unique_ptr<QWidget>(WindowSizesTest &)> make;
    };

    TEST_F(WindowSizesTest, NoWindowOpensLargerThanItsDesign)
    {
        start(); // connected, with the visit read
        const LookupServices lookup { *dm, scheduler, layouts };
        const DesignSize designs[] = {
            { "TPatientSearchForm", { 485, 320 },
                [&](WindowSizesTest &) { return std::make_unique<TPatientSearchForm>(lookup); } },
            { "TVNSelectForm", { 740, 443 },
                [&](WindowSizesTest &) { return std::make_unique<TVNSelectForm>(*dm); } },
            { "Tpsy_assessment_strain_f", { 847, 575 },
                [&](WindowSizesTest &) {
                    return std::make_unique<Tpsy_assessment_strain_f>(*dm, questions);
                } },
            { "Tpsy_assessment_strain_list_f", { 955, 627 },
                [&](WindowSizesTest &) {
                    return std::make_unique<Tpsy_assessment_strain_list_f>(
                        StrainListServices { *dm, questions, scheduler, opener, workFolder.path() });
                } },
            { "TDebugForm", { 565, 322 }, [](WindowSizesTest &) { return std::make_unique<TDebugForm>(); } },
            { "Tsys_app_f", { 469, 443 },
                [&](WindowSizesTest &) {
                    return std::make_unique<Tsys_app_f>(
                        *dm, questions, programFolder.path(), Tsys_app_f::Tools {});
                } },
            { "TPrintStatusForm", { 443, 241 },
                [](WindowSizesTest &) { return std::make_unique<TPrintStatusForm>(); } },
            { "TVeskDebt_OPD_F", { 1049, 664 },
                [&](WindowSizesTest &) {
                    return std::make_unique<TVeskDebt_OPD_F>(*dm, opener, workFolder.path() + u'/');
                } },
            { "TWaitStatusForm", { 197, 77 },
                [](WindowSizesTest &) { return std::make_unique<TWaitStatusForm>(); } },
        };
        for (const DesignSize &design : designs) {
            SCOPED_TRACE(design.window);
            const std::unique_ptr<QWidget> made = design.make(*this);
            made->show();
            QCoreApplication::processEvents();
            EXPECT_LE(made->width(), design.size.width());
            EXPECT_LE(made->height(), design.size.height());
            EXPECT_LE(made->minimumSizeHint().height(), design.size.height());
            EXPECT_LE(made->minimumSizeHint().width(), design.size.width());
        }
    }

} // namespace
} // namespace vintrak::test
