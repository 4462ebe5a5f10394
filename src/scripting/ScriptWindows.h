#pragma once

#include "scripting/ScriptHostServices.h"

#include <QPointer>
#include <QStringList>

class QWidget;

namespace vintrak {

class TDebugForm;

// The host's windows on the screen: the file-open dialog, the script's message boxes, the
// debug window (made at its first line) and the hourglass cursor.
class ScriptWindows final : public ScriptScreen {
public:
    explicit ScriptWindows(QWidget *mainWindow = nullptr);
    ~ScriptWindows() override;

    QString chooseFileToOpen(const QString &filter) override;
    int showDialog(const platform::pascal::DialogRequest &request) override;
    void addDebugLine(const QString &text) override;
    void setBusyCursor(bool busy) override;

    // Null until the first line.
    TDebugForm *debugForm() const { return m_debugForm; }

private:
    QWidget *m_mainWindow;
    QPointer<TDebugForm> m_debugForm;
    bool m_busy = false;
};

// A filter of the file-open dialog ("all|*.*|text|*.txt;*.csv") as Qt's name filters
// ("all (*)", "text (*.txt *.csv)").
QStringList qtNameFilters(const QString &filter);

} // namespace vintrak
