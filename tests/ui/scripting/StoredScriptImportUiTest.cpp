// The stored-script import dialog over a real database, with delivered files of both
// packet forms written by an outside writer (tests/fixtures/stored_scripts).
#include "data/DataError.h"
#include "data/UserQuestions.h"
#include "scripting/StoredScriptImport.h"
#include "scripting/sys_app_f.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/WidgetTest.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vintrak::test {
namespace {

    // The entries are picked by position, but the missing-file test still walks every entry,
    // including the first.
    const DeliveredScript &kScreen = kDeliveredScripts[1];
    const DeliveredScript &kDoctor = kDeliveredScripts[2];
    const DeliveredScript &kIpt = kDeliveredScripts[3];

    // The texts that make_script_files.py writes.
    const QString kScreenText = QStringLiteral("unit screen;\r\n// คัดกรอง \"ผู้ป่วย\" & ญาติ\r\nbegin\r\nend.");
    // Both texts use CRLF line ends and carry quotes, an ampersand, angle brackets and
    // apostrophes, which must come through both packet forms unchanged.
    const QString kScreenDfm = QStringLiteral("object Form1: TForm\r\n  Caption = 'หน้าจอคัดกรอง'\r\nend");
    const QString kDoctorText = QStringLiteral("unit doctor;\r\n// ตรวจ <แพทย์> 'ห้อง 2'\r\nbegin\r\nend.");
    const QString kDoctorDfm = QStringLiteral("object Form1: TForm\r\n  Caption = 'แพทย์'\r\nend");

    // Every question is recorded and answered with answer; confirm goes through confirmWarning, so
    // both kinds of question land in asked.
    struct Answering final : UserQuestions {
        bool answer = true;
        QStringList asked;
        bool confirmWarning(const QString &text) override
        {
            asked << text;
            return answer;
        }
        bool confirm(const QString &text) override { return confirmWarning(text); }
    };

    class StoredScriptImportTest : public DataModuleTest {
    protected:
        void deliver(const char *fixture, const DeliveredScript &script)
        {
            const QString target = QDir(programFolder.path()).filePath(QString::fromLatin1(script.fileName));
            // QFile::copy does not overwrite an existing file, so any earlier delivery is removed
            // first.
            QFile::remove(target);
            ASSERT_TRUE(QFile::copy(
                QStringLiteral(VINTRAK_FIXTURES "/stored_scripts/") + QString::fromLatin1(fixture), target));
        }

        std::unique_ptr<Tsys_app_f> openDialog()
        {
            // The tools only record events. The connection dialog throws DataError while
            // connectionFailure is set, and the catalogue records its parent's object name.
            auto dialog = std::make_unique<Tsys_app_f>(dm(), questions, programFolder.path(),
                Tsys_app_f::Tools {
                    .openCatalogue = [this](QWidget *parent) { events << parent->objectName(); },
                    .openConnectionDialog =
                        [this](QWidget *) {
                            events << QStringLiteral("connection dialog");
                            if (!connectionFailure.isEmpty())
                                throw DataError(connectionFailure);
                        },
                    .endApplication = [this] { events << QStringLiteral("end"); } });
            // The dialog is shown so that its visibility after an import tells whether it closed.
            dialog->show();
            return dialog;
        }

        static void click(Tsys_app_f &dialog, const char *button)
        {
            child<QPushButton>(&dialog, button)->click();
        }
        static void import(Tsys_app_f &dialog, const DeliveredScript &script)
        {
            click(dialog, script.button);
        }

        QList<QVariantList> storedRows()
        {
            QList<QVariantList> rows;
            // All rows are read in id order, with six columns each.
            QSqlQuery query = dm().execute(Connection::Main,
                QStringLiteral("select app_script_id, script_name, script_text, script_dfm, creator, "
                               "update_date_time from sys_app_script order by app_script_id"));
            while (query.next()) {
                QVariantList row;
                for (int i = 0; i < 6; ++i)
                    row << query.value(i);
                rows << row;
            }
            return rows;
        }

        QTemporaryDir programFolder;
        Answering questions;
        QStringList events;
        QString connectionFailure;
        QStringList errors;
        ErrorRecorder errorRecorder { errors };
    };

