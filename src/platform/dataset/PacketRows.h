#pragma once

#include <QDate>
#include <QList>
#include <QSharedDataPointer>
#include <QStringView>
#include <QTime>
#include <QVariant>

#include <initializer_list>
#include <iterator>
#include <vector>

namespace vintrak::platform::dataset {

// One row: one value per field, in field order.
using Row = QList<QVariant>;

// The rows of a packet, held column by column: one array of values per column and the
// texts of a column in a few large blocks, so that reading ten thousand rows makes a few
// dozen allocations instead of one per row and per text. A value is made when it is read.
// A column whose values are not all of one plain type (numbers, texts, dates, times,
// local date-times, bytes) keeps them as they came. Copies share the rows until one of
// them changes.
class PacketRows {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Row;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = Row;

        const_iterator(const PacketRows *rows, qsizetype row)
            : m_rows(rows)
            , m_row(row)
        {
        }
        Row operator*() const { return m_rows->at(m_row); }
        const_iterator &operator++()
        {
            ++m_row;
            return *this;
        }
        bool operator==(const const_iterator &) const = default;

    private:
        const PacketRows *m_rows;
        qsizetype m_row;
    };

    PacketRows();
    PacketRows(std::initializer_list<Row> rows);
    PacketRows(const QList<Row> &rows); // NOLINT: a list of rows is what the packet holds
    PacketRows(const PacketRows &);
    PacketRows(PacketRows &&) noexcept;
    PacketRows &operator=(const PacketRows &);
    PacketRows &operator=(PacketRows &&) noexcept;
    ~PacketRows();

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    // The number of values in each row; 0 until a row is added.
    qsizetype columnCount() const;

    QVariant value(qsizetype row, qsizetype column) const;
    // Is the value null? Without making it.
    bool isNull(qsizetype row, qsizetype column) const;
    // Rows are made when read: const, so that writing into one cannot look like a change.
    const Row at(qsizetype row) const;
    const Row operator[](qsizetype row) const { return at(row); }
    const Row value(qsizetype row) const { return row >= 0 && row < size() ? at(row) : Row(); }
    const Row first() const { return at(0); }
    const Row last() const { return at(size() - 1); }
    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, size() }; }

    // Every row holds as many values as the first; a row of another size throws DataError.
    void append(const Row &row);
    void append(const PacketRows &from, qsizetype row); // row `row` of `from`
    void push_back(const Row &row) { append(row); }
    PacketRows &operator<<(const Row &row)
    {
        append(row);
        return *this;
    }
    void reserve(qsizetype rows);
    void clear();
    void setValue(qsizetype row, qsizetype column, const QVariant &value);

    // For readers that decode in place: rows of `columns` nulls, whose values the setters
    // below then give without a QVariant each.
    void appendNullRows(qsizetype count, qsizetype columns);
    void setInt(qsizetype row, qsizetype column, int value);
    void setLongLong(qsizetype row, qsizetype column, qlonglong value);
    void setULongLong(qsizetype row, qsizetype column, qulonglong value);
    void setDouble(qsizetype row, qsizetype column, double value);
    void setDate(qsizetype row, qsizetype column, QDate value);
    void setTime(qsizetype row, qsizetype column, QTime value);
    // A date-time in local time.
    void setLocalDateTime(qsizetype row, qsizetype column, QDate date, QTime time);
    void setText(qsizetype row, qsizetype column, QStringView text);
    // Kept as UTF-8 and decoded when read, as QString::fromUtf8 decodes.
    void setUtf8Text(qsizetype row, qsizetype column, const char *data, qsizetype length);

    // For writers that format values without a QDateTime each: the date and time of a
    // local date-time the column keeps as such; false for a null or any other value.
    bool localDateTimeAt(qsizetype row, qsizetype column, QDate *date, QTime *time) const;

    // Is every non-null value of the column of this type? Without making the values; true
    // while there are no rows.
    bool columnHoldsOnly(qsizetype column, int typeId) const;

    // The same values in the same places.
    bool operator==(const PacketRows &other) const;

private:
    struct Column;
    struct Data;

    Column &writable(qsizetype row, qsizetype column);

    QSharedDataPointer<Data> d;
};

} // namespace vintrak::platform::dataset
