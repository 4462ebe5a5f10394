"""What xlrd reads from an .xls file.

usage: xlrd_dump.py cells FILE   prints a line "rows<TAB>columns", then one line
                                 "row<TAB>column<TAB>kind<TAB>value" per cell that is not empty
       xlrd_dump.py stream FILE  prints the size and SHA-1 of the compound file's Workbook stream
"""
import hashlib
import sys

import xlrd
import xlrd.compdoc


def escape(text):
    return text.replace('\\', '\\\\').replace('\t', '\\t').replace('\r', '\\r').replace('\n', '\\n')


def moment(book, cell):
    fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str.lower()
    y, mo, d, h, mi, s = xlrd.xldate_as_tuple(cell.value, book.datemode)
    if 'd' in fmt and 'h' in fmt:
        return 'datetime', '%04d-%02d-%02d %02d:%02d:%02d' % (y, mo, d, h, mi, s)
    if 'h' in fmt:
        return 'time', '%02d:%02d:%02d' % (h, mi, s)
    return 'date', '%04d-%02d-%02d' % (y, mo, d)


def cells(path):
    book = xlrd.open_workbook(path, formatting_info=True, ragged_rows=True, logfile=sys.stderr)
    sheet = book.sheet_by_index(0)
    out = ['%d\t%d' % (sheet.nrows, sheet.ncols)]
    for r in range(sheet.nrows):
        for c in range(sheet.row_len(r)):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            if cell.ctype == xlrd.XL_CELL_TEXT:
                kind, value = 'text', escape(cell.value)
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                kind, value = 'number', repr(cell.value)
            elif cell.ctype == xlrd.XL_CELL_DATE:
                kind, value = moment(book, cell)
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                kind, value = 'bool', str(cell.value)
            else:
                raise SystemExit('cell %d,%d has the type %d' % (r, c, cell.ctype))
            out.append('%d\t%d\t%s\t%s' % (r, c, kind, value))
    return '\n'.join(out)


def stream(path):
    with open(path, 'rb') as f:
        doc = xlrd.compdoc.CompDoc(f.read(), logfile=sys.stderr)
    data = doc.get_named_stream('Workbook')
    return '%d %s' % (len(data), hashlib.sha1(data).hexdigest())


if __name__ == '__main__':
    mode, path = sys.argv[1:3]
    sys.stdout.write((cells if mode == 'cells' else stream)(path) + '\n')
