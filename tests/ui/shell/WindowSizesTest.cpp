// The windows on an ordinary ward screen of 1366 by 768 pixels (the suite's offscreen screen):
// each opens no larger than its design size, every window fits the screen's work area with
// each of its buttons and edits on it, and the main window, with all nine record tabs shown,
// keeps its bottom panel and status bar on the screen.
#include "StartupWindowFixture.h"
#include "clinical/checklists/ChecklistWindow.h"
#include "clinical/checklists/icd10_for_Special_pp_f.h"
#include "clinical/colorchart/Fcolorchart.h"
#include "clinical/colorchart/Fcolorchart_2.h"
#include "clinical/examtemplates/pe_code_detail_f.h"
#include "clinical/examtemplates/pe_code_edit_f.h"
#include "clinical/nursingtally/ipt_oper_order_edit_f.h"
#include "clinical/nursingtally/ipt_oper_setting_f.h"
#include "clinical/psychiatric/cgi_s_f.h"
#include "clinical/psychiatric/psy_assessment_strain_f.h"
#include "clinical/psychiatric/psy_assessment_strain_list_f.h"
#include "clinical/psychiatric/smi_v_f.h"
#include "clinical/rabies/RabiesReport.h"
#include "clinical/rabies/rabies_36_f.h"
#include "clinical/registers/person_anc_service_f.h"
#include "clinical/registers/person_wbc_service_f.h"
#include "lookup/FindAllItemDialog.h"
#include "lookup/GetDateRangeInputForm.h"
#include "lookup/GetDateTimeRangeInputForm.h"
#include "lookup/MultipleListQueryForm.h"
#include "lookup/PatientSearchForm.h"
#include "lookup/PickupDialog.h"
#include "lookup/VNSelectForm.h"
#include "lookup/vn_stat_log_f.h"
#include "platform/ini/IniFileStorage.h"
#include "platform/reportdevices/PreviewDialog.h"
#include "reports/PrintStatusForm.h"
#include "reports/TVeskDebt_OPD_F.h"
#include "reports/TWaitStatusForm.h"
#include "scripting/DebugForm.h"
#include "shell/TloginF.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>

namespace vintrak::test {
namespace {

    // Opens the program's windows on the suite's offscreen screen and measures them once shown.
    // The main window with every record tab enabled must open at 972 by 655 with its buttons and
    // status bar whole. Each listed window must open and lay out no larger than its design size.
    // Every window must fit kWorkArea with no button or edit outside it, except controls reached
    // by scrolling. Events are processed after each show, so layouts have settled before width,
    // height and minimumSizeHint are read.
    constexpr QSize kWardScreen(1366, 768);
    // What a window may take of the screen: a task bar and a title bar take the rest.
    constexpr QSize kWorkArea(1366, 728);

    class WindowSizesTest : public StartupWindowTest {
    protected:
        void SetUp() override
        {
            // The screen is checked before the base SetUp, so a run on a screen of another size
            // stops before any window is built.
            ASSERT_EQ(QGuiApplication::primaryScreen()->size(), kWardScreen) << "the suite's screen";
            StartupWindowTest::SetUp();
            writeSettings(serverValues());
        }

