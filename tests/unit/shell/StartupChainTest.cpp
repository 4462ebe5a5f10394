/*
 * Tests StartupChain, which runs the parts of StartupSteps from timers on a FakeScheduler driven
 * by a FakeClock, so time passes only through advance. RecordingSteps logs each part with the
 * milliseconds since kShown and can run extra work inside a part: advancing the scheduler, as a
 * modal loop would, or throwing. The chain runs each step through the runner it is given, which
 * catches errors and collects their texts. The tests check the times and order of the parts, what
 * a false result or an error stops, steps nested inside a pumping part, reruns through enable, and
 * stopping or destroying the chain.
 */
#include "shell/StartupChain.h"

#include "platform/format/Clock.h"
#include "platform/os/FakeScheduler.h"

#include <QStringList>

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>

namespace vintrak {
namespace {

    using namespace std::chrono_literals;
    using platform::format::FakeClock;
    using platform::os::FakeScheduler;

    // The clock starts here, so every logged time is counted in milliseconds from this moment.
    const QDateTime kShown(QDate(2024, 3, 1), QTime(8, 0));

    // Logs "<ms since shown> <part>" for each part of each step. A part may be given extra work
    // (pumping the scheduler as a query or a message box does, or throwing).
    class RecordingSteps final : public StartupSteps {
    public:
        explicit RecordingSteps(FakeClock &clock)
            : m_clock(clock)
        {
        }

        QStringList log;
        // Extra work per part name, run by note after the part is logged.
        std::map<QString, std::function<void()>> during;
        // Returned by connectAndDetectUser; the tests set it false to check that nothing after the
        // connection runs.
        bool settingsFileFound = true;
        bool userFound = true;
        // Set by readCurrentVisit. Each record load stores its value, so the tests can see whether
        // the visit was read before the records.
        bool visitStored = false;
        QList<bool> recordLoadsSawVisit;

        bool connectAndDetectUser() override
        {
            note("connect");
            return settingsFileFound;
        }
        void showConnectionStatus() override { note("status"); }
        void setServiceDate() override { note("serviceDate"); }
        void checkVersion() override { note("version"); }
        void readCurrentVisit() override
        {
            note("visit");
            visitStored = true;
        }
        void showPatient() override { note("patient"); }
        bool checkUser() override
        {
            note("user");
            return userFound;
        }
        void openAlertWindows() override { note("alerts"); }
        void loadHostSettings() override { note("hostSettings"); }
        void applyTabSwitches() override { note("tabSwitches"); }
        void loadVisitRecords() override
        {
            // Taken before note runs the part's extra work, so the flag shows the state when the
            // load began.
            recordLoadsSawVisit << visitStored;
            note("records");
        }

        // The parts that ran, without their times.
        QStringList parts() const
        {
            QStringList names;
            for (const QString &line : log)
                names << line.section(u' ', 1);
            return names;
        }

    private:
        void note(const QString &part)
        {
            log << QStringLiteral("%1 %2").arg(kShown.msecsTo(m_clock.now())).arg(part);
            // The line is logged before the extra work runs, so parts nested inside a pumping part
            // log after it.
            if (const auto work = during.find(part); work != during.end())
                work->second();
        }

        FakeClock &m_clock;
    };

    class StartupChainTest : public ::testing::Test {
    protected:
        // Members are built in declaration order: the clock comes before the scheduler and the
        // steps that hold references to it, and the chain comes last, after everything it uses.
        FakeClock clock { kShown };
        FakeScheduler scheduler { clock };
        RecordingSteps steps { clock };
        QStringList errors;
        std::unique_ptr<StartupChain> chain
            = std::make_unique<StartupChain>(scheduler, steps, [this](const std::function<void()> &step) {
                  // Runs each step and catches std::exception, keeping its text in errors in place
                  // of showing it.
                  try {
                      step();
                  } catch (const std::exception &error) {
                      errors << QString::fromUtf8(error.what());
                  }
              });

