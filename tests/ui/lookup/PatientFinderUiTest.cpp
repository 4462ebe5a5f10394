// The patient finder over a real database, as its openers use it: type, move, choose, and
// the hn that reaches the opener.
#include "TypeText.h"
#include "lookup/PatientSearchForm.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "platform/os/FakeScheduler.h"
#include "platform/os/KeyboardLayouts.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/QtPrinters.h"
#include "vintrak_test/WidgetTest.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

using namespace vintrak;
using namespace vintrak::test;

namespace {

// Adds patient_finder.sql, sets the hn length to 7, which every full hn in these tests has, and
// collects data-widget errors instead of showing them.
class PatientFinderTest : public DataModuleTest {
protected:
    QStringList extraFixtures() const override { return { QStringLiteral("patient_finder.sql") }; }

    void SetUp() override
    {
        DataModuleTest::SetUp();
        session.hnLength = 7;
        platform::datawidgets::setErrorSink([this](QWidget *, const QString &message) { errors << message; });
    }
    void TearDown() override
    {
        platform::datawidgets::setErrorSink(nullptr);
        DataModuleTest::TearDown();
    }

    // Bundles the data module with the fixture's scheduler and layouts, the form in which the
    // finder and its openers take them.
    LookupServices services() { return { dm(), scheduler, layouts }; }

    static QLineEdit *searchEdit(const QWidget &form)
    {
        return form.findChild<QLineEdit *>(QStringLiteral("SimpleSearChEdit"));
    }
    // Gives one field's value for every row of the search query, looked up by field name.
    static QStringList column(const TPatientSearchForm &form, const char *field)
    {
        QStringList values;
        const auto &rows = form.SimpleSearchQuery;
        for (int row = 0; row < rows.recordCount(); ++row)
            values << rows.valueAt(row, rows.fieldIndex(QString::fromLatin1(field))).toString();
        return values;
    }

