/*
 * Named constructors for grid columns; each one starts from text(), which sets only caption and
 * field, and then sets its kind and the defaults that kind needs.
 */
#include "platform/datawidgets/GridColumn.h"

namespace vintrak::platform::datawidgets {

GridColumn GridColumn::text(const QString &caption, const QString &field)
{
    GridColumn c;
    c.caption = caption;
    c.field = field;
    return c;
}

GridColumn GridColumn::check(const QString &caption, const QString &field, const QVariant &checkedValue,
    const QVariant &uncheckedValue)
{
    // Any Check value outside the checked and unchecked pair is left to greyValue and
    // greyOtherValues, which grey() and greyOthers() set later.
    GridColumn c = text(caption, field);
    c.kind = Kind::Check;
    c.checkedValue = checkedValue;
    c.uncheckedValue = uncheckedValue;
    return c;
}

GridColumn GridColumn::lookup(const QString &caption, const QString &field, const LookupSource &source)
{
    GridColumn c = text(caption, field);
    c.kind = Kind::Lookup;
    c.lookupSource = source;
    return c;
}

// Bound to no field, so field stays empty; it is read-only and cannot take focus, as
// notFocusable() would also make it.
GridColumn GridColumn::rowNumber(const QString &caption)
{
    GridColumn c;
    c.kind = Kind::RowNumber;
    c.caption = caption;
    c.isReadOnly = true;
    c.isFocusable = false;
    return c;
}

GridColumn GridColumn::picture(const QString &caption, const QString &field)
{
    // Picture and colour cells show no text to edit, so both start read-only.
    GridColumn c = text(caption, field);
    c.kind = Kind::Picture;
    c.isReadOnly = true;
    return c;
}

GridColumn GridColumn::colour(const QString &caption, const QString &field)
{
    GridColumn c = text(caption, field);
    c.kind = Kind::Colour;
    c.isReadOnly = true;
    return c;
}

} // namespace vintrak::platform::datawidgets
