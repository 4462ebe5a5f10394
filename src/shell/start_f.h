#pragma once

#include "clinical/checklists/ChecklistTables.h"
#include "clinical/recordtabs/RecordTabDatasets.h"
#include "clinical/recordtabs/SpecialPpTabs.h"
#include "clinical/recordtabs/VisitTabs.h"
#include "shell/OptionsFile.h"
#include "shell/ProgramSettings.h"
#include "shell/ReportServices.h"
#include "shell/SelfUpdate.h"
#include "shell/StartupChain.h"
#include "shell/StartupWork.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;

namespace Ui {
class Tstart_f;
}

namespace vintrak {

namespace platform::datawidgets {
    class DatasetGridView;
} // namespace platform::datawidgets

namespace platform::ini {
    class IniFileStorage;
} // namespace platform::ini

namespace platform::os {
    class KeyboardLayouts;
    class Scheduler;
} // namespace platform::os

class AnonymousClinicPage;
class AssessmentPage;
class HistoryPage;
class TFindAllItemDialog;
class TYarvDM;
class UserQuestions;

// The main window: the frame of record tabs around the current visit. Its first showing
// starts the start-up chain; closing it ends the program.
class Tstart_f final : public QMainWindow, private StartupView, private UpdateWindow {
    Q_OBJECT
public:
    // What the window needs from outside. `locateFiles` gives the file locations at the
    // first showing (the program's folders, or a test's).
    struct Services {
        TYarvDM &dm;
        UserQuestions &questions;
        platform::os::Scheduler &scheduler;
        platform::os::KeyboardLayouts &keyboardLayouts;
        std::function<StartupFiles()> locateFiles;
        UpdateTools update; // its opener is the desktop's, which also opens exports
    };

    static constexpr int kBuildNumber = kProgramBuild;

    explicit Tstart_f(Services services, QWidget *parent = nullptr);
    ~Tstart_f() override;

    RecordTabDatasets &datasets() { return m_datasets; }
    SpecialPpTabs &specialPpTabs() { return *m_specialPpTabs; }
    platform::datawidgets::DatasetGridView *ppSpecialGrid() const { return m_ppSpecialGrid; }
    platform::datawidgets::DatasetGridView *communityServiceGrid() const { return m_communityServiceGrid; }
    VisitTabs &visitTabs() { return *m_visitTabs; }
    // The chain once the window has been shown.
    StartupChain *chain() const { return m_chain.get(); }
    StartupWork *work() const { return m_work.get(); }
    QString statusText(int panel) const;
    StartOptions options() const;
    // The report runner and the script host, made at their first use.
    ReportServices &reports();
    // The deployment's settings of the program folder.
    ProgramSettings programSettings() const;

    // The one question on every way out while a record tab holds unsaved changes: save them,
    // let them go, or stay. True when the window may close; false keeps window and changes.
    bool askBeforeClosing() override;
    // The captions of the record tabs that hold unsaved changes, in tab order.
    QStringList unsavedTabs() const;

signals:
    // The window asks for the program to end: main() quits the event loop.
    void applicationEndRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void FormClose();
    void cxButton3Click();
    // Ends the program once the user has answered for the unsaved work.
    void endProgram();
    bool saveBeforeClosing();
    void N1Click();
    void Image1Click();
    void Image2Click();
    void openToolMenu();
    QWidget *tabSheet(const QString &name) const;
    void guarded(const std::function<void()> &handler);
    // A tab sheet became current.
    void tabSheetShown(QWidget *sheet);
    // Some change of a record tab is not stored yet.
    bool hasUnsavedChanges() const { return !unsavedTabs().isEmpty(); }

    // The SPECIAL PP and COMUNITY SERVICE tabs.
    void buildRecordTabs();
    SpecialPpBoxes recordBoxes() const;
    void cxButton5Click();
    void openPpChecklist(ChecklistId id);
    void openCommunityChecklist(ChecklistId id);
    void cxButton25Click();
    void cxButton16Click();
    void cxButton2Click();
    void cxButton10Click();
    void finishSave(const std::function<SaveResult()> &save);
    bool storeShowingRefusals(const std::function<SaveResult()> &save);
    SaveResult saveEveryTab();

    // The health-status, functional-status, anonymous-clinic and history tabs.
    void buildVisitTabs();
    void deleteAssessment(AssessmentTab &tab);
    void cxButton6Click();
    SaveResult saveCounsellingRecord();
    std::optional<QString> findHpiPhrase(QLineEdit *box);

    // The register tab "บันทึกข้อมูล บัญชี2 และ บัญชี3".
    void buildRegisterTab();
    void cxTabSheet6Show();
    void wbcVaccineButtonClick();
    void ancCareButtonClick();

    // The rabies exposure report tab.
    void buildRabiesTab();
    void rabies_36ButtonClick();
    void cxTabSheet7Show();
    void openRabiesReport();
    platform::ini::IniFileStorage &JvAppIniFileStorage1();

    // The psychiatric assessment tab.
    void buildPsychTab();
    bool visitNumberMissing();
    void psychCgiClick();
    void psychSmiClick();
    void psychStrainClick();

    // StartupView
    void showStatus(Panel panel, const QString &text) override;
    void showOptions(const StartOptions &options) override;
    void setServiceDate(const QDateTime &moment) override;
    void setTabVisible(const QString &tab, bool visible) override;
    void showStaffDefaults(const QString &doctorCode, bool visitLoaded) override;
    bool mayReplaceTypedWork() override;
    void showConnectionDialog(const QString &reason) override;
    void endApplication() override;

    // The alert windows of the visit and the nursing tally's box.
    StartOptions shownOptions() const override { return options(); }
    void openAlertWindow(AlertWindow window, const QString &vn, const QString &hn) override;
    void ipt_oper_showClick();
    void openNursingTally();

    // Self-update, log-out and the debt report.
    void update_now() override;
    void IdHTTP1WorkBegin(qint64 expected) override;
    void IdHTTP1Work(qint64 received) override;
    void showBusy(bool busy) override;
    void closeForUpdate() override;
    void Logout1Click();
    void dxBarLargeButton23Click();
    StartupFiles startupFiles() const;

    std::unique_ptr<Ui::Tstart_f> ui;
    Services m_services;
    RecordTabDatasets m_datasets;
    std::unique_ptr<SpecialPpTabs> m_specialPpTabs;
    platform::datawidgets::DatasetGridView *m_ppSpecialGrid = nullptr;
    platform::datawidgets::DatasetGridView *m_communityServiceGrid = nullptr;
    std::unique_ptr<VisitTabs> m_visitTabs;
    AnonymousClinicPage *m_anonymousClinicPage = nullptr;
    HistoryPage *m_historyPage = nullptr;
    std::unique_ptr<TFindAllItemDialog> m_hpiFinder; // made at its first use
    QStringList PrinterNamex;
    QList<QLabel *> m_statusPanels;
    QMenu *PopupMenu_setting;
    std::optional<StartupFiles> m_files;
    std::unique_ptr<StartupWork> m_work;
    std::unique_ptr<StartupChain> m_chain;
    std::unique_ptr<ReportServices> m_reports;
    // Vintrak.ini in the program folder, made at its first use.
    std::unique_ptr<platform::ini::IniFileStorage> m_JvAppIniFileStorage1;
    bool m_shown = false;
    bool m_closeAnswered = false; // while endProgram closes: the question was put already
    std::optional<platform::os::Scheduler::TaskId> m_closeTimer; // CloseTimer, after a log-out without login
};

} // namespace vintrak
