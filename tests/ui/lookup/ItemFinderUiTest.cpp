// The item finder as the history tab uses it (mode 73): the list follows the typed text a
// tick at a time, and Enter hands back the entry or the typed phrase.
#include "TypeText.h"
#include "data/DataSetProvider.h"
#include "data/YarvDM.h"
#include "lookup/FindAllItemDialog.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "platform/os/FakeScheduler.h"
#include "platform/os/KeyboardLayouts.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/QtPrinters.h"

#include <QLineEdit>
#include <QMap>
#include <QTableView>
#include <QTest>

using namespace vintrak;
using namespace vintrak::test;
using namespace std::chrono_literals;

namespace {

// Adds item_finder.sql. Each test opens the finder over a shown line edit, the opener, which the
// dialog sizes itself against and writes its choice into.
class ItemFinderTest : public DataModuleTest {
protected:
    QStringList extraFixtures() const override { return { QStringLiteral("item_finder.sql") }; }

    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Errors that the data widgets would show are collected in errors instead, so tests can
        // assert on them; TearDown removes the sink before the fixture that owns the list goes
        // away.
        platform::datawidgets::setErrorSink([this](QWidget *, const QString &message) { errors << message; });
        opener.resize(300, 24);
        opener.show();
    }
    void TearDown() override
    {
        platform::datawidgets::setErrorSink(nullptr);
        DataModuleTest::TearDown();
    }

    // Sets the mode, the opener and the start text before show; the start text appears in the
    // search line and is searched after the first tick.
    std::unique_ptr<TFindAllItemDialog> openHistory(const QString &start = {})
    {
        auto dialog = std::make_unique<TFindAllItemDialog>(LookupServices { dm(), scheduler, layouts });
        dialog->FMode = 73;
        dialog->aParent = &opener;
        dialog->fstext = start;
        dialog->show();
        return dialog;
    }
    static QLineEdit *line(const TFindAllItemDialog &dialog)
    {
        return dialog.findChild<QLineEdit *>(QStringLiteral("SearChEdit"));
    }
    // Gives the first column of every SearchQuery row; an inactive query gives an empty list,
    // which the tests read as no list shown.
    static QStringList listed(const TFindAllItemDialog &dialog)
    {
        QStringList names;
        if (!dialog.SearchQuery.isActive())
            return names;
        for (int row = 0; row < dialog.SearchQuery.recordCount(); ++row)
            names << dialog.SearchQuery.valueAt(row, 0).toString();
        return names;
    }
    // Statements the data module's session has run.
    int selects()
    {
        // Reads the session's select counter from the server; tests compare two readings, so only
        // the difference matters, and -1 marks a missing status row.
        QSqlQuery status
            = dm().execute(Connection::Main, QStringLiteral("show session status like 'Com_select'"));
        return status.next() ? status.value(1).toInt() : -1;
    }

    // Timers driven by this scheduler fire only when a test advances its clock, which makes each
    // tick of the finder's search timer explicit.
    platform::os::FakeScheduler scheduler { clock };
    platform::os::SystemKeyboardLayouts layouts;
    QLineEdit opener;
    QStringList errors;
};

TEST_F(ItemFinderTest, ScriptProviderAnswersThroughTheScriptQuery)
{
    auto dialog = openHistory();
    const auto *provider = dialog->findChild<DataSetProvider *>(QStringLiteral("DataSetProvider1"));
    ASSERT_NE(provider, nullptr);
    // The provider answers from the data module's script query, not from the dialog's SearchQuery.
    ASSERT_TRUE(std::holds_alternative<QueryObject *>(provider->dataset()));
    EXPECT_EQ(std::get<QueryObject *>(provider->dataset()), &dm().UniMySqlQuery1);
    // The double-quoted literal reaches the script query's SQL as a single-quoted one, and
    // SearchQuery stays unopened.
    provider->requestData(R"(select "a" as name)");
    EXPECT_EQ(dm().UniMySqlQuery1.sql(), "select 'a' as name");
    EXPECT_FALSE(dialog->SearchQuery.isActive());
}