        void pumpDuring(const QString &part, std::chrono::milliseconds span)
        {
            // Advancing inside a part lets the chain's due steps run nested, as they would inside
            // a modal loop.
            steps.during[part] = [this, span] { scheduler.advance(span); };
        }
        void failDuring(const QString &part)
        {
            steps.during[part] = [part] { throw std::runtime_error(part.toStdString() + " failed"); };
        }
    };

    const QStringList kWholeChain = { "connect", "status", "serviceDate", "version", "visit", "patient",
        "user", "alerts", "hostSettings", "tabSwitches", "records" };
    const QStringList kChainWithoutAlerts = { "connect", "status", "serviceDate", "version", "visit",
        "patient", "user", "hostSettings", "tabSwitches", "records" };

    TEST_F(StartupChainTest, StepsRunAtTheirIntervalsInTheOrderOfEnabling)
    {
        chain->start();
        scheduler.advance(5s);

        // Connect runs 300 ms after start. Every part from status to alerts runs in one go at 400,
        // hostSettings and tabSwitches at 500, and records at 1000.
        EXPECT_EQ(steps.log,
            QStringList(
                { "300 connect", "400 status", "400 serviceDate", "400 version", "400 visit", "400 patient",
                    "400 user", "400 alerts", "500 hostSettings", "500 tabSwitches", "1000 records" }));
        EXPECT_TRUE(errors.isEmpty());
        // Nothing is left pending once the chain has run.
        EXPECT_EQ(scheduler.pendingCount(), 0u);
    }

    TEST_F(StartupChainTest, WithoutSettingsFileNoLaterStepIsEnabled)
    {
        steps.settingsFileFound = false;
        chain->start();
        scheduler.advance(5s);

        EXPECT_EQ(steps.parts(), QStringList({ "connect" }));
        EXPECT_EQ(scheduler.pendingCount(), 0u);
    }

    // An error ends its own step where it was raised; what that step had enabled still runs.
    // The version check is a side task: its error is shown and the visit is still read.
    TEST_F(StartupChainTest, AnErrorEndsOnlyItsOwnStep)
    {
        // For each failing part, the parts that still run. A failing serviceDate ends its own
        // step, so version and everything after it never run, while hostSettings and records still
        // do. Failures in version and in the last four parts stop nothing.
        const std::map<QString, QStringList> ranAfterFailureOf = {
            { "connect", { "connect" } },
            { "status", { "connect", "status" } },
            { "serviceDate", { "connect", "status", "serviceDate", "hostSettings", "records" } },
            { "version", kWholeChain },
            { "visit",
                { "connect", "status", "serviceDate", "version", "visit", "hostSettings", "tabSwitches",
                    "records" } },
            { "patient",
                { "connect", "status", "serviceDate", "version", "visit", "patient", "hostSettings",
                    "tabSwitches", "records" } },
            { "user", kChainWithoutAlerts },
            { "alerts", kWholeChain },
            { "hostSettings", kWholeChain },
            { "tabSwitches", kWholeChain },
            { "records", kWholeChain },
        };
        for (const auto &[failing, expected] : ranAfterFailureOf) {
            SCOPED_TRACE(failing.toStdString());
            // Each case gets fresh steps and a fresh chain but shares the fixture's clock and
            // scheduler, so the times move on from case to case and only the parts are compared.
            RecordingSteps failingSteps(clock);
            failingSteps.during[failing]
                = [failing] { throw std::runtime_error(failing.toStdString() + " failed"); };
            QStringList shown;
            StartupChain failingChain(scheduler, failingSteps, [&shown](const std::function<void()> &step) {
                try {
                    step();
                } catch (const std::exception &error) {
                    shown << QString::fromUtf8(error.what());
                }
            });
            failingChain.start();
            scheduler.advance(5s);

            EXPECT_EQ(failingSteps.parts(), expected);
            // Exactly one error is shown, the one raised by the failing part.
            EXPECT_EQ(shown, QStringList({ failing + " failed" }));
        }
    }

