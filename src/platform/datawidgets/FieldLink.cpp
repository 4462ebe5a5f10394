/*
 * Keeps one control in step with one field of the dataset's current record: dataset signals call
 * refresh, which hands the value to the control's show callback, and write goes back the other
 * way. The m_writing flag stops the link's own writes from echoing back into the control mid-edit.
 */
#include "platform/datawidgets/FieldLink.h"

namespace vintrak::platform::datawidgets {

FieldLink::FieldLink(ClientDataset &dataset, const QString &field, ShowValue show, QObject *parent)
    : QObject(parent)
    , m_dataset(&dataset)
    , m_field(field)
    , m_show(std::move(show))
{
    connect(&dataset, &ClientDataset::currentChanged, this, &FieldLink::refresh);
    connect(&dataset, &ClientDataset::reset, this, &FieldLink::refresh);
    connect(&dataset, &ClientDataset::stateChanged, this, &FieldLink::refresh);
    // Only a change to the current row matters: recNo() counts from 1 and rows from 0, so record 3
    // is row 2.
    connect(&dataset, &ClientDataset::rowChanged, this, [this](int row) {
        if (!m_writing && m_dataset && row == m_dataset->recNo() - 1)
            refresh();
    });
    refresh();
}

void FieldLink::refresh()
{
    if (m_writing)
        return;
    // Without an active dataset, a current record or the field, the control is shown an invalid
    // value with hasRecord false.
    const bool hasRecord
        = m_dataset && m_dataset->isActive() && m_dataset->recNo() > 0 && m_dataset->fieldIndex(m_field) >= 0;
    m_show(hasRecord ? m_dataset->value(m_field) : QVariant(), hasRecord);
}

bool FieldLink::write(const QVariant &value)
{
    if (!m_dataset || !m_dataset->isActive() || m_dataset->recNo() == 0)
        return false;
    m_writing = true;
    // The record goes into edit only from Browse, so a record already in edit or insert is written
    // as it is.
    try {
        if (m_dataset->state() == ClientDataset::State::Browse)
            m_dataset->edit();
        m_dataset->setValue(m_field, value);
    } catch (...) {
        // The flag is cleared before refresh, which would otherwise return at once, so the control
        // shows the dataset's value again before the exception goes on to the caller.
        m_writing = false;
        refresh();
        throw;
    }
    m_writing = false;
    return true;
}

} // namespace vintrak::platform::datawidgets