TEST_F(ItemFinderTest, TypingWithinATickRunsOneSearchAndBlanksRunNone)
{
    auto dialog = openHistory();
    const int before = selects();
    // Three keys 50 ms apart and a final 100 ms wait: the keys fall inside the finder's wait, so
    // exactly one select runs, for the whole text hea.
    typeText(line(*dialog), QStringLiteral("h"));
    scheduler.advance(50ms);
    typeText(line(*dialog), QStringLiteral("e"));
    scheduler.advance(50ms);
    typeText(line(*dialog), QStringLiteral("a"));
    scheduler.advance(100ms);
    EXPECT_EQ(selects() - before, 1);
    EXPECT_EQ(listed(*dialog), (QStringList { "HEADACHE 2 DAYS", "HEADACHE WITH FEVER" }));
    EXPECT_EQ(dialog->FLastSearchKeyword, "hea");

    // Blanks added at the end and at the start change the line but not its trimmed keyword, so no
    // new select runs even after a full second.
    typeText(line(*dialog), QStringLiteral("  "));
    line(*dialog)->home(false);
    typeText(line(*dialog), QStringLiteral(" "));
    scheduler.advance(1000ms);
    EXPECT_EQ(selects() - before, 1);

    // Emptying the line empties the list; the same text again searches again.
    line(*dialog)->clear();
    scheduler.advance(200ms);
    // After clearing, the list is emptied without running a search.
    EXPECT_FALSE(dialog->SearchQuery.isActive());
    typeText(line(*dialog), QStringLiteral("hea"));
    scheduler.advance(200ms);
    // Typing hea again costs a second select, so clearing the line forgets the last keyword.
    EXPECT_EQ(selects() - before, 2);
    EXPECT_EQ(listed(*dialog).size(), 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ItemFinderTest, EnterChoosesTheCurrentEntryAndUpDownMoveIt)
{
    auto dialog = openHistory(QStringLiteral("fever"));
    EXPECT_EQ(line(*dialog)->text(), "fever");
    scheduler.advance(200ms);
    ASSERT_EQ(listed(*dialog), (QStringList { "FEVER 3 DAYS", "HEADACHE WITH FEVER" }));
    // The nearest entry in name order is current.
    EXPECT_EQ(dialog->SearchQuery.value("name").toString(), "FEVER 3 DAYS");
    // Up and Down move SearchQuery's current row while the keys go to the search line; after Down,
    // Up, Down the second row is current again.
    QTest::keyClick(line(*dialog), Qt::Key_Down);
    EXPECT_EQ(dialog->SearchQuery.value("name").toString(), "HEADACHE WITH FEVER");
    QTest::keyClick(line(*dialog), Qt::Key_Up);
    QTest::keyClick(line(*dialog), Qt::Key_Down);
    // Return accepts the dialog with the current row's name and writes that name into the opener.
    QTest::keyClick(line(*dialog), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->FResultTExt, "HEADACHE WITH FEVER");
    EXPECT_EQ(opener.text(), "HEADACHE WITH FEVER");
}

TEST_F(ItemFinderTest, EnterWithoutAMatchReturnsTheTypedPhrase)
{
    auto dialog = openHistory();
    // No row holds the phrase, so Return accepts with the typed text trimmed of its blanks at both
    // ends.
    typeText(line(*dialog), QStringLiteral(" pain at night "));
    scheduler.advance(200ms);
    EXPECT_TRUE(listed(*dialog).isEmpty());
    QTest::keyClick(line(*dialog), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->FResultTExt, "pain at night");
}

// The entries contain the text: % _ and a backslash (which a paste or the opener's text can
// bring) match only themselves, and a phrase that nothing holds is entered as typed.
TEST_F(ItemFinderTest, PercentUnderscoreAndBackslashAreLetters)
{
    // Rows that a wildcard reading would also match: SPO2 95 holds 95 for 95%, AXB fits a_b, and
    // C:SCAN is what a backslash taken as an escape would match.
    db().runScript(R"(INSERT INTO history_list (history_list_id, history_list_name, history_section) VALUES
        (20, 'SPO2 95 ON ROOM AIR', 'HPI'), (21, 'WOUND AXB', 'HPI'), (22, 'WOUND A_B CLEAN', 'HPI'),
        (23, 'SEE C:SCAN', 'HPI'), (24, 'SEE C:\\SCAN', 'HPI');)");
    const struct {
        QString typed;
        QStringList listed;
        QString entered;
    } cases[] = {
        { "95%", {}, "95%" },
        { "a_b", { "WOUND A_B CLEAN" }, "WOUND A_B CLEAN" },
        { "C:\\SCAN", { "SEE C:\\SCAN" }, "SEE C:\\SCAN" },
    };
    for (const auto &c : cases) {
        auto dialog = openHistory(c.typed);
        scheduler.advance(200ms);
        EXPECT_EQ(listed(*dialog), c.listed) << c.typed.toStdString();
        QTest::keyClick(line(*dialog), Qt::Key_Return);
        EXPECT_EQ(dialog->FResultTExt, c.entered) << c.typed.toStdString();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ItemFinderTest, EnterBeforeTheTickSearchesTheLatestText)
{
    auto dialog = openHistory();
    // Return comes before any tick, so the finder searches the latest text, cou, at that moment
    // and enters COUGH.
    typeText(line(*dialog), QStringLiteral("cou"));
    QTest::keyClick(line(*dialog), Qt::Key_Return);
    EXPECT_EQ(dialog->FResultTExt, "COUGH");
}

TEST_F(ItemFinderTest, XxxClosesWithoutAChoiceAndQuotesAreTypedAsBlanks)
{
    auto dialog = openHistory();
    // A single quote, a double quote and a backslash each become a blank as they are typed.
    typeText(line(*dialog), QStringLiteral("a'b\"c\\d"));
    EXPECT_EQ(line(*dialog)->text(), "a b c d");
    line(*dialog)->selectAll();
    // With the whole line selected, the typed e is added at the end instead of replacing the text.
    typeText(line(*dialog), QStringLiteral("e"));
    EXPECT_EQ(line(*dialog)->text(), "a b c de");

    // A line ending in xxx closes the dialog after the tick as rejected, with no result, and the
    // opener keeps its empty text.
    typeText(line(*dialog), QStringLiteral(" xxx"));
    scheduler.advance(200ms);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(dialog->FResultTExt.isEmpty());
    EXPECT_EQ(opener.text(), "");
}

TEST_F(ItemFinderTest, AnUnknownModeListsNothingAndAFailingSearchIsShownOnce)
{
    auto dialog = openHistory();
    // With a mode the finder does not know, the tick runs no search and reports nothing.
    dialog->FMode = 999;
    typeText(line(*dialog), QStringLiteral("fever"));
    scheduler.advance(200ms);
    EXPECT_FALSE(dialog->SearchQuery.isActive());
    EXPECT_TRUE(errors.isEmpty());

    dialog->FMode = 73;
    // Dropping the table makes later searches fail; a second of ticks reports the failure once,
    // and the dialog stays open with its search timer still running.
    db().runScript("drop table history_list;");
    typeText(line(*dialog), QStringLiteral("s"));
    scheduler.advance(1000ms);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("history_list")) << errors[0].toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isSearchTimerActive());
}

