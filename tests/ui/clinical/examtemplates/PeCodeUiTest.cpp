// The physical-examination template editor over a real database: a refused delete gives the
// template back, and the optional doctor can be taken back.
#include "clinical/examtemplates/pe_code_detail_f.h"
#include "clinical/examtemplates/pe_code_edit_f.h"
#include "data/UserQuestions.h"
#include "platform/datawidgets/DataControls.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/WidgetTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vintrak::test {
namespace {

    using platform::datawidgets::DbLookupComboBox;

    // Answers yes to every question, so delete and save proceed without a dialog.
    struct Confirming final : UserQuestions {
        bool confirmWarning(const QString &) override { return true; }
        bool confirm(const QString &) override { return true; }
    };

    // Fixture that routes data-widget errors into errors and seeds doctor D1 and template '3'
    // linked to it.
    class PeCodeEditorTest : public DataModuleTest {
    protected:
        void SetUp() override
        {
            DataModuleTest::SetUp();
            platform::datawidgets::setErrorSink(
                [this](QWidget *, const QString &message) { errors << message; });
            db().runScript("INSERT INTO doctor (code, name, active) VALUES ('D1', 'Dr One', 'Y');"
                           "INSERT INTO pe_code (code, name, doctor) VALUES ('3', 'stored', 'D1');");
        }
        void TearDown() override
        {
            // The sink is cleared before the base teardown, because its lambda captures this
            // fixture and must not outlive it.
            platform::datawidgets::setErrorSink(nullptr);
            DataModuleTest::TearDown();
        }
        std::unique_ptr<Tpe_code_detail_f> openEditor(const QString &code)
        {
            auto editor = std::make_unique<Tpe_code_detail_f>(dm(), questions);
            editor->fcode = code;
            editor->show();
            return editor;
        }
        // findChild returns null when no child has that object name.
        template <typename T> static T *control(QWidget *parent, const char *name)
        {
            return parent->findChild<T *>(QString::fromLatin1(name));
        }
        // Reads one column of template '3'. The column name is spliced into the query text.
        QString stored(const char *column)
        {
            return db()
                .scalar(QStringLiteral("SELECT %1 FROM pe_code WHERE code='3'").arg(column))
                .toString();
        }

        Confirming questions;
        QStringList errors;
    };

    TEST_F(PeCodeEditorTest, RefusedDeleteGivesTheTemplateBackAndASaveDoesNotCarryItOut)
    {
        // The trigger makes every delete on pe_code fail with a SQLSTATE '45000' error carrying
        // its message.
        db().runScript("CREATE TRIGGER pe_code_in_use BEFORE DELETE ON pe_code FOR EACH ROW "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'template in use';");
        auto editor = openEditor("3");
        auto *name = control<QLineEdit>(editor.get(), "name");
        name->selectAll();
        QTest::keyClicks(name, "typed before the delete");

        control<QPushButton>(editor.get(), "deleteButton")->click();
        // The refused delete gives exactly one error, which carries the trigger's message. The
        // editor stays open with the typed name intact.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains("template in use")) << errors[0].toStdString();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(name->text(), "typed before the delete");

        db().runScript("DROP TRIGGER pe_code_in_use;");
        // With the trigger gone, the save adds no error and updates the still-present row. The
        // delete is not carried out.
        control<QPushButton>(editor.get(), "saveButton")->click();
        EXPECT_EQ(errors.size(), 1);
        EXPECT_EQ(stored("name"), "typed before the delete");
        EXPECT_EQ(stored("hos_guid"), "2024-01-05 08:03:07");
    }

    TEST_F(PeCodeEditorTest, ChosenDoctorCanBeTakenBack)
    {
        auto editor = openEditor("3");
        auto *doctor = control<DbLookupComboBox>(editor.get(), "doctor");
        ASSERT_EQ(doctor->displayText(), "Dr One");
        // Finds the empty entry of the lookup. ASSERT_GE fails if the list has none.
        const int emptyChoice = doctor->findText(QString());
        ASSERT_GE(emptyChoice, 0);
        doctor->setCurrentIndex(emptyChoice);
        control<QPushButton>(editor.get(), "saveButton")->click();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        // Clearing the doctor stores NULL, not an empty string.
        EXPECT_TRUE(db().scalar("SELECT doctor FROM pe_code WHERE code='3'").isNull());
    }

    // The template list shown at its size gives each column room for its caption and texts.
    TEST_F(PeCodeEditorTest, TheTemplateListShowsTheDoctorsWhole)
    {
        // A long doctor name forces that column to be measured against wide text.
        db().runScript("UPDATE doctor SET name='นายแพทย์สมศักดิ์ ประเสริฐวงศ์ตระกูล' WHERE code='D1';");
        Tpe_code_edit_f list(dm(), questions);
        list.show();
        QCoreApplication::processEvents();
        // With no object name given, this finds any DatasetGridView child of the list.
        const auto *grid = list.findChild<platform::datawidgets::DatasetGridView *>();
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->model()->rowCount(), 1);
        EXPECT_EQ(cutColumns(grid->tableView()), QStringList {});
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }

} // namespace
} // namespace vintrak::test
