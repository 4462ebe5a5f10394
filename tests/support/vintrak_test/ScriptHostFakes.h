/*
 * Gives script host tests a ScriptHost whose outside world is made of recording fakes.
 * FakeScriptServices records report prints, date-range offers, pick-list statements and workbook
 * saves, and hands back answers the test sets beforehand. FakeScriptScreen records debug lines,
 * file filters, dialog texts and busy-cursor changes, and FakeShellOpener records opened files.
 * ScriptHostBench owns all three and builds the host over them, so a test sets the answer fields,
 * drives bench.host and then reads the recorded lists.
 */
#pragma once

// A script host over a test's data module, with the report runner, the dialogs, the screen
// and the shell answered by fakes that record what they were asked.
#include "platform/dataset/ClientDataset.h"
#include "platform/os/ShellOpener.h"
#include "platform/pascal/Engine.h"
#include "scripting/ScriptHost.h"
#include "scripting/ScriptHostServices.h"

#include <QTemporaryDir>

#include <functional>

namespace vintrak::test {

struct FakeScriptServices : ScriptHostServices {
    // Ten empty values. report_value is 1-based, so report_value(1) reads element 0, and an index
    // outside 1 to 10 gives an empty string through QStringList::value.
    QStringList reportValues = QStringList(10);
    QStringList printed; // "name|p1|...|p10[|printer]"
    std::function<void(const QString &name, const QStringList &values)> onPreview;
    bool confirmDateRange = true;
    QDate offeredFrom, offeredTo, chosenFrom, chosenTo;
    QString pickAnswer;
    QStringList pickStatements;
    QStringList workbooks; // "path: rows"

    void PrintReportWithParam(const QString &name, const QStringList &values) override
    {
        // One bar-joined line per print: the name followed by all ten values. The preview callback
        // then sees the same name and values.
        printed << (QStringList { name } + values).join(u'|');
        if (onPreview)
            onPreview(name, values);
    }
    void PrintReportToPrinterWithParam(
        const QString &name, const QStringList &values, const QString &printer) override
    {
        printed << (QStringList { name } + values + QStringList { printer }).join(u'|');
    }
    QString report_value(int index) const override { return reportValues.value(index - 1); }
    QString preset_value(int) const override { return {}; }
    // Records what the script offered, then either refuses (returns false and leaves from and to
    // untouched) or overwrites both with the chosen dates.
    bool getDateRange(QDate &from, QDate &to) override
    {
        offeredFrom = from;
        offeredTo = to;
        if (!confirmDateRange)
            return false;
        from = chosenFrom;
        to = chosenTo;
        return true;
    }
    QString getPickupList(const QString &sql) override
    {
        pickStatements << sql;
        return pickAnswer;
    }
    void saveDatasetAsXls(const platform::dataset::ClientDataset &dataset, const QString &path) override
    {
        workbooks << QStringLiteral("%1: %2").arg(path).arg(dataset.recordCount());
    }
};

struct FakeScriptScreen : ScriptScreen {
    QStringList debugLines;
    QStringList filters;
    QString chosenFile;
    QStringList dialogs;
    QList<bool> cursor; // each change of the busy cursor

    QString chooseFileToOpen(const QString &filter) override
    {
        filters << filter;
        return chosenFile;
    }
    int showDialog(const platform::pascal::DialogRequest &request) override
    {
        dialogs << request.text;
        // Every dialog is answered with 1, and only its text is kept.
        return 1;
    }
    void addDebugLine(const QString &text) override { debugLines << text; }
    void setBusyCursor(bool busy) override { cursor << busy; }
};

struct FakeShellOpener : platform::os::ShellOpener {
    QStringList opened;
    bool openFile(const QString &path) override
    {
        opened << path;
        return true;
    }
    bool openUrl(const QUrl &) override { return false; }
};

// The fakes and a host over them, with program and export folders of its own.
struct ScriptHostBench {
    // The folder and the fakes are declared before host, so they already exist when the host is
    // built from them. The program and export folders are subfolders of the temporary folder.
    explicit ScriptHostBench(TYarvDM &dm)
        : host(dm, services, screen, opener, programFolder.filePath(QStringLiteral("program")),
            programFolder.filePath(QStringLiteral("export")))
    {
    }
    QTemporaryDir programFolder;
    FakeScriptServices services;
    FakeScriptScreen screen;
    FakeShellOpener opener;
    ScriptHost host;
};

} // namespace vintrak::test
