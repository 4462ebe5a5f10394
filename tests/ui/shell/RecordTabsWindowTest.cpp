// The SPECIAL PP and COMUNITY SERVICE tabs of the main window on the demo hospital: the
// typical request from the boxes through a checklist to the save, refused saves, and the
// checks of the commands.
#include "StartupWindowFixture.h"
#include "clinical/checklists/ChecklistWindow.h"
#include "clinical/recordtabs/SpecialPpTabs.h"
#include "platform/datawidgets/DatasetGridView.h"

namespace vintrak::test {
namespace {

    using platform::dataset::ClientDataset;
    using platform::datawidgets::DbDateTimeEdit;
    using platform::datawidgets::DbLookupComboBox;

    // The demo visit the window opens on; every stored row below carries it.
    const QString kVisit = QStringLiteral("670301083000");
    // The service date chooseStaffPlaceAndDate sets, stored and read back as "2024-03-01 10:15".
    const QDateTime kChosenDate(QDate(2024, 3, 1), QTime(10, 15));

    class RecordTabsWindowTest : public StartupWindowTest {
    protected:
        // demo_catalogue.sql supplies the service types that ppType looks up by code.
        QStringList extraFixtures() const override { return { "demo.sql", "demo_catalogue.sql" }; }

        void SetUp() override
        {
            StartupWindowTest::SetUp();
            // Sets the pp_special_id counter to 40, so the next two rows drawn get ids 41 and 42,
            // as the tests expect.
            db().runScript(
                QStringLiteral("INSERT INTO serial (name, serial_no) VALUES ('pp_special_id', 40);"));
            writeSettings(serverValues());
        }

    public: // the table of checks below spoils the boxes
        // Public because the CommandCheck lambdas call box() and serviceDate() through a test
        // reference.
        DbLookupComboBox *box(const char *name) { return child<DbLookupComboBox>(window.get(), name); }
        DbDateTimeEdit *serviceDate() { return child<DbDateTimeEdit>(window.get(), "cxDateEdit1"); }
        // The window's pending pp_special rows; added rows wait here until the save-all button
        // stores them.
        ClientDataset &ppRows() { return window->datasets().pp_special_cds; }

        // Staff 0102, place 2 and kChosenDate; in stored rows these appear as "|0102|2|" and
        // "2024-03-01 10:15".
        void chooseStaffPlaceAndDate()
        {
            box("cxLookupComboBox1")->setKeyValue(QStringLiteral("0102"));
            box("cxLookupComboBox2")->setKeyValue(2);
            serviceDate()->setValue(kChosenDate);
        }

    protected:
        // Type id for a code; `binary` makes the comparison exact, and a code with no row gives 0
        // because a null value converts to 0.
        int ppType(const QString &code)
        {
            return db()
                .scalar(QStringLiteral(
                    "select pp_special_type_id from pp_special_type where binary pp_special_code='%1'")
                            .arg(code))
                .toInt();
        }

        // Ticks a code's type on a checklist tab with a click on its check box.
        void tick(ChecklistWindow &checklist, int tab, const QString &code)
        {
            tickType(checklist, tab, "pp_special_type_id", ppType(code));
        }
        // Searches the tab's rows from the last one backwards for the type and fails the test if
        // none matches; tab numbers start at 1 and page indexes at 0, hence tab - 1; the check box
        // is in column 0.
        void tickType(ChecklistWindow &checklist, int tab, const char *typeField, int type)
        {
            ClientDataset &rows = checklist.checklist().tabRows(tab);
            int row = rows.recordCount() - 1;
            while (row >= 0 && rows.valueAt(row, rows.fieldIndex(typeField)).toInt() != type)
                --row;
            ASSERT_GE(row, 0) << type << " is not on tab " << tab;
            checklist.pages()->setCurrentIndex(tab - 1);
            clickCheckBox(checklist.grid(tab)->tableView(), checklist.grid(tab)->model()->index(row, 0));
        }

        // id, vn, hospital, staff, place, type, code and date of the visit's rows, by id.
        QStringList storedPpRows()
        {
            // One '|'-joined line per row, ordered by id; with no rows group_concat gives NULL,
            // and SkipEmptyParts turns that into an empty list.
            return db()
                .scalar(QStringLiteral(
                    "select group_concat(concat_ws('|', pp_special_id, vn, hn, dest_hospcode, doctor,"
                    " pp_special_service_place_type_id, pp_special_type_id, pp_special_code,"
                    " date_format(entry_datetime, '%Y-%m-%d %H:%i')) order by pp_special_id separator ';')"
                    " from pp_special"))
                .toString()
                .split(u';', Qt::SkipEmptyParts);
        }
    };

