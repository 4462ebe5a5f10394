/*
 * A checklist dialog. setItems fills the list with checkable, unticked items, the only button
 * closes the dialog, and tickedItems reads the checked texts back afterwards.
 * chooseFromMultipleList runs that whole cycle modally, centred on the screen.
 */
#include "lookup/MultipleListQueryForm.h"

#include "lookup/DialogPlacement.h"
#include "ui_MultipleListQueryForm.h"

namespace vintrak {

TMultipleListQueryForm::TMultipleListQueryForm(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TMultipleListQueryForm>())
{
    m_ui->setupUi(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::close);
}

TMultipleListQueryForm::~TMultipleListQueryForm() = default;

void TMultipleListQueryForm::setItems(const QStringList &items)
{
    // Clearing first makes a second call replace the items instead of adding to them.
    m_ui->ListBox->clear();
    for (const QString &text : items) {
        auto *item = new QListWidgetItem(text, m_ui->ListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList TMultipleListQueryForm::tickedItems() const
{
    QStringList ticked;
    for (int row = 0; row < m_ui->ListBox->count(); ++row) {
        const QListWidgetItem *item = m_ui->ListBox->item(row);
        if (item->checkState() == Qt::Checked)
            ticked << item->text();
    }
    return ticked;
}

QStringList chooseFromMultipleList(const QStringList &items)
{
    TMultipleListQueryForm dialog;
    dialog.setItems(items);
    centreOn(dialog, nullptr);
    dialog.exec();
    // Read after exec returns, whichever way the dialog was closed; an empty list when nothing was
    // ticked.
    return dialog.tickedItems();
}

} // namespace vintrak
