/*
 * Builds the report runner and the script host as one owned bundle, and gives each the dialog and
 * service interfaces it calls back through. Parts constructs its members in declaration order: the
 * lookup-backed dialogs, the host services, the screen output, the shell opener, the script
 * windows, then the host and the runner that hold references to them. After that the host services
 * get a pointer to the runner. This closes the loop in which a script prints reports through the
 * runner whose scripts run in that same host. The main window reaches both only through runner()
 * and scripts().
 */
#include "shell/ReportServices.h"

#include "data/SmallRoutines.h"
#include "data/YarvDM.h"
#include "lookup/GetDateRangeInputForm.h"
#include "lookup/GetDateTimeRangeInputForm.h"
#include "lookup/LookupServices.h"
#include "lookup/MultipleListQueryForm.h"
#include "lookup/PatientSearchForm.h"
#include "lookup/PickList.h"
#include "lookup/PickupDialog.h"
#include "platform/os/XdgShellOpener.h"
#include "platform/xls/DatasetWorkbook.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRunner.h"
#include "scripting/DebugForm.h"
#include "scripting/ScriptHost.h"
#include "scripting/ScriptHostServices.h"
#include "scripting/ScriptWindows.h"

#include <QInputDialog>
#include <QLocale>

namespace vintrak {

namespace {

    // Answers the runner's questions by opening the lookup dialogs over the main window and by
    // running list queries on the lookup's data module.
    class LookupReportDialogs final : public ReportDialogs {
    public:
        LookupReportDialogs(LookupServices lookup, QWidget *mainWindow)
            : m_lookup(lookup)
            , m_mainWindow(mainWindow)
        {
        }

        QStringList SQLToStringList(const QString &sql) override
        {
            return vintrak::SQLToStringList(m_lookup.dm, sql);
        }
        QString PickFromSQLList(const QString &sql) override
        {
            return vintrak::PickFromSQLList(m_lookup.dm, m_mainWindow, sql);
        }
        std::optional<QString> InputQuery(const QString &caption, const QString &prompt) override
        {
            bool ok = false;
            const QString text
                = QInputDialog::getText(m_mainWindow, caption, prompt, QLineEdit::Normal, {}, &ok);
            // A cancelled dialog gives no value; an accepted empty entry gives an empty string.
            return ok ? std::optional(text) : std::nullopt;
        }
        std::optional<DateRange> GetDateRange(const QDate &first, const QDate &second) override
        {
            // The dialog opens on first..second; cancelling gives no range.
            const auto chosen = chooseDateRange(m_mainWindow, { first, second });
            if (!chosen)
                return std::nullopt;
            return DateRange { chosen->first, chosen->last };
        }
        std::optional<DateTimeRange> GetDateTimeRange(const QDate &first, const QDate &second) override
        {
            const auto chosen = chooseDateTimeRange(m_mainWindow, { first, second });
            if (!chosen)
                return std::nullopt;
            return DateTimeRange { chosen->first, chosen->last };
        }
        QList<bool> GetMultipleList(const QStringList &items) override
        {
            // The dialog gives the ticked items in list order, so one walk pairs them with
            // their places (equal texts are equal choices).
            const QStringList ticked = chooseFromMultipleList(items);
            QList<bool> flags;
            qsizetype next = 0;
            for (const QString &item : items) {
                // Example: items [A, B, A] with ticked [A, A]. A matches ticked[0], so true and
                // next becomes 1. B differs from ticked[1], so false. A matches ticked[1], so
                // true. The result is [true, false, true].
                const bool isTicked = next < ticked.size() && ticked[next] == item;
                flags << isTicked;
                // The bool adds 1 only on a match, so `next` moves through `ticked` once.
                next += isTicked;
            }
            return flags;
        }
        QString SelectPatientHN() override { return vintrak::SelectPatientHN(m_lookup, m_mainWindow); }

    private:
        LookupServices m_lookup;
        QWidget *m_mainWindow;
    };

    // What scripts reach beyond the host; the runner is set once it exists, since it runs
    // its scripts in the host that these services serve.
    class JoinedHostServices final : public ScriptHostServices {
    public:
        JoinedHostServices(LookupServices lookup, QWidget *mainWindow)
            : m_lookup(lookup)
            , m_mainWindow(mainWindow)
        {
        }
        // Dereferenced without a check by the calls below, so it must be set before any script
        // runs; Parts sets it right after constructing the runner.
        ReportRunner *runner = nullptr;

        void PrintReportWithParam(const QString &name, const QStringList &values) override
        {
            runner->PrintReportWithParam(name, values);
        }
        void PrintReportToPrinterWithParam(
            const QString &name, const QStringList &values, const QString &printer) override
        {
            runner->PrintReportToPrinterWithParam(name, values, printer);
        }
        QString report_value(int index) const override { return runner->reportValue(index); }
        QString preset_value(int index) const override { return runner->presetValue(index); }
        bool getDateRange(QDate &from, QDate &to) override
        {
            // `from` and `to` are both the dialog's start and the result; on cancel they stay
            // unchanged and false comes back.
            const auto chosen = chooseDateRange(m_mainWindow, { from, to });
            if (!chosen)
                return false;
            from = chosen->first;
            to = chosen->last;
            return true;
        }
        QString getPickupList(const QString &sql) override
        {
            return PickFromSQLList(m_lookup.dm, m_mainWindow, sql);
        }
        void saveDatasetAsXls(const platform::dataset::ClientDataset &dataset, const QString &path) override
        {
            platform::xls::saveDatasetAsXls(dataset, path);
        }

    private:
        LookupServices m_lookup;
        QWidget *m_mainWindow;
    };

} // namespace

// Members are constructed in declaration order, not in initializer order, so opener and windows
// exist before host takes references to them, and output exists before runner. Destruction runs in
// reverse, so runner goes first and then host, while the services they point to still live.
struct ReportServices::Parts {
    Parts(LookupServices lookup, UserQuestions &questions, QWidget *mainWindow, const QString &programFolder,
        const QString &workFolder)
        : dialogs(lookup, mainWindow)
        , hostServices(lookup, mainWindow)
        , windows(mainWindow)
        , host(lookup.dm, hostServices, windows, opener, programFolder, workFolder)
        , runner(lookup.dm, host, dialogs, questions, output,
              workstationFormatSettings(QLocale::system(), false), workFolder)
    {
        // Closes the cycle: the runner needed the host, and the host's services need the runner.
        hostServices.runner = &runner;
    }

    LookupReportDialogs dialogs;
    JoinedHostServices hostServices;
    ScreenReportOutput output;
    platform::os::XdgShellOpener opener;
    ScriptWindows windows;
    ScriptHost host;
    ReportRunner runner;
};

// Parts lives on the heap, so the references between its members keep a fixed address; copying is
// deleted for the same reason.
ReportServices::ReportServices(LookupServices lookup, UserQuestions &questions, QWidget *mainWindow,
    const QString &programFolder, const QString &workFolder)
    : m_parts(std::make_unique<Parts>(lookup, questions, mainWindow, programFolder, workFolder))
{
}

// Defined here, where Parts is complete, because unique_ptr needs the full type to delete it.
ReportServices::~ReportServices() = default;

ReportRunner &ReportServices::runner()
{
    return m_parts->runner;
}
ScriptHost &ReportServices::scripts()
{
    return m_parts->host;
}

} // namespace vintrak