    TEST_F(RecordTabsWindowTest, ChecklistRowsAreStoredOnceWithTheBoxesValuesAndTheCounterIds)
    {
        start();
        ASSERT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        // Defaults of the record load: the user as staff, the first place.
        EXPECT_EQ(box("cxLookupComboBox1")->keyValue().toString(), "0101");
        EXPECT_EQ(box("cxLookupComboBox2")->keyValue().toInt(), 1);
        EXPECT_EQ(box("cxLookupComboBox4")->keyValue().toString(), "0101");
        EXPECT_EQ(window->ppSpecialGrid()->footerText(0), "1");
        // The community tab starts with an empty pending row in Insert state; the test checks
        // below that it is never stored.
        EXPECT_EQ(window->datasets().ovst_community_service_cds.state(), ClientDataset::State::Insert);
        // Snapshot of the stored rows, so the checks below compare only what the save adds.
        const QStringList before = storedPpRows();

        chooseStaffPlaceAndDate();
        modals.then([this](QWidget *modal) {
            auto *checklist = qobject_cast<ChecklistWindow *>(modal);
            ASSERT_TRUE(checklist);
            // 1B0030 is already on the visit, so ticking it adds no row: 3 pending rows are one
            // existing row plus 1B301 and 1B0280.
            tick(*checklist, 1, QStringLiteral("1B0030")); // the visit has it already
            tick(*checklist, 1, QStringLiteral("1B301"));
            tick(*checklist, 3, QStringLiteral("1B0280"));
            checklist->saveButton()->click();
        });
        click(window.get(), "cxButton4");
        ASSERT_EQ(modals.stepsRun(), 1);
        ASSERT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(ppRows().recordCount(), 3);
        EXPECT_EQ(storedPpRows(), before); // nothing is written before the save

        // cxButton16 is the save-all.
        click(window.get(), "cxButton16");
        ASSERT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        // The part shared by both new rows: visit, HN 0000123, hospital 10999, staff 0102 and
        // place 2.
        const QString fixed = QStringLiteral("|%1|0000123|10999|0102|2|").arg(kVisit);
        // The ids come from the counter set to 40 in SetUp, in the order the rows were added:
        // 1B301 gets 41 and 1B0280 gets 42.
        const QStringList added { "41" + fixed + QString::number(ppType("1B301")) + "|1B301|2024-03-01 10:15",
            "42" + fixed + QString::number(ppType("1B0280")) + "|1B0280|2024-03-01 10:15" };
        EXPECT_EQ(storedPpRows(), before + added);
        // The community tab's empty pending row was never filled in: nothing is stored.
        EXPECT_EQ(db().scalar("select count(*) from ovst_community_service").toInt(), 0);
        EXPECT_TRUE(window->isVisible()); // Auto_close is not ticked

        // A second save sends nothing: no row, no counter drawn.
        const QStringList saved = storedPpRows();
        click(window.get(), "cxButton16");
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(storedPpRows(), saved);
        // The counter stays at 42 because the second save drew no id.
        EXPECT_EQ(db().scalar("select serial_no from serial where name='pp_special_id'").toInt(), 42);
        EXPECT_EQ(ppRows().changeCount(), 0);
    }

    TEST_F(RecordTabsWindowTest, RefusedRowIsReportedAndStaysPendingWithTheWindowOpen)
    {
        // The id that the counter gives next is taken by a row of another visit.
        db().runScript(
            QStringLiteral("INSERT INTO pp_special (pp_special_id, vn) VALUES (41, 'other-visit');"));
        // An options file with Auto_close=Y ticks that box at start, so a successful save-all ends
        // the program.
        writeTextFile(files.optionsFile, "[BEGIN]\r\nAuto_close=Y\r\n");
        start();
        ASSERT_TRUE(child<QCheckBox>(window.get(), "Auto_close")->isChecked());
        chooseStaffPlaceAndDate();
        box("cxLookupComboBox3")->setKeyValue(ppType("1B0040"));
        // cxButton5 adds one row of the type chosen in cxLookupComboBox3.
        click(window.get(), "cxButton5");
        ASSERT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();

        click(window.get(), "cxButton16");
        // The insert that clashes on id 41 gives exactly one guard error, which counts the failed
        // changes.
        ASSERT_EQ(guardErrors.size(), 1);
        EXPECT_TRUE(guardErrors[0].contains("1 of the changes to pp_special"))
            << guardErrors[0].toStdString();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(endRequests, 0);
        // The refused change stays pending in the dataset, so a later save can retry it.
        EXPECT_GT(ppRows().changeCount(), 0);
        // Only the visit's existing row is stored; the new row is not.
        EXPECT_EQ(
            db().scalar(QStringLiteral("select count(*) from pp_special where vn='%1'").arg(kVisit)).toInt(),
            1);

        // Once the clash is gone, the pending row is stored and Auto_close ends the program.
        db().runScript(QStringLiteral("DELETE FROM pp_special WHERE vn='other-visit';"));
        // Cleared so that only errors from the retry are checked.
        guardErrors.clear();
        click(window.get(), "cxButton16");
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(db().scalar(QStringLiteral("select pp_special_code from pp_special where pp_special_id=41"))
                      .toString(),
            "1B0040");
        // endRequests counts requests to end the program; Auto_close makes the successful save ask
        // once.
        EXPECT_EQ(endRequests, 1);
        EXPECT_FALSE(window->isVisible());
    }

