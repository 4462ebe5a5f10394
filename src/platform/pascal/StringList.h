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
    // Adds the lines of other with their objects, as Add does (a sorted list sorts them in).
    void addStrings(const StringListObject &other);
    // Assign: the lines of other and its settings, as the platform does; a list assigned to
    // itself ends empty.
    void assign(const StringListObject &other);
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

// A host class whose objects stand for lines the host keeps (a memo's Lines, a query's SQL).
// Scripts use them as TStrings: each member runs on a string list loaded from the host and
// stored back afterwards; the members of TStringList alone are refused, as the platform's
// TStrings has none of them.
class HostStringsClass : public ObjectClass {
public:
    // strings and stringList: the engine's built-in TStrings and TStringList.
    HostStringsClass(const QString &name, const ObjectClass &strings, const ObjectClass &stringList);

    // A string list of its own holding the lines of self.
    Value loadCopy(Object &self) const;
    // What Lines := List does: Assign.
    void assign(Object &self, const Value &source) const;

protected:
    virtual void load(Object &self, StringListObject &into) const = 0;
    // linesChanged: the member changed the lines or their objects, not only a setting.
    virtual void store(Object &self, const StringListObject &lines, bool linesChanged) const = 0;

private:
    const ObjectClass &m_stringList;
};

// The lines of any TStrings object as a string list: the list itself, or a loaded copy of host
// lines. Anything else raises EConvertError, naming the class that was to receive it.
Value stringsSource(const Value &value, const QString &receiver);

// Adds TStrings and TStringList (parent TObject) to a class list.
void addStringListClasses(
    const ObjectClass &objectClass, ValueHolders &holders, std::vector<std::unique_ptr<ObjectClass>> &into);

} // namespace vintrak::platform::pascal
