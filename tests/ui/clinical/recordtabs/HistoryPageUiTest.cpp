// The history tab's memo and phrase box: what a key or a click does, when the item finder
// is asked for a phrase, and which lines a nurse may not change.
#include "clinical/recordtabs/HistoryPage.h"
#include "clinical/recordtabs/HistoryTab.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/WidgetTest.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <stdexcept>

namespace vintrak::test {
namespace {

    class HistoryPageTest : public DataModuleTest {
    protected:
        // The session vn, two stored phrases (one of section HPI, one of PE), then the tab and the
        // page. The page gets service callbacks that count calls, and a finder that records the
        // searched text and returns finderChoice or throws.
        void SetUp() override
        {
            DataModuleTest::SetUp();
            session.vn = QStringLiteral("670301083000");
            db().runScript(
                QStringLiteral("INSERT INTO history_list VALUES (1, 'ไข้', 'HPI'), (2, 'ปวด', 'PE');"));
            tab = std::make_unique<HistoryTab>(dm());
            page = std::make_unique<HistoryPage>(*tab,
                HistoryPage::Services { .thaiInput = [this] { ++thaiInputs; },
                    .focusSaveAll = [this] { ++saveAllFocused; },
                    .findPhrase = [this](QLineEdit *box) -> std::optional<QString> {
                        finderTexts << box->text();
                        // The search box is expected to be read-only for as long as the finder
                        // runs.
                        EXPECT_TRUE(box->isReadOnly());
                        if (finderFails)
                            throw std::runtime_error("finder failed");
                        return finderChoice;
                    },
                    .guarded = [](const std::function<void()> &handler) { handler(); } });
        }
        // The page is built on a reference to the tab, so it is destroyed first, and both go
        // before the base fixture tears the database down.
        void TearDown() override
        {
            page.reset();
            tab.reset();
            DataModuleTest::TearDown();
        }
        QPlainTextEdit *memo() { return page->memo(); }
        QLineEdit *search() { return page->searchBox(); }
        // Sets the text, then sends only a key release. The tests rely on the release to trigger
        // the page; the default key A counts as ordinary typing.
        void typeInSearch(const QString &text, Qt::Key key = Qt::Key_A)
        {
            search()->setText(text);
            QTest::keyRelease(search(), key);
        }
        // Sends a FocusIn event straight to the widget, so the focus handler runs without an
        // active window or a real focus change.
        void enter(QWidget *widget)
        {
            QFocusEvent focusIn(QEvent::FocusIn);
            QApplication::sendEvent(widget, &focusIn);
        }
        void caretToLine(int line)
        {
            QTextCursor cursor(memo()->document()->findBlockByNumber(line));
            memo()->setTextCursor(cursor);
        }

        std::unique_ptr<HistoryTab> tab;
        std::unique_ptr<HistoryPage> page;
        int thaiInputs = 0;
        int saveAllFocused = 0;
        QStringList finderTexts;
        std::optional<QString> finderChoice;
        bool finderFails = false;
    };

    TEST_F(HistoryPageTest, ShortTextsThatAreNoHpiPhraseOpenTheFinder)
    {
        struct Case {
            const char *typed;
            bool opens;
        };
        // The finder opens only for non-empty text shorter than five characters that is not a
        // stored HPI phrase. The PE phrase still opens it, and empty text never does.
        const Case cases[] = {
            { "ไข้", false }, // a stored HPI phrase
            { "ปวด", true }, // a phrase of another section
            { "abcd", true },
            { "abcde", false }, // five characters: the user's own wording
            { "", false },
        };
        for (const Case &c : cases) {
            finderTexts.clear();
            typeInSearch(QString::fromUtf8(c.typed));
            EXPECT_EQ(finderTexts.size(), c.opens ? 1 : 0) << c.typed;
        }

        finderTexts.clear();
        // Releasing Escape after short text does not open the finder.
        typeInSearch("ab", Qt::Key_Escape);
        EXPECT_TRUE(finderTexts.isEmpty());

        // A phrase chosen in the finder replaces the typed text, and the box is editable again
        // afterwards.
        finderChoice = QStringLiteral("ปวดศีรษะ");
        typeInSearch("abc");
        EXPECT_EQ(search()->text(), QStringLiteral("ปวดศีรษะ"));
        EXPECT_FALSE(search()->isReadOnly());

        // A failing finder is swallowed; the typed text stays and the box is editable.
        finderFails = true;
        typeInSearch("xy");
        EXPECT_EQ(search()->text(), "xy");
        EXPECT_FALSE(search()->isReadOnly());
    }