    // Down at the last row starts an empty row; Up leaves it.
    void downThenUp(platform::datawidgets::DatasetGridView *grid)
    {
        // Moves to the last row first, because only Down from the last row starts a new empty row,
        // which the assertion confirms before Up leaves it.
        QTableView *view = grid->tableView();
        grid->dataset().last();
        QTest::keyClick(view, Qt::Key_Down);
        ASSERT_EQ(grid->dataset().state(), ClientDataset::State::Insert);
        QTest::keyClick(view, Qt::Key_Up);
    }

    TEST_F(RecordTabsWindowTest, RowsLeftEmptyInTheGridsAreNotStored)
    {
        start();
        chooseStaffPlaceAndDate();
        box("cxLookupComboBox3")->setKeyValue(ppType("1B0040"));
        click(window.get(), "cxButton5");
        // Each downThenUp leaves an empty row behind; the save below must not store it or draw a
        // counter id for it.
        downThenUp(window->ppSpecialGrid());

        modals.then([this](QWidget *modal) {
            tick(*qobject_cast<ChecklistWindow *>(modal), 1, QStringLiteral("1B301"));
            qobject_cast<ChecklistWindow *>(modal)->saveButton()->click();
        });
        click(window.get(), "cxButton4");
        downThenUp(window->ppSpecialGrid());

        modals.then([this](QWidget *modal) {
            // Community rows are matched on their own type field, here type 2001 on tab 1.
            tickType(*qobject_cast<ChecklistWindow *>(modal), 1, "ovst_community_service_type_id", 2001);
            qobject_cast<ChecklistWindow *>(modal)->saveButton()->click();
        });
        click(window.get(), "cxButton13");
        downThenUp(window->communityServiceGrid());
        ASSERT_EQ(modals.stepsRun(), 2);

        click(window.get(), "cxButton16");
        ASSERT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        // Only ids 41 and 42 are stored, with the box's 1B0040 and the checklist's 1B301; a row
        // left empty would show as '-'.
        EXPECT_EQ(db().scalar("select group_concat(ifnull(pp_special_code, '-') order by pp_special_id) "
                              "from pp_special where pp_special_id > 40")
                      .toString(),
            "1B0040,1B301");
        // 42 means the empty rows drew no ids from the counter.
        EXPECT_EQ(db().scalar("select serial_no from serial where name='pp_special_id'").toInt(), 42);
        EXPECT_EQ(db().scalar("select group_concat(ifnull(ovst_community_service_type_id, '-')) from "
                              "ovst_community_service")
                      .toString(),
            "2001");
        // The community counter advanced only as far as the ids actually stored.
        EXPECT_EQ(db().scalar("select serial_no from serial where name='ovst_community_service_id'").toInt(),
            db().scalar("select max(ovst_community_service_id) from ovst_community_service").toInt());
        // Both datasets hold no pending changes after the save.
        EXPECT_EQ(ppRows().changeCount() + window->datasets().ovst_community_service_cds.changeCount(), 0);
    }

