/*
 * Runs the real main window with fakes wherever it would reach outside: answered questions, a test
 * scheduler, an internet switch and an opener that records instead of opening, while downloading
 * and signature checks stay real. start() builds the window, shows it and advances the scheduler
 * five seconds so that the startup chain runs. A ModalScript plays the user's part in the modal
 * windows, and its steps are queued with then before the action that opens them. End requests are
 * counted rather than ending the process, and TearDown destroys the window first.
 */
#pragma once

// The main window on the demo hospital's database, with a script that plays the user's part
// in its modal windows.
#include "clinical/checklists/pp_special_code_f.h"
#include "platform/datawidgets/DataControls.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "platform/net/HttpDownload.h"
#include "platform/net/InstallerVerifier.h"
#include "platform/os/InternetProbe.h"
#include "platform/os/KeyboardLayouts.h"
#include "platform/os/ShellOpener.h"
#include "scripting/sys_app_f.h"
#include "shell/Connecting_F.h"
#include "shell/Custom_Tool_f.h"
#include "shell/StartupChain.h"
#include "shell/start_f.h"
#include "shell/system_setting_f.h"
#include "vintrak_test/AnsweringQuestions.h"
#include "vintrak_test/StartupFixture.h"
#include "vintrak_test/WidgetTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <deque>

namespace vintrak::test {

using namespace std::chrono_literals;

// Plays the user's part in modal windows: each new modal window that shows gets the next
// step. A step runs from a timer of its own, so that the modal windows it opens are seen too.
class ModalScript final : public QObject {
public:
    using Step = std::function<void(QWidget *modal)>;

    // Polls every 10 ms rather than waiting for a signal, because a modal window's own event loop
    // still runs timers.
    ModalScript()
    {
        connect(&m_poll, &QTimer::timeout, this, &ModalScript::poll);
        m_poll.start(10);
    }
    void then(Step step) { m_steps.push_back(std::move(step)); }
    int stepsRun() const { return m_run; }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // A modal window with no step queued is left open and not marked, so a step queued later
        // still reaches it.
        if (!modal || m_handled.contains(modal) || m_steps.empty())
            return;
        m_handled << modal;
        // A later window may be made at the same address.
        connect(modal, &QObject::destroyed, this, [this, modal] { m_handled.removeAll(modal); });
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        ++m_run;
        // The step runs on a later turn of the event loop with the modal window as context, so
        // poll returns first and the step is dropped if the window is already gone.
        QTimer::singleShot(0, modal, [step, modal] { step(modal); });
    }

    QTimer m_poll;
    std::deque<Step> m_steps;
    QList<QWidget *> m_handled;
    int m_run = 0;
};

inline void click(QWidget *parent, const char *button)
{
    child<QPushButton>(parent, button)->click();
}

struct FakeInternet final : platform::os::InternetProbe {
    bool available = true;
    bool isInternetAvailable() override { return available; }
};

// Records what the desktop was asked to open instead of opening it.
struct RecordingOpener final : platform::os::ShellOpener {
    QStringList opened;
    bool openFile(const QString &path) override
    {
        opened << path;
        // Reports success, so the window goes on as if the desktop had opened the file.
        return true;
    }
    bool openUrl(const QUrl &url) override
    {
        opened << url.toString();
        return true;
    }
};

class StartupWindowTest : public StartupTest {
protected:
    void TearDown() override
    {
        // The window was built on a reference to *dm, so it goes before the base teardown runs.
        window.reset();
        StartupTest::TearDown();
    }

    std::unique_ptr<Tstart_f> newWindow(TYarvDM &module)
    {
        // files is handed over as a callable, so the window reads the paths through it whenever it
        // asks.
        auto made = std::make_unique<Tstart_f>(Tstart_f::Services { module, questions, scheduler, layouts,
            [this] { return files; }, { internet, download, verifier, opener } });
        // Counted instead of ending the process, so tests can check whether and how often the end
        // was asked for.
        QObject::connect(made.get(), &Tstart_f::applicationEndRequested, [this] { ++endRequests; });
        return made;
    }
    void start()
    {
        window = newWindow(*dm);
        window->show();
        scheduler.advance(5s);
    }
    bool tabVisible(const char *tab) const
    {
        auto *pages = child<QTabWidget>(window.get(), "cxPageControl1");
        return pages->isTabVisible(pages->indexOf(child<QWidget>(window.get(), tab)));
    }
    void setSwitch(const QString &row, const QString &value)
    {
        db().runScript(
            QStringLiteral("UPDATE sys_var SET sys_value='%1' WHERE sys_name='%2';").arg(value, row));
    }
    QString storedSwitch(const QString &row)
    {
        return db()
            .scalar(QStringLiteral("SELECT sys_value FROM sys_var WHERE sys_name='%1'").arg(row))
            .toString();
    }

    AnsweringQuestions questions;
    platform::os::SystemKeyboardLayouts layouts;
    FakeInternet internet;
    platform::net::HttpDownload download;
    platform::net::OsslsigncodeVerifier verifier;
    RecordingOpener opener;
    ModalScript modals;
    QStringList guardErrors;
    // Declared after guardErrors, which it records into, so the list exists when the recorder is
    // built.
    ErrorRecorder guardErrorRecorder { guardErrors };
    int endRequests = 0;
    std::unique_ptr<Tstart_f> window;
};

} // namespace vintrak::test