    TEST_F(StartupChainTest, WithoutUserNoAlertWindowOpensAndTheLaterStepsStillRun)
    {
        steps.userFound = false;
        chain->start();
        scheduler.advance(5s);

        EXPECT_EQ(steps.parts(), kChainWithoutAlerts);
        EXPECT_TRUE(errors.isEmpty());
    }

    // The alert windows are modal: the steps that fall due while one is open run inside it.
    TEST_F(StartupChainTest, StepsDueWhileAnAlertWindowIsOpenRunInsideIt)
    {
        pumpDuring("alerts", 1000ms);
        chain->start();
        scheduler.advance(5s);

        EXPECT_EQ(steps.log,
            QStringList(
                { "300 connect", "400 status", "400 serviceDate", "400 version", "400 visit", "400 patient",
                    "400 user", "400 alerts", "500 hostSettings", "500 tabSwitches", "1000 records" }));
        // The pump inside alerts changes neither the times nor the order, and the records load
        // sees the stored visit.
        EXPECT_EQ(steps.recordLoadsSawVisit, QList<bool>({ true }));
    }

    // A modal confirmation in the version check pumps for a second: the host-settings step runs
    // inside it, and the record-loading timer falls due there too, but its work waits until the
    // visit has been stored.
    TEST_F(StartupChainTest, RecordLoadWaitsUntilTheVisitIsStored)
    {
        pumpDuring("version", 1000ms);
        chain->start();
        scheduler.advance(5s);

        // The version part pumps from 400 to 1400: hostSettings runs inside it at 500, and records
        // falls due at 1000 but runs only at 1400, after the visit is stored. The last timed part,
        // tabSwitches, runs at 1500.
        EXPECT_EQ(steps.log,
            QStringList({ "300 connect", "400 status", "400 serviceDate", "400 version", "500 hostSettings",
                "1400 visit", "1400 patient", "1400 user", "1400 alerts", "1400 records",
                "1500 tabSwitches" }));
        EXPECT_EQ(steps.recordLoadsSawVisit, QList<bool>({ true }));
    }

    TEST_F(StartupChainTest, RecordLoadWaitingForAVisitStepThatFailsRunsAfterIt)
    {
        steps.during["visit"] = [this] {
            scheduler.advance(1000ms);
            throw std::runtime_error("Lost connection to server during query");
        };
        chain->start();
        scheduler.advance(5s);

        EXPECT_EQ(steps.parts(),
            QStringList({ "connect", "status", "serviceDate", "version", "visit", "hostSettings",
                "tabSwitches", "records" }));
        // The failed visit still lets records run, though no visit was stored.
        EXPECT_EQ(steps.recordLoadsSawVisit, QList<bool>({ false }));
        EXPECT_EQ(errors, QStringList({ "Lost connection to server during query" }));
    }

    // A version check that waited in a message box and then failed: the visit is read after it.
    TEST_F(StartupChainTest, AFailedVersionCheckIsShownAndTheVisitStepGoesOn)
    {
        steps.during["version"] = [this] {
            scheduler.advance(1000ms);
            throw std::runtime_error("Invalid Upgrade URL");
        };
        chain->start();
        scheduler.advance(5s);

        // Inside the failed version check's pump, hostSettings runs. The visit is then read, and
        // records runs before tabSwitches.
        EXPECT_EQ(steps.parts(),
            QStringList({ "connect", "status", "serviceDate", "version", "hostSettings", "visit", "patient",
                "user", "alerts", "records", "tabSwitches" }));
        EXPECT_EQ(steps.recordLoadsSawVisit, QList<bool>({ true }));
        EXPECT_EQ(errors, QStringList({ "Invalid Upgrade URL" }));
    }

