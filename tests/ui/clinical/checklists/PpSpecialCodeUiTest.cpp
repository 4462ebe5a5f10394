// The code catalogue over a real database: it opens empty, lists the whole catalogue in
// order whatever the search box holds, and stores nothing.
#include "clinical/checklists/pp_special_code_f.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/WidgetTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace vintrak::test {
namespace {

    // Fixture whose three codes are inserted out of code order. One of them has a null name, group
    // and subgroup.
    class PpSpecialCodeTest : public DataModuleTest {
    protected:
        void SetUp() override
        {
            DataModuleTest::SetUp();
            db().runScript(
                "insert into pp_special_code (code, name, pp_special_code_group, pp_special_code_subgroup) "
                "values ('1B0030', 'ตรวจคัดกรอง', '1', 'B0'), ('1A0001', 'ฝากครรภ์', '1', 'A0'), "
                "('1B0010', NULL, NULL, NULL);");
        }

        // Reads column 0 of every row the view's model shows.
        QStringList codes(const Tpp_special_code_f &window)
        {
            QStringList shown;
            const auto *model = window.grid()->tableView()->model();
            for (int row = 0; row < model->rowCount(); ++row)
                shown << model->index(row, 0).data().toString();
            return shown;
        }

        // Declared before errorRecorder, because members are initialised in declaration order and
        // the recorder is given this list.
        QStringList errors;
        ErrorRecorder errorRecorder { errors };
    };

    TEST_F(PpSpecialCodeTest, OpensEmptyAndSearchListsTheWholeCatalogueInOrder)
    {
        Tpp_special_code_f window(dm());
        window.show();
        EXPECT_TRUE(window.isMaximized());
        EXPECT_TRUE(codes(window).isEmpty());
        // The footer counts the rows shown: none before a search.
        EXPECT_EQ(window.grid()->footerText(0), "0");

        // The typed text matches a single code, yet all three are listed, sorted by code.
        QTest::keyClicks(child<QLineEdit>(&window, "pp_special_code_search"), "1B0030");
        child<QPushButton>(&window, "cxButton4")->click();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(codes(window), (QStringList { "1A0001", "1B0010", "1B0030" }));
        EXPECT_EQ(window.grid()->footerText(0), "3");
        EXPECT_EQ(window.grid()->tableView()->model()->index(0, 1).data().toString(), "ฝากครรภ์");
    }

    TEST_F(PpSpecialCodeTest, NothingTypedOrClickedChangesTheCatalogue)
    {
        Tpp_special_code_f window(dm());
        window.show();
        child<QPushButton>(&window, "cxButton4")->click();
        QTableView *view = window.grid()->tableView();
        // Types over the name of the first row and presses Return. The catalogue must still show
        // and store its original name.
        view->setCurrentIndex(view->model()->index(0, 1));
        QTest::keyClicks(view, "changed");
        QTest::keyClick(view, Qt::Key_Return);
        // None of these buttons may report an error, change the catalogue or close the window.
        for (const char *button : { "cxButton2", "cxButton3", "cxButton5", "cxButton6" })
            child<QPushButton>(&window, button)->click();

        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(window.pp_special_code_cds.changeCount(), 0);
        EXPECT_EQ(view->model()->index(0, 1).data().toString(), "ฝากครรภ์");
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(db().scalar("select name from pp_special_code where code='1A0001'").toString(), "ฝากครรภ์");

        // Only cxButton1 closes the window.
        child<QPushButton>(&window, "cxButton1")->click();
        EXPECT_FALSE(window.isVisible());
    }

} // namespace
} // namespace vintrak::test
