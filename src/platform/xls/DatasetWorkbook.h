#pragma once

#include <QString>

namespace vintrak::platform::dataset {
class ClientDataset;
}

namespace vintrak::platform::xls {

// Saves the visible records of an open dataset as an .xls sheet: the field names as headings,
// one column per field in field order, a NULL a blank cell. Blob fields (pictures, binary data)
// stay blank: a cell cannot show them. Throws XlsError when the dataset is closed, when it has
// more records or fields than a sheet holds, or when the file cannot be written; nothing is
// written then.
void saveDatasetAsXls(const dataset::ClientDataset &data, const QString &path);

} // namespace vintrak::platform::xls
