#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace vintrak {

namespace platform::dataset {
    class ClientDataset;
} // namespace platform::dataset
namespace platform::pascal {
    struct DialogRequest;
} // namespace platform::pascal

// What host functions reach beyond the script host: the report runner, the small input
// dialogs and the spreadsheet writer. The shell joins them to their owners; tests use fakes.
class ScriptHostServices {
public:
    virtual ~ScriptHostServices() = default;

    // The report runner. `values` holds the ten parameter values in order.
    virtual void PrintReportWithParam(const QString &name, const QStringList &values) = 0;
    virtual void PrintReportToPrinterWithParam(
        const QString &name, const QStringList &values, const QString &printer)
        = 0;
    // The run's report values and preset values, index 1 to 10.
    virtual QString report_value(int index) const = 0;
    virtual QString preset_value(int index) const = 0;

    // The date range dialog, opened on `from` and `to`; true with the chosen dates in them
    // when the user confirms.
    virtual bool getDateRange(QDate &from, QDate &to) = 0;
    // The pick list dialog over the list that the statement gives; the chosen text, or
    // empty when the user cancels.
    virtual QString getPickupList(const QString &sql) = 0;

    // Writes the dataset's rows to an .xls workbook at `path`.
    virtual void saveDatasetAsXls(const platform::dataset::ClientDataset &dataset, const QString &path) = 0;
};

// The host's own windows and the screen: the file-open dialog, the message boxes of
// ShowMessage and MessageDlg, the debug window and the busy cursor.
class ScriptScreen {
public:
    virtual ~ScriptScreen() = default;

    // The file the user chose under the filter ("all|*.*": description, pattern, ...);
    // empty when cancelled.
    virtual QString chooseFileToOpen(const QString &filter) = 0;
    // The modal result of the box (mrOk = 1, mrYes = 6 ...).
    virtual int showDialog(const platform::pascal::DialogRequest &request) = 0;
    // Shows the debug window (the same one every time) and appends a line.
    virtual void addDebugLine(const QString &text) = 0;
    virtual void setBusyCursor(bool busy) = 0;
};

} // namespace vintrak
