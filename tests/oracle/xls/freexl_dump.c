/* Prints what libfreexl reads from the first sheet of an .xls file: a line "rows<TAB>columns",
   then one line "row<TAB>column<TAB>kind<TAB>value" per cell that is not empty, text with
   backslash, tab, carriage return and line feed escaped. */
#include <freexl.h>
#include <stdio.h>

/* Writes the text byte by byte, so the bytes of UTF-8 characters pass through unchanged.
   Backslash, tab, carriage return and line feed become two-character escapes, which keeps each
   cell on one line and its fields tab-separated. For example, a cell holding a, tab, b prints as
   a\tb. Because the backslash itself is escaped too, the output can be read back without
   ambiguity. An empty text prints nothing. */
static void print_text(const char *text)
{
    for (const char *p = text; *p; ++p) {
        switch (*p) {
        case '\\':
            fputs("\\\\", stdout);
            break;
        case '\t':
            fputs("\\t", stdout);
            break;
        case '\r':
            fputs("\\r", stdout);
            break;
        case '\n':
            fputs("\\n", stdout);
            break;
        default:
            putchar(*p);
        }
    }
}

int main(int argc, char **argv)
{
    const void *handle;
    unsigned int rows;
    unsigned short columns;
    /* The argument count is tested first so that argv[1] is only read when it exists. */
    if (argc != 2 || freexl_open(argv[1], &handle) != FREEXL_OK) {
        fprintf(stderr, "freexl cannot open the file\n");
        return 1;
    }
    /* The dimensions are asked only after sheet 0 is made active, since they belong to the active
       sheet. */
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        fprintf(stderr, "freexl cannot read the first sheet\n");
        return 1;
    }
    /* columns is an unsigned short, so it is cast to match %u. */
    printf("%u\t%u\n", rows, (unsigned)columns);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) {
                fprintf(stderr, "freexl cannot read cell %u,%u\n", r, (unsigned)c);
                return 1;
            }
            const char *kind = NULL;
            /* Each continue here skips to the next column of the enclosing loop, not just out of
               the switch. Integers and doubles are both labelled "number". %.17g prints enough
               digits to give back the same double, so 0.1 prints as 0.10000000000000001. */
            switch (cell.type) {
            case FREEXL_CELL_NULL:
                continue;
            case FREEXL_CELL_INT:
                printf("%u\t%u\tnumber\t%d\n", r, (unsigned)c, cell.value.int_value);
                continue;
            case FREEXL_CELL_DOUBLE:
                printf("%u\t%u\tnumber\t%.17g\n", r, (unsigned)c, cell.value.double_value);
                continue;
            /* Text, shared-string text, dates, datetimes and times all break out of the switch
               with only a label chosen. The code then prints each of them from text_value. */
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                kind = "text";
                break;
            case FREEXL_CELL_DATE:
                kind = "date";
                break;
            case FREEXL_CELL_DATETIME:
                kind = "datetime";
                break;
            case FREEXL_CELL_TIME:
                kind = "time";
                break;
            /* Any other type ends the program with an error instead of printing a guess. */
            default:
                fprintf(stderr, "freexl gave cell %u,%u the type %d\n", r, (unsigned)c, cell.type);
                return 1;
            }
            printf("%u\t%u\t%s\t", r, (unsigned)c, kind);
            print_text(cell.value.text_value);
            putchar('\n');
        }
    }
    freexl_close(handle);
    return 0;
}
