#pragma once

#include "platform/dataset/ClientDataset.h"

namespace vintrak {

// Appends a row, lets fill() set its values and posts it. A row that fails is dropped, so
// the dataset is left browsing and holds no half-made row.
template <typename Fill> void appendPosted(platform::dataset::ClientDataset &dataset, Fill fill)
{
    dataset.append();
    try {
        fill();
        dataset.post();
    } catch (...) {
        dataset.cancel();
        throw;
    }
}

// Some change of the dataset is not stored yet: a logged change, an edit that changed a
// value, or a new row that was given one.
inline bool hasPendingChanges(const platform::dataset::ClientDataset &dataset)
{
    using State = platform::dataset::ClientDataset::State;
    if (!dataset.isActive())
        return false;
    if (dataset.changeCount() > 0)
        return true;
    if (dataset.state() == State::Insert)
        return dataset.isModified();
    if (dataset.state() == State::Edit) {
        for (int field = 0; field < dataset.fieldCount(); ++field) {
            if (!platform::dataset::sameValue(
                    dataset.value(field), dataset.oldValue(dataset.field(field).name)))
                return true;
        }
    }
    return false;
}

} // namespace vintrak
