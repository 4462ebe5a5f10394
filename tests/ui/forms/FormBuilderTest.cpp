// What the component table makes of a form stream: widgets, their geometry and alignment,
// captions, states and items, and stand-ins for the classes it does not know.
#include "platform/forms/FormBuilder.h"

#include "platform/datawidgets/DatasetGridView.h"
#include "platform/dfm/DfmReader.h"
#include "platform/forms/AlignLayout.h"
#include "platform/forms/CaptionLabel.h"
#include "vintrak_test/QtPrinters.h"
#include "vintrak_test/WidgetTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace vintrak::platform;
using namespace vintrak::platform::forms;

namespace {

// Components nest in object ... end blocks with Name = value properties; the stream mixes in
// TabOrder values that run against stream order, an ItemIndex before its Items, an ActivePage
// naming a later sheet, two classes the table lacks and a DataSet reference to one of them.
constexpr char kStream[] = R"(object MappingForm: TMappingForm
  Caption = #3607#3604#3626#3629#3610
  ClientHeight = 300
  ClientWidth = 400
  object TopPanel: TPanel
    Left = 0
    Top = 0
    Width = 400
    Height = 41
    Align = alTop
    Caption = 'Header'
    Font.Style = [fsBold]
    Font.Height = -16
    Color = clRed
  end
  object BodyPanel: TPanel
    Left = 0
    Top = 41
    Width = 400
    Height = 259
    Align = alClient
    object NameLabel: TLabel
      Left = 8
      Top = 12
      Width = 60
      Height = 13
      AutoSize = False
      Caption = '&Name && title'
    end
    object HiddenEdit: TEdit
      Left = 80
      Top = 8
      Width = 121
      Height = 21
      Visible = False
      TabOrder = 2
      Text = 'kept'
    end
    object FitLabel: TLabel
      Left = 300
      Top = 12
      Width = 90
      Height = 13
      Alignment = taRightJustify
      Caption = 'x'
    end
    object OffButton: TButton
      Left = 312
      Top = 220
      Width = 75
      Height = 25
      Anchors = [akRight, akBottom]
      Caption = 'Off'
      Enabled = False
      ModalResult = 2
      TabOrder = 1
    end
    object ChoiceBox: TComboBox
      Left = 8
      Top = 40
      Width = 145
      Height = 21
      Style = csDropDownList
      TabOrder = 0
      ItemIndex = 1
      Items.Strings = (
        'first'
        #3626#3629#3591)
    end
    object Choices: TListBox
      Left = 8
      Top = 70
      Width = 100
      Height = 60
      Items.Strings = (
        'a'
        'b'
        'c')
    end
    object Kinds: TRadioGroup
      Left = 120
      Top = 70
      Width = 120
      Height = 80
      Caption = 'Kind'
      ItemIndex = 2
      Items.Strings = (
        'x'
        'y'
        'z')
    end
    object Box1: TFramedBox
      Left = 250
      Top = 40
      Width = 140
      Height = 100
      object InnerCheck: TCheckBox
        Left = 10
        Top = 20
        Width = 97
        Height = 17
        Caption = 'Inner'
        Checked = True
      end
    end
    object Pages: TPageControl
      Left = 8
      Top = 150
      Width = 200
      Height = 60
      ActivePage = SecondSheet
      object FirstSheet: TTabSheet
        Caption = 'One'
      end
      object SecondSheet: TTabSheet
        Caption = 'Two'
      end
    end
  end
  object Query1: TRemoteQuery
    Left = 8
    Top = 8
  end
  object DataSource1: TDataSource
    DataSet = Query1
    Left = 40
    Top = 8
  end
end
)";

class FormBuilderTest : public ::testing::Test {
protected:
    // A fresh form is built and shown for each test.
    void SetUp() override
    {
        // readDfm turns the text into a component tree and buildForm makes the objects from it
        // using the table's class rows.
        built = buildForm(dfm::readDfm(kStream), table);
        built.form->show();
        // Showing and waiting for exposure lets layouts and label fitting run before geometry is
        // checked.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(built.form.get()));
    }

