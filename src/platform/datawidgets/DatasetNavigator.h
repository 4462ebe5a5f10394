#pragma once

#include "platform/dataset/ClientDataset.h"

#include <QWidget>

#include <functional>

class QToolButton;

namespace vintrak::platform::datawidgets {

using dataset::ClientDataset;

// The button strip under a grid: move, insert, delete, post, cancel.
class DatasetNavigator : public QWidget {
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Post, Cancel };

    explicit DatasetNavigator(ClientDataset &dataset, QWidget *parent = nullptr);

    // Asked before a deletion; the default asks the user in a message box.
    void setDeleteConfirmation(std::function<bool(QWidget *parent)> confirm)
    {
        m_confirmDelete = std::move(confirm);
    }
    void setButtonVisible(Button button, bool visible);
    QToolButton *button(Button button) const;

    void trigger(Button button);

private:
    void updateButtons();

    ClientDataset &m_dataset;
    QList<QToolButton *> m_buttons;
    std::function<bool(QWidget *)> m_confirmDelete;
};

} // namespace vintrak::platform::datawidgets
