/*
 * A strip of tool buttons that drives a ClientDataset. Each click goes to trigger, which calls the
 * matching dataset method inside runGuarded. updateButtons then enables each button from whether
 * the dataset is active, empty or in an edit state. Buttons are made from kButtons and appended in
 * its order, and button() looks them up by the enum's integer value, so kButtons must list the
 * Button values in enum order. Enabled states are refreshed on the dataset's stateChanged,
 * currentChanged and reset signals and after every trigger.
 */
#include "platform/datawidgets/DatasetNavigator.h"

#include "platform/datawidgets/ErrorGuard.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QToolButton>

namespace vintrak::platform::datawidgets {

namespace {

    // One button: the action it triggers, its face text, and the hint shown, through tr, as its
    // tooltip.
    struct ButtonSpec {
        DatasetNavigator::Button button;
        const char *text;
        const char *hint;
    };

    // One row per button, in the order they stand on the strip.
    constexpr ButtonSpec kButtons[] = {
        { DatasetNavigator::Button::First, "|<", "First record" },
        { DatasetNavigator::Button::Prior, "<", "Prior record" },
        { DatasetNavigator::Button::Next, ">", "Next record" },
        { DatasetNavigator::Button::Last, ">|", "Last record" },
        { DatasetNavigator::Button::Insert, "+", "Insert record" },
        { DatasetNavigator::Button::Delete, "-", "Delete record" },
        { DatasetNavigator::Button::Post, "\u2713", "Post edit" },
        { DatasetNavigator::Button::Cancel, "\u2715", "Cancel edit" },
    };

} // namespace

DatasetNavigator::DatasetNavigator(ClientDataset &dataset, QWidget *parent)
    : QWidget(parent)
    , m_dataset(dataset)
{
    // The default confirmation; setDeleteConfirmation replaces it, for example with a function
    // that returns true without asking.
    m_confirmDelete = [](QWidget *p) {
        return QMessageBox::question(p, tr("Confirm"), tr("Delete record?")) == QMessageBox::Yes;
    };
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (const ButtonSpec &spec : kButtons) {
        auto *b = new QToolButton(this);
        // Read as UTF-8 because the Post and Cancel faces are non-ASCII characters.
        b->setText(QString::fromUtf8(spec.text));
        b->setToolTip(tr(spec.hint));
        b->setAutoRaise(true);
        // The enum value is captured by value, so each button triggers its own action rather than
        // the last one in the loop.
        connect(b, &QToolButton::clicked, this, [this, which = spec.button] { trigger(which); });
        layout->addWidget(b);
        m_buttons.append(b);
    }
    // The stretch keeps the buttons packed at the start of the strip.
    layout->addStretch();
    connect(&m_dataset, &ClientDataset::stateChanged, this, &DatasetNavigator::updateButtons);
    connect(&m_dataset, &ClientDataset::currentChanged, this, &DatasetNavigator::updateButtons);
    connect(&m_dataset, &ClientDataset::reset, this, &DatasetNavigator::updateButtons);
    // Sets the first enabled states before any dataset signal arrives.
    updateButtons();
}

QToolButton *DatasetNavigator::button(Button which) const
{
    // Works only because m_buttons was filled in Button enum order; a Button value with no entry
    // in kButtons would be out of range.
    return m_buttons.at(int(which));
}

void DatasetNavigator::setButtonVisible(Button which, bool visible)
{
    button(which)->setVisible(visible);
}

void DatasetNavigator::trigger(Button which)
{
    // Each action runs through runGuarded, with this strip as the widget it is given.
    runGuarded(this, [&] {
        switch (which) {
        case Button::First:
            m_dataset.first();
            break;
        case Button::Prior:
            m_dataset.prior();
            break;
        case Button::Next:
            m_dataset.next();
            break;
        case Button::Last:
            m_dataset.last();
            break;
        case Button::Insert:
            m_dataset.insert();
            break;
        case Button::Delete:
            // On an empty dataset Delete does nothing and asks nothing; a refused confirmation
            // keeps the record.
            if (!m_dataset.isEmpty() && m_confirmDelete(this))
                m_dataset.deleteRecord();
            break;
        case Button::Post:
            m_dataset.post();
            break;
        case Button::Cancel:
            m_dataset.cancel();
            break;
        }
    });
    // Refreshed here once the guarded action has returned, as well as on the dataset's signals.
    updateButtons();
}

void DatasetNavigator::updateButtons()
{
    const bool active = m_dataset.isActive();
    const bool editing = m_dataset.state() == ClientDataset::State::Edit
        || m_dataset.state() == ClientDataset::State::Insert;
    // Moving and deleting need an active, non-empty dataset; Insert needs only an active one; Post
    // and Cancel need the Edit or Insert state.
    const bool hasRecord = active && !m_dataset.isEmpty();
    button(Button::First)->setEnabled(hasRecord);
    button(Button::Prior)->setEnabled(hasRecord);
    button(Button::Next)->setEnabled(hasRecord);
    button(Button::Last)->setEnabled(hasRecord);
    button(Button::Insert)->setEnabled(active);
    button(Button::Delete)->setEnabled(hasRecord);
    button(Button::Post)->setEnabled(editing);
    button(Button::Cancel)->setEnabled(editing);
}

} // namespace vintrak::platform::datawidgets