    // A community row typed into the grid, then a community checklist opened.
    TEST_F(RecordTabsWindowTest, TypedCommunityRowSurvivesTheCommunityOpeners)
    {
        // Each pass empties the community table and starts afresh, so both openers are checked on
        // the same starting state.
        for (const char *opener : { "cxButton13", "cxButton20" }) {
            SCOPED_TRACE(opener);
            db().runScript("DELETE FROM ovst_community_service;");
            start();
            ClientDataset &rows = window->datasets().ovst_community_service_cds;
            ASSERT_EQ(rows.state(), ClientDataset::State::Insert);
            QAbstractItemModel *model = window->communityServiceGrid()->model();
            // Column 1 holds the community type; 2002 is typed into the pending insert row without
            // posting it.
            ASSERT_TRUE(model->setData(model->index(0, 1), 2002));
            modals.then([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
            click(window.get(), opener);
            // The rejected checklist leaves the typed row in place with its type.
            EXPECT_EQ(rows.recordCount(), 1);
            EXPECT_EQ(rows.value("ovst_community_service_type_id").toInt(), 2002);

            // A pending edit of a row is kept too.
            ASSERT_TRUE(model->setData(model->index(0, 2), QStringLiteral("0102")));
            modals.then([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
            click(window.get(), opener);
            click(window.get(), "cxButton16");
            EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
            EXPECT_EQ(db().scalar("select concat(ovst_community_service_type_id, '|', doctor) from "
                                  "ovst_community_service")
                          .toString(),
                "2002|0102");
            // Drops this pass's window before the next pass calls start() again.
            window.reset();
        }
    }

    TEST_F(RecordTabsWindowTest, CommunityRowsHeldBackWithoutStaffAreNamedAndKeepTheWindowOpen)
    {
        // Auto_close=Y, so the absence of an end request below shows that a save did not complete.
        writeTextFile(files.optionsFile, "[BEGIN]\r\nAuto_close=Y\r\n");
        start();
        ClientDataset &rows = window->datasets().ovst_community_service_cds;
        QAbstractItemModel *model = window->communityServiceGrid()->model();
        ASSERT_TRUE(model->setData(model->index(0, 1), 2001));
        // Row 1 is posted; row 2 is appended and typed but not posted, so the held-back check
        // covers both kinds of row.
        rows.post();
        rows.append();
        ASSERT_TRUE(model->setData(model->index(1, 1), 2002)); // typed, not posted
        // Empties the community staff box, which community rows need before they can be saved.
        box("cxLookupComboBox4")->setKeyValue({});

        click(window.get(), "cxButton16");
        ASSERT_EQ(guardErrors.size(), 1);
        // The message names both held-back rows by their 1-based numbers and the staff field by
        // its label.
        EXPECT_TRUE(guardErrors[0].contains("(rows 1, 2)")) << guardErrors[0].toStdString();
        EXPECT_TRUE(guardErrors[0].contains(QStringLiteral("\"เจ้าหน้าที่\""))) << guardErrors[0].toStdString();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(endRequests, 0);
        EXPECT_EQ(db().scalar("select count(*) from ovst_community_service").toInt(), 0);
        EXPECT_EQ(rows.recordCount(), 2);

        // The hidden prevention-and-promotion save leaves the community rows unsaved: no close.
        guardErrors.clear();
        // cxButton2 raises no error, but with community rows still unsaved it does not end the
        // program.
        click(window.get(), "cxButton2");
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(endRequests, 0);

        box("cxLookupComboBox4")->setKeyValue(QStringLiteral("0102"));
        click(window.get(), "cxButton16");
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        // With staff set, both rows are stored and Auto_close ends the program once.
        EXPECT_EQ(db().scalar("select count(*) from ovst_community_service").toInt(), 2);
        EXPECT_EQ(endRequests, 1);
    }

    // One case of the command checks: a trace name, a way to empty one box, and the message
    // expected from the add-row button and from the checklist opener.
    struct CommandCheck {
        const char *name;
        std::function<void(RecordTabsWindowTest &)> spoil; // empties one box
        // The messages are held by reference, so each string must outlive the checks array; `none`
        // is a local of the test.
        const QString &addRowMessage;
        const QString &checklistMessage; // empty: the checklist opens
    };

    TEST_F(RecordTabsWindowTest, AddRowAndChecklistOpenersCheckTheBoxesInOrder)
    {
        start();
        const QString none;
        // The "no staff nor place" case gives the staff message, which shows that staff is checked
        // before place.
        const CommandCheck checks[] = {
            { "no staff", [](RecordTabsWindowTest &t) { t.box("cxLookupComboBox1")->setKeyValue({}); },
                kInvalidStaff, kInvalidStaff },
            { "no staff nor place",
                [](RecordTabsWindowTest &t) {
                    t.box("cxLookupComboBox1")->setKeyValue({});
                    t.box("cxLookupComboBox2")->setKeyValue({});
                },
                kInvalidStaff, kInvalidStaff },
            { "no place", [](RecordTabsWindowTest &t) { t.box("cxLookupComboBox2")->setKeyValue({}); },
                kInvalidPlace, kInvalidPlace },
            { "no type", [](RecordTabsWindowTest &t) { t.box("cxLookupComboBox3")->setKeyValue({}); },
                kInvalidServiceType, none },
            { "no date", [](RecordTabsWindowTest &t) { t.serviceDate()->clear(); }, kInvalidServiceDate,
                kInvalidServiceDate },
        };
        for (const CommandCheck &check : checks) {
            SCOPED_TRACE(check.name);
            // Every pass refills all the boxes first, so only the boxes that this case empties are
            // missing.
            chooseStaffPlaceAndDate();
            box("cxLookupComboBox3")->setKeyValue(ppType("1B0040"));
            check.spoil(*this);
            const int rows = ppRows().recordCount();
            guardErrors.clear();
            click(window.get(), "cxButton5");
            EXPECT_EQ(guardErrors, QStringList { check.addRowMessage });
            // A refused add leaves the row count unchanged.
            EXPECT_EQ(ppRows().recordCount(), rows);

            guardErrors.clear();
            const int opened = modals.stepsRun();
            // A reject step is queued only when the checklist is expected to open; otherwise
            // stepsRun must stay where it was.
            if (check.checklistMessage.isEmpty())
                modals.then([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
            click(window.get(), "cxButton7");
            EXPECT_EQ(modals.stepsRun(), opened + (check.checklistMessage.isEmpty() ? 1 : 0));
            EXPECT_EQ(guardErrors,
                check.checklistMessage.isEmpty() ? QStringList {} : QStringList { check.checklistMessage });
        }

        // All filled: Enter in the type box adds a row, and the same type may be added twice.
        chooseStaffPlaceAndDate();
        box("cxLookupComboBox3")->setKeyValue(ppType("1B0040"));
        guardErrors.clear();
        const int rows = ppRows().recordCount();
        // Enter in the type box adds one row and the button adds a second of the same type, giving
        // rows + 2.
        QTest::keyClick(box("cxLookupComboBox3"), Qt::Key_Return);
        click(window.get(), "cxButton5");
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        ASSERT_EQ(ppRows().recordCount(), rows + 2);
        // The current row, the last one added, carries the code, the box's display text, the
        // visit's HN and the chosen date.
        EXPECT_EQ(ppRows().value("pp_special_code").toString(), "1B0040");
        EXPECT_EQ(ppRows().value("pp_special_text").toString(), box("cxLookupComboBox3")->displayText());
        EXPECT_EQ(ppRows().value("hn").toString(), "0000123");
        EXPECT_EQ(ppRows().value("entry_datetime").toDateTime(), kChosenDate);
    }

    TEST_F(RecordTabsWindowTest, CommunityOpenerDropsThePendingRowAndChoosingNoVisitKeepsTheDate)
    {
        start();
        modals.then([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
        click(window.get(), "cxButton13");
        // Browse state with no rows: the community opener dropped the empty pending row.
        EXPECT_EQ(window->datasets().ovst_community_service_cds.state(), ClientDataset::State::Browse);
        EXPECT_EQ(window->datasets().ovst_community_service_cds.recordCount(), 0);

        // The visit chooser cancelled: the service date stays.
        serviceDate()->setValue(kChosenDate);
        modals.then([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
        // cxButton25 opens the visit chooser; rejecting it is the second modal step, and the date
        // set just before must remain.
        click(window.get(), "cxButton25");
        EXPECT_EQ(modals.stepsRun(), 2);
        EXPECT_EQ(serviceDate()->value().toDateTime(), kChosenDate);
    }

    TEST_F(RecordTabsWindowTest, WithoutCurrentVisitNothingLoadsAndSaveAllRefuses)
    {
        // An empty vn_online_for_yarvhos switch starts the program with no current visit.
        setSwitch(QStringLiteral("vn_online_for_yarvhos"), QString());
        start();
        // No visit means the record datasets are never opened and the staff box keeps no default.
        EXPECT_FALSE(ppRows().isActive());
        EXPECT_FALSE(window->datasets().pp_special_type_cds.isActive());
        EXPECT_TRUE(box("cxLookupComboBox1")->keyValue().isNull());
        guardErrors.clear();
        click(window.get(), "cxButton16");
        EXPECT_EQ(guardErrors, QStringList { kNoVisitNumber });
        EXPECT_TRUE(window->isVisible());
    }

    TEST_F(RecordTabsWindowTest, SaveAllClosesTheSharedDatasetFCDS2)
    {
        start();
        // Opens the shared FCDS2 on sys_var rows so the test can see the save-all close it.
        dm->FCDS2.open(requireRows(dm->GetCDSData("select * from sys_var")));
        click(window.get(), "cxButton16");
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_FALSE(dm->FCDS2.isActive());
    }

} // namespace
} // namespace vintrak::test
