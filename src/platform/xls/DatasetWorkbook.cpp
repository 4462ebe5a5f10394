/*
 * Exports an open dataset through writeXlsFile: field names become the headings, and each cell is
 * read from the dataset only when the sheet writer asks for it.
 */
#include "platform/xls/DatasetWorkbook.h"

#include "platform/dataset/ClientDataset.h"
#include "platform/xls/Workbook.h"
#include "platform/xls/XlsError.h"

namespace vintrak::platform::xls {

void saveDatasetAsXls(const dataset::ClientDataset &data, const QString &path)
{
    if (!data.isActive())
        throw XlsError(QStringLiteral("The dataset to export to %1 is not open").arg(path));
    Sheet sheet;
    QList<bool> blob;
    for (const dataset::FieldDef &field : data.fields()) {
        sheet.headings.append(field.name);
        blob.append(field.kind == dataset::FieldKind::Blob);
    }
    sheet.rowCount = data.recordCount();
    // The lambda holds data and blob by reference, so it is valid only until this function
    // returns.
    sheet.cell = [&](int row, int column) { return blob[column] ? QVariant() : data.valueAt(row, column); };
    writeXlsFile(sheet, path);
}

} // namespace vintrak::platform::xls