    QObject *object(const char *name) const
    {
        // Null when the name is not a component of the form.
        const FormComponent *c = built.component(QString::fromLatin1(name));
        return c ? c->object : nullptr;
    }
    template <class W> W *widget(const char *name) const
    {
        return vintrak::test::child<W>(built.form.get(), name);
    }
    // A property as scripts read it, through the component's row.
    QVariant read(const char *name, QStringView property) const
    {
        // The name must be one of the form's components; the property is looked up in its class
        // row and read through that row's reader, giving an invalid QVariant when there is none.
        const FormComponent *c = built.component(QString::fromLatin1(name));
        const PropertyDef *def = table.findProperty(*c->cls, property);
        return def && def->read ? def->read(*c->object) : QVariant();
    }

    // standard() supplies the class rows that both buildForm and read use.
    ComponentTable table = ComponentTable::standard();
    BuiltForm built;
};

TEST_F(FormBuilderTest, PropertiesReadBackAsTheStreamWroteThem)
{
    struct Case {
        const char *component;
        const char16_t *property;
        QVariant expected;
    };
    // Captions read back as streamed, accelerator marks included, while the label widget shows
    // them resolved; ChoiceBox's Text is its second item because ItemIndex is 1.
    const Case cases[] = {
        { "MappingForm", u"Caption", QString::fromUtf8("ทดสอบ") },
        { "NameLabel", u"Left", qint64(8) },
        { "NameLabel", u"Top", qint64(12) },
        { "NameLabel", u"Width", qint64(60) },
        { "NameLabel", u"Height", qint64(13) },
        { "NameLabel", u"Caption", QStringLiteral("&Name && title") },
        { "HiddenEdit", u"Visible", false },
        { "HiddenEdit", u"Text", QStringLiteral("kept") },
        { "OffButton", u"Enabled", false },
        { "OffButton", u"ModalResult", qint64(2) },
        { "OffButton", u"Anchors", qint64(0b1100) },
        { "TopPanel", u"Align", qint64(Align::Top) },
        { "BodyPanel", u"Align", qint64(Align::Client) },
        { "TopPanel", u"Color", qint64(0x0000FF) },
        { "ChoiceBox", u"ItemIndex", qint64(1) },
        { "ChoiceBox", u"Text", QString::fromUtf8("สอง") },
        { "Kinds", u"ItemIndex", qint64(2) },
        { "InnerCheck", u"Checked", true },
        { "DataSource1", u"DataSet", QVariant() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.component) + "." + QString::fromUtf16(c.property).toStdString());
        const QVariant value = read(c.component, c.property);
        // An invalid expected value marks a reference that must read back as a null object, as
        // DataSource1.DataSet does when its query's class is unknown.
        if (c.expected.isValid())
            EXPECT_EQ(value, c.expected);
        else
            EXPECT_EQ(value.value<QObject *>(), nullptr);
    }
}

TEST_F(FormBuilderTest, WidgetsShowWhatTheStreamSays)
{
    EXPECT_EQ(built.form->windowTitle(), QString::fromUtf8("ทดสอบ"));
    EXPECT_EQ(widget<QLabel>("NameLabel")->text(), QStringLiteral("Name & title"))
        << "accelerator marks are not shown";
    EXPECT_EQ(widget<QLabel>("NameLabel")->geometry(), QRect(8, 12, 60, 13));
    // Visible = False leaves the widget hidden even though the form is shown.
    EXPECT_TRUE(widget<QWidget>("HiddenEdit")->isHidden());
    EXPECT_FALSE(widget<QPushButton>("OffButton")->isEnabled());
    EXPECT_EQ(widget<QPushButton>("OffButton")->text(), QStringLiteral("Off"));
    EXPECT_TRUE(widget<QWidget>("TopPanel")->font().bold());
    // A Font.Height of -16 becomes a pixel size of 16.
    EXPECT_EQ(widget<QWidget>("TopPanel")->font().pixelSize(), 16);
    EXPECT_EQ(widget<QWidget>("TopPanel")->palette().color(QPalette::Window), QColor(Qt::red));

    QComboBox *combo = widget<QComboBox>("ChoiceBox");
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 1) << "an ItemIndex streamed before the Items";
    EXPECT_EQ(widget<QListWidget>("Choices")->count(), 3);
    auto *kinds = widget<QGroupBox>("Kinds");
    EXPECT_EQ(kinds->title(), QStringLiteral("Kind"));
    const QList<QAbstractButton *> buttons = kinds->findChildren<QAbstractButton *>();
    ASSERT_EQ(buttons.size(), 3);
    // ItemIndex 2 checks the third of the three buttons.
    EXPECT_TRUE(buttons[2]->isChecked());

    auto *pages = widget<QTabWidget>("Pages");
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("One"));
    EXPECT_EQ(pages->currentWidget(), object("SecondSheet")) << "a reference to a later component";

    // The stream lists HiddenEdit, OffButton, ChoiceBox with TabOrder 2, 1, 0, so the focus chain
    // runs opposite to stream order.
    EXPECT_EQ(widget<QWidget>("ChoiceBox")->nextInFocusChain(), object("OffButton")) << "tab order 0, 1, 2";
    EXPECT_EQ(widget<QWidget>("OffButton")->nextInFocusChain(), object("HiddenEdit"));
}

