// Forms shown once and shown again: the wait box and the debug window of the scripts.
#include "platform/datawidgets/SingleForm.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace vintrak::platform::datawidgets {
namespace {

    // A dialog with only a parent constructor; ShowSingleForm makes it with the owner as parent,
    // as the second test checks through parentWidget.
    struct WaitBox : QDialog {
        explicit WaitBox(QWidget *parent)
            : QDialog(parent)
        {
        }
    };
    // Takes an extra argument ahead of the parent: ShowSingleForm passes its trailing arguments
    // first and the owner last, so "blue" reaches colour and setObjectName records it.
    struct ColouredWaitBox : WaitBox {
        ColouredWaitBox(const QString &colour, QWidget *parent)
            : WaitBox(parent)
        {
            setObjectName(colour);
        }
    };
    // A plain QWidget rather than a dialog, so the lookups by class are checked on non-dialog
    // widgets as well.
    struct DebugWindow : QWidget {
        explicit DebugWindow(QWidget *parent)
            : QWidget(parent)
        {
        }
    };

    TEST(SingleForm, OneFormPerClassAndCaption)
    {
        // The forms are made as children of owner, so they are freed when it goes out of scope at
        // the end of the test.
        QWidget owner;
        EXPECT_EQ(FindFormByClass<WaitBox>(owner), nullptr);

        WaitBox *first = ShowSingleForm<WaitBox>(owner, "Please wait", false);
        EXPECT_TRUE(first->isVisible());
        EXPECT_TRUE(first->isWindow());
        EXPECT_FALSE(first->isModal());
        EXPECT_EQ(first->windowTitle(), "Please wait");
        first->close(); // hidden, not freed: the next use shows it again
        EXPECT_EQ(ShowSingleForm<WaitBox>(owner, "Please wait", false), first);
        EXPECT_TRUE(first->isVisible());

        // A new caption gives a second WaitBox instead of reusing the first.
        WaitBox *second = ShowSingleForm<WaitBox>(owner, "Printing", false);
        EXPECT_NE(second, first);
        EXPECT_EQ(ShowSingleForm<WaitBox>(owner, "", false), first); // any caption: the first one
        // With two WaitBoxes open, the lookup by class returns the earlier one.
        EXPECT_EQ(FindFormByClass<WaitBox>(owner), first);
        EXPECT_EQ(FindFormByClass<DebugWindow>(owner), nullptr);

        DebugWindow *debug = ShowSingleForm<DebugWindow>(owner, "", false);
        EXPECT_EQ(debug->windowTitle(), ""); // no caption given, none set
        EXPECT_EQ(FindFormByClass<DebugWindow>(owner), debug);
        // openForms lists the owner's forms in the order they were made.
        EXPECT_EQ(openForms(owner), QList<QWidget *>({ first, second, debug }));
    }

    TEST(SingleForm, DerivedClassesCountAndTakeTheirArguments)
    {
        QWidget owner;
        ColouredWaitBox *blue = ShowSingleForm<ColouredWaitBox>(owner, "Wait", false, QStringLiteral("blue"));
        EXPECT_EQ(blue->objectName(), "blue");
        EXPECT_EQ(blue->parentWidget(), &owner);
        // The lookup by WaitBox matches the derived ColouredWaitBox, and the next ShowSingleForm
        // for WaitBox reuses it rather than making a new one.
        EXPECT_EQ(FindFormByClass<WaitBox>(owner), blue);
        EXPECT_EQ(ShowSingleForm<WaitBox>(owner, "Wait", false), blue);
    }

    TEST(SingleForm, RestoreBringsBackAMinimisedForm)
    {
        QWidget owner;
        WaitBox *box = ShowSingleForm<WaitBox>(owner, "Wait", false);
        box->setWindowState(Qt::WindowMinimized);
        // Showing again returns the same form but leaves it minimised; only ActivateForm restores
        // it.
        EXPECT_EQ(ShowSingleForm<WaitBox>(owner, "Wait", false), box);
        EXPECT_TRUE(box->isMinimized());
        EXPECT_EQ(ActivateForm<WaitBox>(owner, "Wait"), box);
        EXPECT_FALSE(box->isMinimized());
        EXPECT_TRUE(box->isVisible());
    }

} // namespace
} // namespace vintrak::platform::datawidgets