    TEST_F(StoredScriptImportTest, SecondImportUpdatesTheRowTheFirstInserted)
    {
        // The serial for app_script_id starts at 41, so the first insert takes 42.
        db().runScript("insert into serial (name, serial_no) values ('app_script_id', 41);");
        deliver("screen_form.cds", kScreen);

        auto first = openDialog();
        import(*first, kScreen);
        // Exactly one confirmation is asked before the write.
        EXPECT_EQ(questions.asked, QStringList { QStringLiteral("ยืนยันการนำเข้า !.") });
        EXPECT_EQ(messages.messages, QStringList { QStringLiteral("import success ...") });
        // A successful import closes the dialog.
        EXPECT_FALSE(first->isVisible());
        const QDateTime firstTime = clock.now();
        ASSERT_EQ(storedRows(),
            (QList<QVariantList> {
                { 42, "SYS_SCREEN_FORM", kScreenText, kScreenDfm, "ulmo.qiv", firstTime } }));

        // Moving the clock 90 minutes lets update_date_time show that the second import wrote the
        // row again.
        clock.advance(std::chrono::minutes(90));
        auto second = openDialog();
        import(*second, kScreen);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(messages.messages.size(), 2);
        EXPECT_FALSE(second->isVisible());
        ASSERT_EQ(storedRows(),
            (QList<QVariantList> {
                { 42, "SYS_SCREEN_FORM", kScreenText, kScreenDfm, "ulmo.qiv", clock.now() } }));
        // The update must not draw a serial, so it stays at 42 instead of 43.
        EXPECT_EQ(db().scalar("select serial_no from serial where name='app_script_id'").toInt(), 42);
    }

    TEST_F(StoredScriptImportTest, XmlFileReplacesTheFirstRowOfItsName)
    {
        // Two rows share the name. The import must replace id 5, the first in id order, and leave
        // id 6 untouched.
        db().runScript("insert into sys_app_script (app_script_id, script_name, script_text) "
                       "values (5, 'SYS_DOCTOR_FORM', 'old'), (6, 'SYS_DOCTOR_FORM', 'a later copy');");
        deliver("doctor_form.xml", kDoctor);

        auto dialog = openDialog();
        import(*dialog, kDoctor);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        const QList<QVariantList> rows = storedRows();
        ASSERT_EQ(rows.size(), 2);
        // The replaced row also gets the creator and the update time filled in, though the old row
        // had neither.
        EXPECT_EQ(rows[0],
            (QVariantList { 5, "SYS_DOCTOR_FORM", kDoctorText, kDoctorDfm, "ulmo.qiv", clock.now() }));
        EXPECT_EQ(rows[1][2], "a later copy");
        EXPECT_FALSE(dialog->isVisible());
    }

    TEST_F(StoredScriptImportTest, FileOfAnotherNameIsRefusedNamingBoth)
    {
        // The file holds a script of another name, so the error must name both, and nothing may be
        // written.
        deliver("other_name.cds", kScreen);
        auto dialog = openDialog();
        import(*dialog, kScreen);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(
            errors[0].contains("\"SYS_SCREEN_FORM_OLD\"") && errors[0].contains("\"SYS_SCREEN_FORM\""))
            << errors[0].toStdString();
        EXPECT_TRUE(storedRows().isEmpty());
        // A null scalar means no serial row was made, so no serial is drawn before the name check
        // passes.
        EXPECT_TRUE(db().scalar("select serial_no from serial where name='app_script_id'").isNull());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(messages.messages.isEmpty());
    }