TEST_F(ItemFinderTest, DrugEntriesAreDrawnInTheColourZenvirGivesThem)
{
    // The doctor code and the drug access level are set on the session before the dialog opens;
    // mode 4 is set only after opening.
    session.doctorCode = QStringLiteral("D01");
    session.drugAccessLevel = 5;
    auto dialog = openHistory();
    dialog->FMode = 4;
    // Maps each grid row's first-column text to its foreground colour; a row without a colour
    // gives an invalid QVariant.
    const auto textColours = [&] {
        const QAbstractItemModel *model
            = dialog->findChild<platform::datawidgets::DatasetGridView *>("DBGrid1")->tableView()->model();
        QMap<QString, QVariant> colours;
        for (int row = 0; row < model->rowCount(); ++row)
            colours[model->index(row, 0).data().toString()] = model->index(row, 0).data(Qt::ForegroundRole);
        return colours;
    };

    typeText(line(*dialog), QStringLiteral("test"));
    scheduler.advance(200ms);
    // 255 is red in the stored form, its lowest byte; a colour of 0 draws plain.
    const QMap<QString, QVariant> drugs = textColours();
    // QMap keys come back sorted, which fixes the order compared here; the gauze name really holds
    // two blanks.
    ASSERT_EQ(drugs.keys(), (QStringList { "Gauze test  piece", "Paracetamol test 500 mg tab" }));
    EXPECT_EQ(drugs["Paracetamol test 500 mg tab"], QVariant(QColor(Qt::red)));
    EXPECT_FALSE(drugs["Gauze test  piece"].isValid());

    // The doctor's formulas carry no colour at all.
    line(*dialog)->setText(QStringLiteral(".test"));
    scheduler.advance(200ms);
    const QMap<QString, QVariant> formulas = textColours();
    ASSERT_EQ(formulas.keys(), (QStringList { "test formula" }));
    EXPECT_FALSE(formulas["test formula"].isValid());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ItemFinderTest, LiesOverTheOpenersControl)
{
    auto dialog = openHistory();
    // The dialog is one pixel wider than the opener, and its top-left corner sits on the opener's
    // top-left corner in screen coordinates.
    EXPECT_EQ(dialog->width(), opener.width() + 1);
    EXPECT_EQ(dialog->pos(), opener.mapToGlobal(QPoint(0, 0)));
}

} // namespace
