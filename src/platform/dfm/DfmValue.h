#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vintrak::platform::dfm {

// Null is a variant property holding Null ("Value = Null", or tag 0 in a value's place);
// Nil is an object reference holding none.
enum class DfmValueKind {
    Integer,
    Float,
    String,
    Identifier,
    Boolean,
    Nil,
    Null,
    Set,
    List,
    Collection,
    Binary
};

// How a float was stored; the value itself is always held as a double.
enum class DfmFloatType { Extended, Single, Currency, Date, Double };

// How a string was stored in the binary form. The text form has no such mark: its
// strings count as Ansi when they are pure ASCII and as Utf8 otherwise, which is
// how a Unicode-era writer stores them.
enum class DfmStringType { Ansi, Utf8, Wide };

struct DfmProperty;
struct DfmCollectionItem;

// One property value of a component stream. Accessors of another kind give an empty
// value (0, false, empty text or list), as QVariant does.
class DfmValue {
public:
    DfmValue();
    DfmValue(const DfmValue &other);
    DfmValue(DfmValue &&other) noexcept;
    DfmValue &operator=(const DfmValue &other);
    DfmValue &operator=(DfmValue &&other) noexcept;
    ~DfmValue();

    static DfmValue integer(qint64 value);
    static DfmValue floating(double value, DfmFloatType type = DfmFloatType::Extended);
    static DfmValue string(const QString &text, DfmStringType type);
    static DfmValue identifier(const QString &name);
    static DfmValue boolean(bool value);
    static DfmValue nil();
    static DfmValue null();
    static DfmValue set(const QStringList &names);
    static DfmValue list(std::vector<DfmValue> items);
    static DfmValue collection(std::vector<DfmCollectionItem> items);
    static DfmValue binary(const QByteArray &data);

    DfmValueKind kind() const { return m_kind; }

    qint64 toInteger() const;
    double toFloat() const; // integers convert as well
    DfmFloatType floatType() const { return m_floatType; }
    QString text() const; // a string's text or an identifier's name
    DfmStringType stringType() const { return m_stringType; }
    bool toBool() const;
    QStringList setNames() const;
    const std::vector<DfmValue> &listItems() const;
    const std::vector<DfmCollectionItem> &collectionItems() const;
    QByteArray binaryData() const;

    // Exact comparison, storage types included.
    bool operator==(const DfmValue &other) const;

private:
    explicit DfmValue(DfmValueKind kind);

    DfmValueKind m_kind = DfmValueKind::Nil;
    qint64 m_integer = 0;
    double m_float = 0;
    DfmFloatType m_floatType = DfmFloatType::Extended;
    DfmStringType m_stringType = DfmStringType::Ansi;
    QString m_text;
    QStringList m_names;
    QByteArray m_binary;
    std::vector<DfmValue> m_items;
    std::vector<DfmCollectionItem> m_collection;
};

struct DfmProperty {
    QString name; // dotted for nested properties: "Font.Name"
    DfmValue value;

    bool operator==(const DfmProperty &other) const = default;
};

struct DfmCollectionItem {
    std::optional<qint64> order;
    std::vector<DfmProperty> properties;

    bool operator==(const DfmCollectionItem &other) const = default;
};

// Property names compare without regard to letter case, as the platform's do.
const DfmValue *findProperty(const std::vector<DfmProperty> &properties, QStringView name);

} // namespace vintrak::platform::dfm