    platform::os::FakeScheduler scheduler { clock };
    platform::os::SystemKeyboardLayouts layouts;
    QStringList errors;
};

TEST_F(PatientFinderTest, TypingFillsTheGridUpDownMovesAndEnterHandsTheHnToTheCallback)
{
    QLineEdit opener;
    opener.show();
    int calls = 0;
    QStringList shown;
    QString current;
    // The callback runs inside the finder's modal run; ShowPatientSearchFor returns only after the
    // Return at its end closes the form.
    whileModal<TPatientSearchForm>([&](TPatientSearchForm &form) {
        // The grid fills as the text is typed, with no tick advanced, and shows two patients in
        // the order checked below.
        typeText(searchEdit(form), QStringLiteral("สม"));
        shown = column(form, "code");
        // Down moves the current row to the second patient while focus stays in the search line,
        // or, as the check allows, no widget has focus at all.
        QTest::keyClick(searchEdit(form), Qt::Key_Down);
        current = form.SimpleSearchQuery.value(QStringLiteral("hn")).toString();
        EXPECT_TRUE(searchEdit(form)->hasFocus() || !QApplication::focusWidget());
        QTest::keyClick(searchEdit(form), Qt::Key_Return);
    });
    // The opener receives the hn with its cursor after the seventh digit, and the callback runs
    // once.
    ShowPatientSearchFor(services(), &opener, [&] { ++calls; });

    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(shown, (QStringList { "6700123", "6700124" }));
    EXPECT_EQ(current, "6700124");
    EXPECT_EQ(opener.text(), "6700124");
    EXPECT_EQ(opener.cursorPosition(), 7);
    EXPECT_EQ(calls, 1);
}

TEST_F(PatientFinderTest, RowsCarryEachNamePartAndTheDetailsLine)
{
    TPatientSearchForm form(services());
    form.show();
    typeText(searchEdit(form), QStringLiteral("Soms"));
    ASSERT_EQ(form.SimpleSearchQuery.recordCount(), 1);
    // The name parts are joined with blanks, so empty parts leave trailing blanks in ptname.
    EXPECT_EQ(form.SimpleSearchQuery.value(QStringLiteral("ptname")).toString(), "Mr. Somsak  ");
    // The details line holds the birth date, then " : ", then the card number, which is empty
    // here.
    auto *cid = form.findChild<QLabel *>(QStringLiteral("CIDLabel"));
    EXPECT_EQ(cid->text(), "31-12-2533 : ");

    // A patient without a birth date leaves the line as it was; a key press empties it first.
    typeText(searchEdit(form), QStringLiteral("x"));
    searchEdit(form)->clear();
    typeText(searchEdit(form), QStringLiteral("สมห"));
    // The patient found by สมห has no birth date, so the line stays as the key press left it,
    // which is empty.
    EXPECT_EQ(cid->text(), "");
    searchEdit(form)->clear();
    typeText(searchEdit(form), QStringLiteral("สมช"));
    // A patient with both values fills the line with the birth date and then the card number.
    EXPECT_EQ(cid->text(), "03-02-2523 : 1101700203450");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PatientFinderTest, ShortHnCardNumberAndSurnameFindTheirPatients)
{
    TPatientSearchForm form(services());
    form.show();
    // Short numbers, a full hn, 13-digit card numbers and a surname typed after a blank each find
    // their patient; an empty line finds no one.
    const struct {
        QString text;
        QStringList hns;
    } cases[] = {
        { "123", { "6700123" } },
        { "42", { "0000042" } },
        { "6500777", { "6500777" } },
        { "1101700203450", { "6700123" } },
        { "3100100456786", { "0000042" } },
        { " jai", { "6500777" } },
        { "", {} },
    };
    for (const auto &c : cases) {
        // setText alone starts the search, with no key event needed.
        searchEdit(form)->setText(c.text);
        EXPECT_EQ(column(form, "code"), c.hns) << c.text.toStdString();
    }
    // Whatever was searched, the statement ends by ordering on first and last name.
    EXPECT_TRUE(form.SqlText.endsWith("order by fname, lname"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PatientFinderTest, FullHnWithoutAPatientIsReturnedAWrongLengthIsNot)
{
    QLineEdit opener;
    opener.setText(QStringLiteral("before"));
    int calls = 0;
    // The full-length hn has no patient, so the grid stays empty, yet OK still hands the hn to the
    // opener and runs the callback; the cursor stays at 0 here, unlike on the Return path above.
    whileModal<TPatientSearchForm>([](TPatientSearchForm &form) {
        typeText(searchEdit(form), QStringLiteral("6999999"));
        EXPECT_TRUE(form.SimpleSearchQuery.isEmpty());
        form.findChild<QPushButton *>(QStringLiteral("Office97Button1"))->click();
    });
    ShowPatientSearchFor(services(), &opener, [&] { ++calls; });
    EXPECT_EQ(opener.text(), "6999999");
    EXPECT_EQ(opener.cursorPosition(), 0);
    EXPECT_EQ(calls, 1);

    whileModal<TPatientSearchForm>([](TPatientSearchForm &form) {
        // A six-digit number with no match is not handed back: the opener keeps the earlier hn and
        // the callback does not run.
        typeText(searchEdit(form), QStringLiteral("699999"));
        QTest::keyClick(searchEdit(form), Qt::Key_Return);
    });
    ShowPatientSearchFor(services(), &opener, [&] { ++calls; });
    EXPECT_EQ(opener.text(), "6999999");
    EXPECT_EQ(calls, 1);

    // OK before anything was typed returns nothing.
    whileModal<TPatientSearchForm>([](TPatientSearchForm &form) {
        form.findChild<QPushButton *>(QStringLiteral("Office97Button1"))->click();
    });
    // SelectPatientHN gives the chosen hn as its return value instead of writing it into an
    // opener.
    EXPECT_EQ(SelectPatientHN(services(), nullptr), "");
    whileModal<TPatientSearchForm>([](TPatientSearchForm &form) {
        typeText(searchEdit(form), QStringLiteral("Anong"));
        QTest::keyClick(searchEdit(form), Qt::Key_Return);
    });
    EXPECT_EQ(SelectPatientHN(services(), nullptr), "6500777");
}

TEST_F(PatientFinderTest, ClosesAfterSixtyIdleSecondsAndUseStartsTheCountAgain)
{
    TPatientSearchForm form(services());
    form.show();
    // 59 idle seconds keep the form open, and a key then restarts the count: with a key at 59 s
    // the form is still open at 118 s and closed, rejected, at 119 s.
    scheduler.advance(std::chrono::seconds(59));
    EXPECT_TRUE(form.isVisible());
    typeText(searchEdit(form), QStringLiteral("S"));
    scheduler.advance(std::chrono::seconds(59));
    EXPECT_TRUE(form.isVisible());
    scheduler.advance(std::chrono::seconds(1));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(PatientFinderTest, EscapeClosesWithoutAChoiceAndAFailingSearchKeepsThePopupOpen)
{
    TPatientSearchForm form(services());
    form.show();
    // Dropping the card table makes a 13-digit search fail; the error names that table and the
    // form stays open.
    db().runScript("drop table ptcardno;");
    typeText(searchEdit(form), QStringLiteral("1101700203450"));
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.last().contains("ptcardno")) << errors.last().toStdString();
    EXPECT_TRUE(form.isVisible());
    // Escape then rejects the form.
    QTest::keyClick(searchEdit(form), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// The history page is reached by no control the user sees; its buttons still work as built.
TEST_F(PatientFinderTest, HiddenHistoryPageListsTheVisitsAndAdmissionsOfTheCurrentRow)
{
    TPatientSearchForm form(services());
    form.show();
    // Page 0 is the search page and page 1 the history page; both history buttons are hidden, yet
    // clicking them still switches pages.
    auto *pages = form.findChild<QStackedWidget *>(QStringLiteral("pages"));
    auto *history = form.findChild<QPushButton *>(QStringLiteral("Office97Button3"));
    EXPECT_FALSE(history->isVisible());
    EXPECT_FALSE(form.findChild<QPushButton *>(QStringLiteral("Office97Button4"))->isVisible());
    EXPECT_EQ(pages->currentIndex(), 0);

    typeText(searchEdit(form), QStringLiteral("สมช"));
    history->click();
    EXPECT_EQ(pages->currentIndex(), 1);
    // Both history tabs head their list with the current patient's hn and full name.
    const QString heading = QStringLiteral("HN : 6700123 ชื่อ นาย สมชาย  ใจดี");
    EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("visitLabel"))->text(), heading);
    // Joins the chosen fields of each row with a bar, giving one comparable line per row.
    const auto rows = [](const platform::dataset::ClientDataset &dataset, QStringList fields) {
        QStringList lines;
        for (int row = 0; row < dataset.recordCount(); ++row) {
            QStringList values;
            for (const QString &field : fields)
                values << dataset.valueAt(row, dataset.fieldIndex(field)).toString();
            lines << values.join('|');
        }
        return lines;
    };
    // Visits come newest first, and an empty doctor name stays an empty field.
    EXPECT_EQ(rows(form.VisitCDS, { "vn", "vstdate", "doctorname", "spclty_name" }),
        (QStringList { "670104100000|2024-01-04||อายุรกรรม", "670101090000|2024-01-01|นพ.ทดสอบ|อายุรกรรม" }));

    form.findChild<QTabWidget *>(QStringLiteral("historyTabs"))->setCurrentIndex(1);
    EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("admitLabel"))->text(), heading);
    EXPECT_EQ(rows(form.IptAdmCDS, { "an", "dch_doctor_name" }),
        (QStringList { "670000002|", "660000001|นพ.ทดสอบ" }));
    auto *ward = form.findChild<QLabel *>(QStringLiteral("wardLabel"));
    // The ward label follows the admission dataset's current row: ward 09 has no name, while ward
    // 01 has one.
    form.IptAdmCDS.first();
    EXPECT_EQ(ward->text(), "Ward : 09 : ");
    form.IptAdmCDS.next();
    EXPECT_EQ(ward->text(), "Ward : 01 : อายุรกรรมชาย");

    // The second hidden button returns to the search page.
    form.findChild<QPushButton *>(QStringLiteral("Office97Button4"))->click();
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PatientFinderTest, EncryptPasswordGivesNothingAway)
{
    // The test holds encrypt_password to an empty string for this input.
    EXPECT_EQ(encrypt_password(QStringLiteral("secret")), "");
}

} // namespace