    TEST_F(StoredScriptImportTest, MissingFileIsNamedAndTheOtherButtonsStayUsable)
    {
        auto dialog = openDialog();
        // No file has been delivered, so each button fails with an error naming its own file, and
        // the errors come in button order.
        for (const DeliveredScript &script : kDeliveredScripts)
            import(*dialog, script);
        ASSERT_EQ(errors.size(), 4);
        for (std::size_t i = 0; i < kDeliveredScripts.size(); ++i)
            EXPECT_TRUE(errors[i].contains(kDeliveredScripts[i].fileName)) << errors[i].toStdString();
        // No question is asked, so the file is read before confirmation is sought.
        EXPECT_TRUE(questions.asked.isEmpty());
        EXPECT_TRUE(dialog->isVisible());

        // After the failures, a delivered file still imports through the same dialog.
        deliver("screen_form.cds", kScreen);
        import(*dialog, kScreen);
        EXPECT_EQ(errors.size(), 4);
        EXPECT_EQ(storedRows().size(), 1);
        EXPECT_FALSE(dialog->isVisible());
    }

    TEST_F(StoredScriptImportTest, ACutOrForeignFileIsRefusedNamingIt)
    {
        deliver("screen_form.cds", kScreen);
        QFile cut(QDir(programFolder.path()).filePath(QString::fromLatin1(kScreen.fileName)));
        // The delivered file is cut to half its size.
        ASSERT_TRUE(cut.resize(cut.size() / 2));
        QFile foreign(QDir(programFolder.path()).filePath(QString::fromLatin1(kDoctor.fileName)));
        ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
        // A plain text file is not a packet, so it must also be refused as unreadable.
        foreign.write("unit doctor; begin end.");
        foreign.close();
        auto dialog = openDialog();
        import(*dialog, kScreen);
        import(*dialog, kDoctor);
        ASSERT_EQ(errors.size(), 2);
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("The file %1 cannot be read").arg(kScreen.fileName)))
            << errors[0].toStdString();
        EXPECT_TRUE(errors[1].startsWith(QStringLiteral("The file %1 cannot be read").arg(kDoctor.fileName)))
            << errors[1].toStdString();
        EXPECT_TRUE(storedRows().isEmpty());
        EXPECT_TRUE(dialog->isVisible());
    }

    // A sound packet of some other table: refused naming the file and what it lacks.
    TEST_F(StoredScriptImportTest, APacketOfAnotherTableIsRefusedNamingTheFile)
    {
        const QString target = QDir(programFolder.path()).filePath(QString::fromLatin1(kScreen.fileName));
        // A well-formed packet of another table is copied under the script's file name; the error
        // must name the file and the missing script_name.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VINTRAK_FIXTURES "/packets/plain_portuguese.xml"), target));
        auto dialog = openDialog();
        import(*dialog, kScreen);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(
            errors[0].contains(QString::fromLatin1(kScreen.fileName)) && errors[0].contains("script_name"))
            << errors[0].toStdString();
        EXPECT_TRUE(storedRows().isEmpty());
        EXPECT_TRUE(dialog->isVisible());
    }

    // Both workstations find no row when they look; the first stores one before the second
    // stores: one row of the name, holding the second's import.
    TEST_F(StoredScriptImportTest, TwoWorkstationsImportingAtOnceStoreOneRow)
    {
        deliver("screen_form.cds", kScreen);
        platform::dataset::ClientDataset firstFile;
        platform::dataset::ClientDataset firstRow;
        platform::dataset::ClientDataset secondFile;
        platform::dataset::ClientDataset secondRow;
        // The import is run as separate load, prepare and store steps so that both workstations
        // prepare before either one stores.
        loadDeliveredScript(programFolder.path(), kScreen, firstFile);
        loadDeliveredScript(programFolder.path(), kScreen, secondFile);
        ASSERT_TRUE(prepareDeliveredScript(dm(), kScreen, firstFile, firstRow));
        ASSERT_TRUE(prepareDeliveredScript(otherWorkstation(), kScreen, secondFile, secondRow));
        const SaveResult first = storeDeliveredScript(dm(), kScreen, firstRow);
        ASSERT_TRUE(first.ok()) << first.message().toStdString();
        const SaveResult second = storeDeliveredScript(otherWorkstation(), kScreen, secondRow);
        ASSERT_TRUE(second.ok()) << second.message().toStdString();
        const QList<QVariantList> rows = storedRows();
        ASSERT_EQ(rows.size(), 1);
        // The row keeps the id the first workstation drew, so the second store updated the row
        // instead of inserting another.
        EXPECT_EQ(rows[0][0], firstRow.value("app_script_id"));
        EXPECT_EQ(rows[0][1], "SYS_SCREEN_FORM");
        EXPECT_EQ(rows[0][2], kScreenText);
    }

    TEST_F(StoredScriptImportTest, NothingIsWrittenWithoutConfirmationARowOrAForm)
    {
        deliver("screen_form.cds", kScreen);
        deliver("no_rows.cds", kDoctor);
        deliver("no_form.xml", kIpt);
        auto dialog = openDialog();

        // Declining the question must stop this import with nothing written.
        questions.answer = false;
        import(*dialog, kScreen);
        // no_rows.cds has no rows, so that import writes nothing and raises no error; no_form.xml
        // lacks script_dfm and is refused, naming the column.
        questions.answer = true;
        import(*dialog, kDoctor);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        import(*dialog, kIpt);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains("script_dfm")) << errors[0].toStdString();

        // All three imports asked first, so confirmation comes before the row and form checks.
        EXPECT_EQ(questions.asked.size(), 3);
        EXPECT_TRUE(storedRows().isEmpty());
        EXPECT_TRUE(messages.messages.isEmpty());
        EXPECT_TRUE(dialog->isVisible());
    }

    TEST_F(StoredScriptImportTest, RefusedRowKeepsTheDialogOpenWithTheChangePending)
    {
        // The trigger refuses every insert with its own message, so the server rejects the stored
        // row.
        db().runScript("CREATE TRIGGER script_table_closed BEFORE INSERT ON sys_app_script FOR EACH ROW "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'script table closed';");
        deliver("screen_form.cds", kScreen);
        auto dialog = openDialog();
        import(*dialog, kScreen);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains("script table closed")) << errors[0].toStdString();
        EXPECT_TRUE(messages.messages.isEmpty());
        EXPECT_TRUE(dialog->isVisible());
        // The refused change stays pending in temp_cds, so the dialog can retry it.
        EXPECT_EQ(dialog->temp_cds.changeCount(), 1);

        // Once the trigger is gone, the same button stores exactly one row and reports success,
        // with no further error.
        db().runScript("DROP TRIGGER script_table_closed;");
        import(*dialog, kScreen);
        EXPECT_EQ(errors.size(), 1);
        EXPECT_EQ(storedRows().size(), 1);
        EXPECT_EQ(messages.messages, QStringList { QStringLiteral("import success ...") });
    }

    TEST_F(StoredScriptImportTest, ConnectionButtonEndsTheProgramOnlyAfterTheDialogClosed)
    {
        auto dialog = openDialog();
        // While the connection dialog fails, the restart message is still shown and the error
        // recorded, but the program is not ended and the dialog stays open.
        connectionFailure = QStringLiteral("dialog failed");
        click(*dialog, "cxButton_connect");
        const QString restart = QStringLiteral("กรุณาปิดโปรแกรมแล้วเปิดใช้งานใหม่ !!");
        EXPECT_EQ(events, QStringList { QStringLiteral("connection dialog") });
        EXPECT_EQ(messages.messages, QStringList { restart });
        EXPECT_EQ(errors, QStringList { QStringLiteral("dialog failed") });
        EXPECT_TRUE(dialog->isVisible());

        connectionFailure.clear();
        click(*dialog, "cxButton_connect");
        // When it succeeds, "end" is recorded last and the dialog is closed.
        EXPECT_EQ(events, (QStringList { "connection dialog", "connection dialog", "end" }));
        EXPECT_EQ(messages.messages, (QStringList { restart, restart }));
        EXPECT_FALSE(dialog->isVisible());
    }

    TEST_F(StoredScriptImportTest, CatalogueButtonOpensTheCatalogueOverTheDialog)
    {
        auto dialog = openDialog();
        click(*dialog, "cxButton6");
        // The catalogue is opened with the dialog as its parent, whose object name is Tsys_app_f.
        EXPECT_EQ(events, QStringList { QStringLiteral("Tsys_app_f") });
        // cxButton2 closes the dialog.
        click(*dialog, "cxButton2");
        EXPECT_FALSE(dialog->isVisible());
    }

} // namespace
} // namespace vintrak::test
