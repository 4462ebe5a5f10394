#pragma once

#include "platform/dataset/ClientDataset.h"

namespace vintrak {

// Posts the dataset's pending edit or insert, if there is one.
inline void postPending(platform::dataset::ClientDataset &dataset)
{
    using State = platform::dataset::ClientDataset::State;
    if (dataset.state() == State::Edit || dataset.state() == State::Insert)
        dataset.post();
}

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

} // namespace vintrak