    TEST_F(StartupChainTest, ErrorOfANestedStepLeavesTheOuterStepRunning)
    {
        // A 200 ms pump is long enough for hostSettings to fall due and fail inside version; the
        // rest of the version step goes on.
        pumpDuring("version", 200ms);
        failDuring("hostSettings");
        chain->start();
        scheduler.advance(5s);

        EXPECT_EQ(steps.parts(),
            QStringList({ "connect", "status", "serviceDate", "version", "hostSettings", "visit", "patient",
                "user", "alerts", "tabSwitches", "records" }));
        EXPECT_EQ(errors, QStringList({ "hostSettings failed" }));
    }

    TEST_F(StartupChainTest, LoginRerunsTheVisitStepAndWhatItEnables)
    {
        chain->start();
        scheduler.advance(5s);
        steps.log.clear();

        // Enabled at 5000, Timer1 reruns from status onward, 100 ms later; connect is not rerun.
        chain->enable(StartupTimer::Timer1);
        scheduler.advance(5s);

        EXPECT_EQ(steps.log,
            QStringList({ "5100 status", "5100 serviceDate", "5100 version", "5100 visit", "5100 patient",
                "5100 user", "5100 alerts", "5200 hostSettings", "5200 tabSwitches", "5700 records" }));
    }

    TEST_F(StartupChainTest, RecordLoadOfARerunWaitsForTheNewVisit)
    {
        chain->start();
        scheduler.advance(5s);
        // Cleared so that the second record load counts as right only if it waits for the new
        // visit.
        steps.visitStored = false;
        pumpDuring("version", 1000ms);

        chain->enable(StartupTimer::Timer1);
        scheduler.advance(5s);

        EXPECT_EQ(steps.recordLoadsSawVisit, QList<bool>({ true, true }));
    }

    TEST_F(StartupChainTest, SwitchDialogReappliesOnlyTheTabSwitches)
    {
        chain->start();
        scheduler.advance(5s);
        steps.log.clear();

        // Timer_setting reapplies the tab switches alone, 100 ms after it is enabled.
        chain->enable(StartupTimer::Timer_setting);
        scheduler.advance(5s);

        EXPECT_EQ(steps.log, QStringList({ "5100 tabSwitches" }));
    }

    TEST_F(StartupChainTest, EnablingAnEnabledTimerKeepsItsDueTime)
    {
        chain->start();
        scheduler.advance(200ms);
        // A second start at 200 leaves the recheck due time unchanged: connect still runs at 300,
        // and the timer is then disabled.
        chain->start();
        EXPECT_TRUE(chain->isEnabled(StartupTimer::recheck));
        scheduler.advance(100ms);

        EXPECT_EQ(steps.log, QStringList({ "300 connect" }));
        EXPECT_FALSE(chain->isEnabled(StartupTimer::recheck));
    }

    TEST_F(StartupChainTest, WindowClosedBeforeTheFirstStepRunsNothing)
    {
        chain->start();
        scheduler.advance(100ms);
        // Destroying the chain before its first step leaves nothing run and nothing pending in the
        // scheduler.
        chain.reset();
        scheduler.advance(5s);

        EXPECT_TRUE(steps.log.isEmpty());
        EXPECT_EQ(scheduler.pendingCount(), 0u);
    }

    // The update routine closes the window from inside the visit step: the step ends there, and
    // neither what it had enabled nor what it would still enable runs.
    TEST_F(StartupChainTest, StoppedInsideAStepNothingFurtherRuns)
    {
        // stop is called from inside the version part. The version step ends there, and everything
        // it had enabled is dropped from the scheduler.
        steps.during["version"] = [this] { chain->stop(); };
        chain->start();
        scheduler.advance(5s);

        EXPECT_EQ(steps.parts(), QStringList({ "connect", "status", "serviceDate", "version" }));
        EXPECT_EQ(scheduler.pendingCount(), 0u);
    }

} // namespace
} // namespace vintrak