TEST_F(FormBuilderTest, ASizingLabelFitsItsCaption)
{
    auto *label = widget<CaptionLabel>("FitLabel");
    EXPECT_EQ(label->width(), label->sizeHint().width()) << "fitted when shown";
    // Left 300 plus Width 90 puts the right edge at 389, since QRect::right() is left + width - 1.
    EXPECT_EQ(label->geometry().right(), 389) << "a right-justified label keeps its right edge";
    // A longer caption refits the width and moves the left edge, leaving the right edge at 389.
    label->setCaption(QStringLiteral("a much longer caption than before"));
    EXPECT_EQ(label->width(), label->sizeHint().width());
    EXPECT_EQ(label->geometry().right(), 389);
}

TEST_F(FormBuilderTest, AlignedAndAnchoredControlsFollowTheFormsSize)
{
    QWidget *top = widget<QWidget>("TopPanel");
    QWidget *body = widget<QWidget>("BodyPanel");
    QWidget *off = widget<QWidget>("OffButton");
    EXPECT_EQ(top->geometry(), QRect(0, 0, 400, 41));
    EXPECT_EQ(body->geometry(), QRect(0, 41, 400, 259));
    // The top panel stretches to 500; the client panel gets 350 - 41 = 309 high; OffButton had 400
    // - 312 - 75 = 13 to its right and 259 - 220 - 25 = 14 below, so it moves to 500 - 13 - 75 =
    // 412 and 309 - 14 - 25 = 270.
    built.form->resize(500, 350);
    EXPECT_EQ(top->geometry(), QRect(0, 0, 500, 41));
    EXPECT_EQ(body->geometry(), QRect(0, 41, 500, 309));
    EXPECT_EQ(off->geometry(), QRect(412, 270, 75, 25))
        << "anchored right and bottom inside the client panel";

    top->setVisible(false);
    // The client panel then fills the whole 500 by 350 client area.
    EXPECT_EQ(body->geometry(), QRect(0, 0, 500, 350)) << "a hidden top panel gives up its place";
}

TEST_F(FormBuilderTest, UnknownClassesAreListedAndStandIn)
{
    // The two unknown classes are listed in stream order, Box1 before Query1.
    ASSERT_EQ(built.skipped.size(), 2u);
    EXPECT_EQ(built.skipped[0].className, QStringLiteral("TFramedBox"));
    EXPECT_EQ(built.skipped[0].name, QStringLiteral("Box1"));
    EXPECT_EQ(built.skipped[1].className, QStringLiteral("TRemoteQuery"));

    QWidget *box = widget<QWidget>("Box1");
    ASSERT_NE(box, nullptr) << "a visual stand-in";
    // The unknown visual class keeps its streamed Left, Top, Width and Height.
    EXPECT_EQ(box->geometry(), QRect(250, 40, 140, 100));
    auto *inner = widget<QCheckBox>("InnerCheck");
    ASSERT_NE(inner, nullptr);
    // Children of an unknown visual class are still built, inside its widget.
    EXPECT_EQ(inner->parentWidget(), box);

    QObject *query = object("Query1");
    ASSERT_NE(query, nullptr);
    // A non-visual unknown class gets a plain object, not a widget.
    EXPECT_FALSE(query->isWidgetType());
    ASSERT_EQ(built.warnings.size(), 1) << built.warnings.join('\n').toStdString();
    EXPECT_TRUE(built.warnings[0].startsWith("DataSource1.DataSet: "))
        << "a data source takes no query stand-in";
}

} // namespace
