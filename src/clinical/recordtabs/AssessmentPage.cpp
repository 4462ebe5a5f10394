/*
 * Builds the form of one assessment tab from a fixed design chosen by the tab's table. Each box
 * gets a caption and is bound to a field of the tab's dataset. Drop-downs take their lists from
 * RecordTabDatasets through member pointers, and number boxes take 0 to 1000. The delete and save
 * buttons only re-send their clicks as the page's signals.
 */
#include "clinical/recordtabs/AssessmentPage.h"

#include "clinical/recordtabs/RecordTabDatasets.h"
#include "platform/datawidgets/DataControls.h"
#include "platform/datawidgets/GridColumn.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vintrak {

using platform::datawidgets::DbLookupComboBox;
using platform::datawidgets::DbSpinBox;
using platform::datawidgets::LookupSource;

namespace {

    // One box of a design: caption, bound field, the list dataset as a member of
    // RecordTabDatasets, and the list's name field.
    struct Box {
        const char *caption;
        const char *field;
        // The list of a drop-down (its key is the field's name); none for a number box.
        platform::dataset::ClientDataset RecordTabDatasets::*list;
        // Passed as the lookup's third part; null wherever list is null.
        const char *nameField;
    };

    // A tab's boxes and the object names of its two buttons.
    struct Design {
        QList<Box> boxes; // the first is the choice box
        const char *deleteButton;
        const char *saveButton;
    };

    // In the order of Assessment.
    const Design kDesigns[] = {
        { { { "รหัสสภาวะสุขภาพ", "ovst_icf_type_id", &RecordTabDatasets::ovst_icf_type_cds,
                "ovst_icf_type_name" },
              { "ระดับของสภาวะสุขภาพ", "ovst_icf_level_type_id", &RecordTabDatasets::ovst_icf_level_type_cds,
                  "ovst_icf_level_type_name" } },
            "cxButton9", "cxButton8" },
        { { { "วิธีประเมิน", "ovst_functional_type_id", &RecordTabDatasets::ovst_functional_type_cds,
                "ovst_functional_type_name" },
              { "คะแนน", "ovst_functional_score", nullptr, nullptr },
              { "ภาวะพึ่งพิงผู้สูงอายุ", "ovst_functional_dependent_type_id",
                  &RecordTabDatasets::ovst_functional_dependent_type_cds,
                  "ovst_functional_dependent_type_name" } },
            "cxButton15", "cxButton14" },
    };

    // Any table other than the health-status one gets the functional-status design, so a further
    // Assessment value would fall into kDesigns[1].
    const Design &designOf(const AssessmentTab &tab)
    {
        const QString table = tab.table().table;
        return table == assessmentTable(Assessment::HealthStatus).table ? kDesigns[0] : kDesigns[1];
    }

} // namespace

AssessmentPage::AssessmentPage(AssessmentTab &tab, RecordTabDatasets &lists, QWidget *parent)
    : QWidget(parent)
{
    const Design &design = designOf(tab);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Size-hint fields keep the fixed widths set below.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    layout->addLayout(form);
    for (const Box &box : design.boxes) {
        const QString field = QString::fromLatin1(box.field);
        QWidget *control = nullptr;
        if (box.list) {
            auto *combo = new DbLookupComboBox(this);
            combo->setFixedWidth(360);
            // lists.*box.list picks that member of the given datasets; the lookup gets its
            // address.
            combo->setLookup(LookupSource { &(lists.*box.list), field, QString::fromLatin1(box.nameField) });
            combo->bindField(tab.dataset(), field);
            // The first drop-down becomes the choice box; in both designs it is the first box.
            if (!m_choiceBox)
                m_choiceBox = combo;
            control = combo;
        } else {
            auto *spin = new DbSpinBox(this);
            spin->setRange(0, 1000);
            spin->setFixedWidth(120);
            spin->bindField(tab.dataset(), field);
            control = spin;
        }
        // For example "ovst_functional_scoreBox".
        control->setObjectName(field + QStringLiteral("Box"));
        form->addRow(QString::fromUtf8(box.caption), control);
    }
    layout->addStretch();

    auto *bar = new QHBoxLayout;
    m_delete = new QPushButton(QStringLiteral("ลบข้อมูล"), this);
    m_delete->setObjectName(QString::fromLatin1(design.deleteButton));
    m_save = new QPushButton(QStringLiteral("บันทึก"), this);
    m_save->setObjectName(QString::fromLatin1(design.saveButton));
    // Hidden from the start.
    m_save->setVisible(false);
    bar->addWidget(m_delete);
    bar->addWidget(m_save);
    bar->addStretch();
    layout->addLayout(bar);

    // The page does nothing itself on a click; the owner connects to these signals.
    connect(m_delete, &QPushButton::clicked, this, &AssessmentPage::deleteClicked);
    connect(m_save, &QPushButton::clicked, this, &AssessmentPage::saveClicked);
}

} // namespace vintrak