        // Where `control` lies in the window, and that the window shows it whole.
        void expectWhollyInside(const QWidget *control)
        {
            // A hidden control fails here by name before its position is looked at; the ASSERT
            // ends only this helper, so the caller goes on to the next control.
            ASSERT_TRUE(control->isVisible()) << control->objectName().toStdString();
            // mapTo adds the offsets of every widget between the control and the window, so nested
            // tab pages and panels are accounted for.
            const QRect at(control->mapTo(window.get(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(window->rect().contains(at))
                << control->objectName().toStdString() << " lies at " << at.y() << ".." << at.bottom();
        }
    };

    TEST_F(WindowSizesTest, TheMainWindowWithNineTabsFitsTheScreen)
    {
        // Sets every sys_var whose name starts with qiv_ to Y; the backslash makes the underscore
        // literal in LIKE, where it would otherwise match any one character.
        db().runScript("UPDATE sys_var SET sys_value='Y' WHERE sys_name LIKE 'qiv\\_%';");
        start();
        auto *pages = child<QTabWidget>(window.get(), "cxPageControl1");
        // Every tab must be visible, or the size checks below would measure a window with fewer
        // tabs.
        for (int tab = 0; tab < pages->count(); ++tab)
            ASSERT_TRUE(pages->isTabVisible(tab)) << pages->tabText(tab).toStdString();

        // Exactly the design size, and a minimum size hint no larger, so the layout does not force
        // the window bigger.
        EXPECT_EQ(window->size(), QSize(972, 655));
        const QSize least = window->minimumSizeHint();
        EXPECT_LE(least.height(), 655);
        EXPECT_LE(least.width(), 972);
        // The frame, title bar included, must lie on the 1366 by 768 screen.
        EXPECT_TRUE(QRect(QPoint(0, 0), kWardScreen).contains(window->frameGeometry()))
            << window->frameGeometry().width() << "x" << window->frameGeometry().height();

        // The save-all button, cxButton3, the option checkboxes and the status bar must each lie
        // whole within the window, none cut off at its bottom edge.
        for (const char *control : { "cxButton16", "cxButton3", "Auto_close", "CVD_Risk_show",
                 "CVD_Risk_show2", "ipt_oper_show", "StatusBar1" })
            expectWhollyInside(child<QWidget>(window.get(), control));
        // The progress bar shows only while a download runs.
        EXPECT_FALSE(child<QWidget>(window.get(), "ProgressBar1")->isVisible());
        // Nine captions side by side are longer than the window: the bar scrolls or elides.
        EXPECT_LE(pages->tabBar()->height(), pages->height());
    }

    // One window to open: its class name for the trace, the largest size it may take, and a
    // factory that receives the fixture although the entries capture what they need.
    struct DesignSize {
        const char *window;
        QSize size;
        std::function<std::unique_ptr<QWidget>(WindowSizesTest &)> make;
    };

    TEST_F(WindowSizesTest, NoWindowOpensLargerThanItsDesign)
    {
        start(); // connected, with the visit read
        const LookupServices lookup { *dm, scheduler, layouts };
        // Each entry builds its window from the started fixture's data module, questions fake,
        // scheduler, opener and folders; windows that need none of them capture nothing.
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
            // Made fresh for each entry and destroyed at the end of the iteration, so no window
            // stays open over the next.
            const std::unique_ptr<QWidget> made = design.make(*this);
            made->show();
            // Processing events after show() lets layouts and any resizing on showing run before
            // the sizes are read.
            QCoreApplication::processEvents();
            EXPECT_LE(made->width(), design.size.width());
            EXPECT_LE(made->height(), design.size.height());
            // The minimum size hint is bounded too: a window whose layout needs more than its
            // design could not be made that small.
            EXPECT_LE(made->minimumSizeHint().height(), design.size.height());
            EXPECT_LE(made->minimumSizeHint().width(), design.size.width());
        }
    }

    // A control inside a scrolled area is reached by scrolling; any other must lie on the window.
    bool scrolls(const QWidget *control, const QWidget *window)
    {
        // Walks from the control's parent up to, but not including, the window, so a window that
        // is itself a scroll area does not exempt its own controls; a button on a QScrollArea's
        // page returns true, one on a plain panel reaches the window and returns false.
        for (const QWidget *parent = control->parentWidget(); parent && parent != window;
             parent = parent->parentWidget()) {
            if (qobject_cast<const QAbstractScrollArea *>(parent))
                return true;
        }
        return false;
    }

    // Lists each visible button, line edit, spin box, combo box or plain text edit that is not
    // under a scroll area and does not lie whole within the window's rect; an empty list means
    // each such control can be seen.
    QStringList controlsOffTheWindow(QWidget *window)
    {
        QStringList off;
        // findChildren searches recursively, so controls on every page and panel are found,
        // including those on pages not shown, which the isVisible test then skips.
        for (QWidget *control : window->findChildren<QWidget *>()) {
            const bool typedOrPressed = qobject_cast<QAbstractButton *>(control)
                || qobject_cast<QLineEdit *>(control) || qobject_cast<QAbstractSpinBox *>(control)
                || qobject_cast<QComboBox *>(control) || qobject_cast<QPlainTextEdit *>(control);
            if (!typedOrPressed || !control->isVisible() || scrolls(control, window))
                continue;
            const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
            // Each entry reads like "QPushButton saveButton at 12,700 80x30": class, object name,
            // position in window coordinates and size, so a failure shows how far off the window
            // the control lies.
            if (!window->rect().contains(at))
                off << QStringLiteral("%1 %2 at %3,%4 %5x%6")
                           .arg(
                               QString::fromLatin1(control->metaObject()->className()), control->objectName())
                           .arg(at.x())
                           .arg(at.y())
                           .arg(at.width())
                           .arg(at.height());
        }
        return off;
    }

    // The rabies report of the visit, as it opens and maximised: its buttons lie on the work
    // area, and no sub-tab makes it taller than the work area.
    TEST_F(WindowSizesTest, TheRabiesReportFitsWithItsButtonsOnTheWorkArea)
    {
        start();
        // The report reads the same Vintrak.ini in the program folder, through the cp874 code
        // page.
        platform::ini::IniFileStorage settings(
            programFolder.filePath(QStringLiteral("Vintrak.ini")), platform::ini::CodePage::cp874());
        // Checked twice, as it opens and maximised, each time with a freshly built report.
        for (const bool maximised : { false, true }) {
            SCOPED_TRACE(maximised ? "maximised" : "as it opens");
            Trabies_36_f report(*dm, questions, settings);
            // The visit and HN are taken from the session before showing, so the report opens on
            // that visit.
            report.fvn = dm->session().vn;
            report.fhn = dm->session().hn;
            if (maximised)
                report.setWindowState(Qt::WindowMaximized);
            report.show();
            QCoreApplication::processEvents();
            ASSERT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
            // The report must be present and open, or the layout measured would be that of an
            // empty window.
            ASSERT_TRUE(report.report() && report.report()->isOpen());
            // In both states the layout must be able to shrink to the work area's 728 pixels.
            EXPECT_LE(report.minimumSizeHint().height(), kWorkArea.height());
            // The maximised report is given the work area explicitly, 1366 by 728 from the origin,
            // so its buttons are checked against that height rather than the whole screen's.
            if (maximised)
                report.setGeometry(QRect(QPoint(0, 0), kWorkArea)); // the screen less its task bar
            else
                EXPECT_LE(report.frameGeometry().height(), kWorkArea.height());
            QCoreApplication::processEvents();
            // The bottom buttons and the print checkbox must each lie whole inside the report
            // after the last layout pass.
            for (const char *control : { "deleteButton", "saveButton", "closeButton", "printCheckBox" }) {
                const auto *shown = child<QWidget>(&report, control);
                const QRect at(shown->mapTo(&report, QPoint(0, 0)), shown->size());
                EXPECT_TRUE(report.rect().contains(at))
                    << control << " lies at " << at.y() << ".." << at.bottom();
            }
        }
    }

    // Returning the window converts unique_ptr<Window> to unique_ptr<QWidget>, giving every
    // factory lambda below the result type AnyWindow::make holds.
    template <typename Window> std::unique_ptr<QWidget> made(std::unique_ptr<Window> window)
    {
        return window;
    }

    // One window for the sweep: the name shown in the trace and a factory taking no arguments,
    // since each entry captures what it needs.
    struct AnyWindow {
        QString window;
        std::function<std::unique_ptr<QWidget>()> make;
    };

    // Every window and dialog of the program (the script forms take the size their stored
    // form gives): each opens on the work area whole, and can be made no smaller than it allows.
    TEST_F(WindowSizesTest, EveryWindowFitsTheWorkAreaWithEveryButtonAndEditOnIt)
    {
        start();
        const LookupServices lookup { *dm, scheduler, layouts };
        platform::ini::IniFileStorage settings(
            programFolder.filePath(QStringLiteral("Vintrak.ini")), platform::ini::CodePage::cp874());
        // A newborn record with empty parts, only so the vaccine-detail window has a record to
        // edit.
        NewbornRecord newborn(*dm, {}, {}, {});

        // Each entry builds its window with the started session and the fixture's fakes; windows
        // needing nothing capture nothing.
        std::vector<AnyWindow> windows {
            { "Trabies_36_f",
                [&] { return made(std::make_unique<Trabies_36_f>(*dm, questions, settings)); } },
            { "Tcgi_s_f", [&] { return made(std::make_unique<Tcgi_s_f>(*dm, questions)); } },
            { "Tsmi_v_f", [&] { return made(std::make_unique<Tsmi_v_f>(*dm, questions)); } },
            { "Tpsy_assessment_strain_f",
                [&] { return made(std::make_unique<Tpsy_assessment_strain_f>(*dm, questions)); } },
            { "Tpsy_assessment_strain_list_f",
                [&] {
                    return made(std::make_unique<Tpsy_assessment_strain_list_f>(
                        StrainListServices { *dm, questions, scheduler, opener, workFolder.path() }));
                } },
            { "Tperson_anc_service_f",
                [&] {
                    return made(std::make_unique<Tperson_anc_service_f>(
                        *dm, questions, [](const QString &, const QDate &) { return VisitChoice {}; }));
                } },
            { "Tperson_wbc_service_f",
                [&] {
                    return made(std::make_unique<Tperson_wbc_service_f>(*dm, questions, PatientFinder {}));
                } },
            { "Tperson_wbc_vaccine_detail_f",
                [&] { return made(std::make_unique<Tperson_wbc_vaccine_detail_f>(newborn, questions)); } },
            { "Tipt_oper_order_edit_f",
                [&] { return made(std::make_unique<Tipt_oper_order_edit_f>(*dm, questions)); } },
            { "Tipt_oper_setting_f", [&] { return made(std::make_unique<Tipt_oper_setting_f>(*dm)); } },
            { "Ticd10_for_Special_pp_f",
                [&] { return made(std::make_unique<Ticd10_for_Special_pp_f>(*dm, questions)); } },
            { "Tpp_special_code_f", [&] { return made(std::make_unique<Tpp_special_code_f>(*dm)); } },
            { "Tpe_code_edit_f", [&] { return made(std::make_unique<Tpe_code_edit_f>(*dm, questions)); } },
            { "Tpe_code_detail_f",
                [&] { return made(std::make_unique<Tpe_code_detail_f>(*dm, questions)); } },
            { "TFcolorchart", [&] { return made(std::make_unique<TFcolorchart>(*dm)); } },
            { "TFcolorchart_2", [&] { return made(std::make_unique<TFcolorchart_2>(*dm)); } },
            { "TPatientSearchForm", [&] { return made(std::make_unique<TPatientSearchForm>(lookup)); } },
            { "TVNSelectForm", [&] { return made(std::make_unique<TVNSelectForm>(*dm)); } },
            { "TFindAllItemDialog", [&] { return made(std::make_unique<TFindAllItemDialog>(lookup)); } },
            { "Tvn_stat_log_f", [&] { return made(std::make_unique<Tvn_stat_log_f>(lookup, questions)); } },
            { "TGetDateRangeInputForm", [] { return made(std::make_unique<TGetDateRangeInputForm>()); } },
            { "TGetDateTimeRangeInputForm",
                [] { return made(std::make_unique<TGetDateTimeRangeInputForm>()); } },
            { "TMultipleListQueryForm", [] { return made(std::make_unique<TMultipleListQueryForm>()); } },
            { "TPickupDialog", [] { return made(std::make_unique<TPickupDialog>()); } },
            { "TloginF",
                [&] {
                    return made(std::make_unique<TloginF>(TloginF::Services {
                        *dm, [](const QString &) {}, [] { return false; }, [] {}, [] {} }));
                } },
            { "TConnecting_F", [&] { return made(std::make_unique<TConnecting_F>(*dm, settingsFile())); } },
            { "TCustom_Tool_f", [&] { return made(std::make_unique<TCustom_Tool_f>(*dm, questions)); } },
            { "Tsystem_setting_f", [&] { return made(std::make_unique<Tsystem_setting_f>(*dm)); } },
            { "Tsys_app_f",
                [&] {
                    return made(std::make_unique<Tsys_app_f>(
                        *dm, questions, programFolder.path(), Tsys_app_f::Tools {}));
                } },
            { "TVeskDebt_OPD_F",
                [&] {
                    return made(std::make_unique<TVeskDebt_OPD_F>(*dm, opener, workFolder.path() + u'/'));
                } },
            { "PreviewDialog",
                [] {
                    return made(std::make_unique<platform::reportdevices::PreviewDialog>(
                        platform::report::Document {}));
                } },
            { "TDebugForm", [] { return made(std::make_unique<TDebugForm>()); } },
            { "TPrintStatusForm", [] { return made(std::make_unique<TPrintStatusForm>()); } },
            { "TWaitStatusForm", [] { return made(std::make_unique<TWaitStatusForm>()); } },
        };
        // Adds every checklist id from TSpecial_pp_edit_f to Tovst_community_service_edit_2_f
        // inclusive, named by its definition's class name; id is captured by value because the
        // loop variable moves on before any factory runs.
        for (int id = int(ChecklistId::TSpecial_pp_edit_f);
             id <= int(ChecklistId::Tovst_community_service_edit_2_f); ++id)
            windows.push_back({ checklistDefinition(ChecklistId(id)).className, [&, id] {
                                   return made(std::make_unique<ChecklistWindow>(
                                       *dm, questions, window->specialPpTabs(), ChecklistId(id)));
                               } });

        for (const AnyWindow &each : windows) {
            SCOPED_TRACE(each.window.toStdString());
            const std::unique_ptr<QWidget> shown = each.make();
            shown->show();
            QCoreApplication::processEvents();
            // The least size is, per dimension, the larger of the layout's hint and any fixed
            // minimum; a window whose least height is 740 could never fit 728, however it is
            // resized.
            const QSize least = shown->minimumSizeHint().expandedTo(shown->minimumSize());
            EXPECT_LE(least.width(), kWorkArea.width());
            EXPECT_LE(least.height(), kWorkArea.height());
            if (!shown->isMaximized()) { // a maximised window takes what the work area gives
                // Not maximised: its opening frame, title bar included, must fit the work area.
                EXPECT_LE(shown->frameGeometry().width(), kWorkArea.width());
                EXPECT_LE(shown->frameGeometry().height(), kWorkArea.height());
            } else {
                // A maximised window is brought back to normal and sized to the work area, or to
                // its maximum size where that is smaller, so its controls are checked at a size
                // the work area can give.
                shown->showNormal();
                shown->resize(kWorkArea.boundedTo(shown->maximumSize()));
                QCoreApplication::processEvents();
            }
            // Compared with an empty list so that a failure prints every control found off the
            // window.
            EXPECT_EQ(controlsOffTheWindow(shown.get()), QStringList {});
        }
    }

} // namespace
} // namespace vintrak::test
