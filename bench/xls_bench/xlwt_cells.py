"""Writes the bench's cells with xlwt and prints the seconds that took.

usage: xlwt_cells.py CELLS_JSON OUTPUT_XLS
Reading the JSON and making Python values of it are left out of the time."""
import datetime
import json
import sys
import time

import xlwt

headings, rows = json.load(open(sys.argv[1], encoding='utf-8'))
styles = {'d': 'dd/mm/yyyy', 't': 'hh:mm:ss', 'dt': 'dd/mm/yyyy hh:mm:ss'}
makers = {
    's': lambda v: v,
    'n': lambda v: v,
    'd': datetime.date.fromisoformat,
    't': datetime.time.fromisoformat,
    'dt': datetime.datetime.fromisoformat,
}
cells = [[None if c is None else (c[0], makers[c[0]](c[1])) for c in row] for row in rows]

start = time.perf_counter()
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('Sheet1')
formats = {kind: xlwt.easyxf(num_format_str=code) for kind, code in styles.items()}
for c, heading in enumerate(headings):
    sheet.write(0, c, heading)
for r, row in enumerate(cells, start=1):
    for c, cell in enumerate(row):
        if cell is None:
            continue
        kind, value = cell
        if kind in formats:
            sheet.write(r, c, value, formats[kind])
        else:
            sheet.write(r, c, value)
book.save(sys.argv[2])
print(time.perf_counter() - start)
