#pragma once

#include <QGroupBox>
#include <QList>

class QButtonGroup;
class QRadioButton;

namespace vintrak::platform::forms {

// A group box of radio buttons made from a list of item texts, laid out in columns; the
// item index is the checked button (-1: none).
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget *parent = nullptr);

    QStringList items() const { return m_items; }
    // Keeps the item index when it still names an item.
    void setItems(const QStringList &items);
    int itemIndex() const { return m_itemIndex; }
    void setItemIndex(int index);
    int columns() const { return m_columns; }
    void setColumns(int columns);
    QRadioButton *button(int index) const { return m_buttons.value(index); }

signals:
    // The item index changed, by the user or by code.
    void clicked();

private:
    void rebuild();

    QStringList m_items;
    QList<QRadioButton *> m_buttons;
    QButtonGroup *m_group;
    int m_itemIndex = -1;
    int m_columns = 1;
};

} // namespace vintrak::platform::forms
