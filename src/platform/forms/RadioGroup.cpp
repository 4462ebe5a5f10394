#include "platform/forms/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace vintrak::platform::forms {

RadioGroup::RadioGroup(QWidget *parent)
    : QGroupBox(parent)
    , m_group(new QButtonGroup(this))
{
    new QGridLayout(this);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id != m_itemIndex) {
            m_itemIndex = id;
            emit clicked();
        }
    });
}

void RadioGroup::setItems(const QStringList &items)
{
    if (items == m_items)
        return;
    m_items = items;
    if (m_itemIndex >= items.size())
        m_itemIndex = -1;
    rebuild();
}

void RadioGroup::setItemIndex(int index)
{
    if (index < -1)
        index = -1;
    if (index >= m_items.size())
        index = int(m_items.size()) - 1;
    if (index == m_itemIndex)
        return;
    m_itemIndex = index;
    if (index >= 0) {
        m_buttons[index]->setChecked(true);
    } else if (QAbstractButton *checked = m_group->checkedButton()) {
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
    emit clicked();
}

void RadioGroup::setColumns(int columns)
{
    m_columns = std::max(1, columns);
    rebuild();
}

void RadioGroup::rebuild()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    auto *grid = static_cast<QGridLayout *>(layout());
    const int perColumn = int((m_items.size() + m_columns - 1) / m_columns);
    for (int i = 0; i < m_items.size(); ++i) {
        auto *button = new QRadioButton(m_items[i], this);
        m_group->addButton(button, i);
        grid->addWidget(button, perColumn ? i % perColumn : 0, perColumn ? i / perColumn : 0);
        m_buttons.append(button);
    }
    if (m_itemIndex >= 0)
        m_buttons[m_itemIndex]->setChecked(true);
}

} // namespace vintrak::platform::forms
