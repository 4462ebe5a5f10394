#pragma once

#include "platform/dataset/ClientDataset.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace vintrak::platform::datawidgets {

using dataset::ClientDataset;
using dataset::RecordRef;

// Where a lookup column or box finds the text it shows for a key.
struct LookupSource {
    const ClientDataset *dataset = nullptr;
    QString keyField;
    QString displayField;
};

// One column of a dataset grid. Built with the named constructors and the
// chained setters, e.g. GridColumn::lookup("สถานที่", "place_id", places).readOnly().
struct GridColumn {
    enum class Kind {
        Text, // the field's value as text (dates and times formatted)
        Check, // a check box over a text or number field
        Lookup, // shows the lookup's display text for the field's key
        RowNumber, // 1 for the first visible row; bound to no field
        Picture, // the field's bytes shown as an image (JPEG, PNG, BMP); no text
        Colour, // the field's stored colour value (StoredColour.h) as the cell's background; no text
    };

    Kind kind = Kind::Text;
    QString caption;
    QString field;
    bool isReadOnly = false;
    bool isFocusable = true;
    bool hasDropDown = false; // Lookup: edited through a list of the lookup's rows

    // Check: the field holds checkedValue when ticked and uncheckedValue when
    // cleared; greyValue (if set) shows as partly ticked; anything else unticked,
    // unless greyOtherValues: then only the unchecked value and an empty field do.
    QVariant checkedValue;
    QVariant uncheckedValue;
    std::optional<QVariant> greyValue;
    bool greyOtherValues = false;

    LookupSource lookupSource;

    // Background and text colour by condition; an invalid colour keeps the default.
    std::function<QColor(const RecordRef &record)> background;
    std::function<QColor(const RecordRef &record)> foreground;

    static GridColumn text(const QString &caption, const QString &field);
    static GridColumn check(const QString &caption, const QString &field, const QVariant &checkedValue,
        const QVariant &uncheckedValue);
    static GridColumn lookup(const QString &caption, const QString &field, const LookupSource &source);
    static GridColumn rowNumber(const QString &caption);
    static GridColumn picture(const QString &caption, const QString &field);
    static GridColumn colour(const QString &caption, const QString &field);

    GridColumn &readOnly()
    {
        isReadOnly = true;
        return *this;
    }
    GridColumn &notFocusable()
    {
        isFocusable = false;
        isReadOnly = true;
        return *this;
    }
    GridColumn &dropDown()
    {
        hasDropDown = true;
        return *this;
    }
    GridColumn &grey(const QVariant &value)
    {
        greyValue = value;
        return *this;
    }
    // A check box over a field that holds other data as loaded (a code, say)
    // shows that data as the grey state.
    GridColumn &greyOthers()
    {
        greyOtherValues = true;
        return *this;
    }
    GridColumn &colouredBy(std::function<QColor(const RecordRef &)> rule)
    {
        background = std::move(rule);
        return *this;
    }
    GridColumn &textColouredBy(std::function<QColor(const RecordRef &)> rule)
    {
        foreground = std::move(rule);
        return *this;
    }
};

} // namespace vintrak::platform::datawidgets
