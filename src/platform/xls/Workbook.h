#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace vintrak::platform::xls {

// What one .xls sheet can hold below its heading row.
constexpr int kMaxDataRows = 65535;
constexpr int kMaxColumns = 256;

// One sheet: a row of headings, then rowCount rows whose cells are read through cell(row, column).
// A cell is an invalid QVariant (left blank), a bool, an integer or floating number, a QString
// (cut at 32,767 characters, all a cell holds), or a QDate, QTime or QDateTime, written as a
// serial day number with a day-first date format.
struct Sheet {
    QStringList headings;
    int rowCount = 0;
    std::function<QVariant(int row, int column)> cell;
};

// The BIFF8 workbook stream of one worksheet named "Sheet1". Throws XlsError, before it reads a
// cell, when the sheet has more rows or columns than a sheet holds, and for a cell of another type.
QByteArray workbookStream(const Sheet &sheet);

// Writes the sheet as an .xls file (the workbook stream inside a compound file). The file
// appears whole or not at all: on an error an earlier file of that name stays as it was.
void writeXlsFile(const Sheet &sheet, const QString &path);

} // namespace vintrak::platform::xls
