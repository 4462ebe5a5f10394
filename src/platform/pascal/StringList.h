#pragma once

#include "platform/pascal/Object.h"

#include <QStringList>

#include <vector>

namespace vintrak::platform::pascal {

// The object behind TStrings and TStringList. Texts compare without regard to case unless
// CaseSensitive is set; Text joins lines with CR LF, as the original platform did.
class StringListObject final : public Object {
public:
    enum class Duplicates { Ignore, Accept, Error };

    explicit StringListObject(const ObjectClass &cls);

    QStringList strings;
    // The object of each line (AddObject, Objects[]); lines past its end have none.
    std::vector<Value> objects;
    bool sorted = false;
    bool caseSensitive = false;
    bool strictDelimiter = false;
    Duplicates duplicates = Duplicates::Ignore;
    QChar delimiter = u',';
    QChar quoteChar = u'"';
    QChar nameValueSeparator = u'=';

    int add(const QString &s);
    void insert(qsizetype index, const QString &s);
    void remove(qsizetype index);
    void clear();
    Value objectAt(qsizetype index) const;
    void setObject(qsizetype index, Value object);
    void exchange(qsizetype i, qsizetype j);
    void move(qsizetype from, qsizetype to);
    // Binary search, as on a sorted list: the position of s or where it would go.
    bool find(const QString &s, qsizetype &index) const;
    qsizetype indexOf(const QString &s) const;
    qsizetype indexOfName(const QString &name) const;
    void sort();
    QString text() const;
    void setText(const QString &text);
    QString delimitedText() const;
    void setDelimitedText(const QString &text);
    QString value(const QString &name) const;
    void setValue(const QString &name, const QString &value);
    QString nameAt(qsizetype index) const;
    QString valueAt(qsizetype index) const;
    // Raises EStringListError for an index outside the list.
    void checkIndex(qsizetype index) const;

protected:
    void onFree() override { clear(); }
    void dropValues() override { objects.clear(); }

private:
    int compare(const QString &a, const QString &b) const;
    void insertObjectSlot(qsizetype index);
};

// Adds TStrings and TStringList (parent TObject) to a class list.
void addStringListClasses(
    const ObjectClass &objectClass, ValueHolders &holders, std::vector<std::unique_ptr<ObjectClass>> &into);

} // namespace vintrak::platform::pascal