    TEST_F(HistoryPageTest, EnterInTheSearchBoxAddsThePhraseOnceOrMovesOn)
    {
        // Return in an empty or blank search box adds nothing and moves on through focusSaveAll,
        // counted once per press.
        typeInSearch("", Qt::Key_Return);
        EXPECT_EQ(saveAllFocused, 1);
        typeInSearch("   ", Qt::Key_Return);
        EXPECT_EQ(saveAllFocused, 2);

        memo()->setPlainText("|first");
        // " Fever" is added as a new memo line and the search box is cleared. " FEVER" matches it
        // ignoring case, so it is not added twice. Adding a phrase does not call focusSaveAll.
        typeInSearch(" Fever", Qt::Key_Return);
        typeInSearch(" FEVER", Qt::Key_Return); // the memo holds it already
        EXPECT_EQ(memo()->toPlainText(), "|first\n Fever");
        EXPECT_TRUE(search()->text().isEmpty());
        EXPECT_EQ(saveAllFocused, 2);

        // Entering the search box calls the Thai input callback once.
        enter(search());
        EXPECT_EQ(thaiInputs, 1);
    }

    TEST_F(HistoryPageTest, EnterInTheMemoMovesOnAndShiftEnterBreaksTheLine)
    {
        memo()->setPlainText("a");
        memo()->moveCursor(QTextCursor::End);
        // Return in the memo inserts no line break and calls focusSaveAll. Shift+Return breaks the
        // line without calling it.
        QTest::keyClick(memo(), Qt::Key_Return);
        EXPECT_EQ(memo()->toPlainText(), "a");
        EXPECT_EQ(saveAllFocused, 1);
        QTest::keyClick(memo(), Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(memo()->blockCount(), 2);
        EXPECT_EQ(saveAllFocused, 1);
    }

    TEST_F(HistoryPageTest, ProtectedLinesRefuseTypingWhileTheSwitchIsOn)
    {
        // Lines starting with '|' are the protected ones. With noNurseEditOtherUser off, a click
        // and a key on such a line leave the memo editable.
        memo()->setPlainText("|by the nurse\nmine");
        caretToLine(0);
        QTest::mouseClick(memo()->viewport(), Qt::LeftButton, {}, memo()->cursorRect().center());
        caretToLine(0);
        QTest::keyRelease(memo(), Qt::Key_Right);
        EXPECT_FALSE(memo()->isReadOnly()); // the switch is off

        session.noNurseEditOtherUser = true;
        caretToLine(0);
        QTest::keyRelease(memo(), Qt::Key_Right);
        EXPECT_TRUE(memo()->isReadOnly());
        // Moving the caret by code does not re-check the line. The read-only state stays until a
        // key release or click in another line.
        caretToLine(1);
        EXPECT_TRUE(memo()->isReadOnly()); // until a key or a click in another line
        QTest::keyRelease(memo(), Qt::Key_Down);
        EXPECT_FALSE(memo()->isReadOnly());

        // Entering the memo under a protected last line starts a line of its own.
        memo()->setPlainText("mine\n|by the nurse");
        enter(memo());
        EXPECT_EQ(memo()->toPlainText(), "mine\n|by the nurse\n");
        EXPECT_EQ(thaiInputs, 1);
        enter(memo());
        EXPECT_EQ(memo()->blockCount(), 3);
    }

    TEST_F(HistoryPageTest, ShowingTakesTheScreeningsTextOrKeepsTheMemo)
    {
        // With no opdscreen row for the visit, showHistory keeps what was typed.
        memo()->setPlainText("typed before");
        page->showHistory();
        EXPECT_EQ(memo()->toPlainText(), "typed before");
        db().runScript(
            QStringLiteral("INSERT INTO opdscreen (vn, hpi) VALUES ('670301083000', 'ไข้\r\n|ไอ');"));
        // Once the visit has an opdscreen row, its hpi text replaces the memo, with the stored
        // CRLF line ends shown as single line breaks.
        page->showHistory();
        EXPECT_EQ(memo()->toPlainText(), QStringLiteral("ไข้\n|ไอ"));
    }

} // namespace
} // namespace vintrak::test
