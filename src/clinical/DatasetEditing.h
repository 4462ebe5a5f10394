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

} // namespace vintrak
