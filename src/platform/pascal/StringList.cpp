/*
 * Implements the script platform's TStrings and TStringList on StringListObject, which keeps a
 * list of lines and, beside it, a vector of per-line objects that may be shorter than the lines.
 * Every insert, removal or reordering adjusts that vector only as far as it reaches, so the two
 * stay aligned by index. On a sorted list, add and find use a binary search that depends on the
 * lines already being in compare order, so the Sorted and CaseSensitive setters re-sort.
 * addStringListClasses registers the members on TStrings and derives TStringList from it.
 * HostStringsClass re-wraps those members so each one runs on a copy loaded from the host and then
 * stored back, and stringsSource turns either kind of object into a list for Assign and
 * AddStrings.
 */
#include "platform/pascal/StringList.h"

#include "platform/pascal/Engine.h"
#include "platform/pascal/ScriptError.h"

namespace vintrak::platform::pascal {

namespace {

    // Marked noreturn, so callers carry on straight after a failed check without an else branch.
    [[noreturn]] void failList(const QString &message)
    {
        throw RuntimeError(QStringLiteral("EStringListError"), message);
    }

    bool isBlank(QChar c)
    {
        // NUL (code 0) is not blank here, so skipping blanks stops at it.
        return c.unicode() >= 1 && c.unicode() <= u' ';
    }

    // The members of the platform's TStrings, which host lines offer.
    const char *const kStringsMembers[] = {
        "Count",
        "Strings",
        "Text",
        "CommaText",
        "DelimitedText",
        "Delimiter",
        "QuoteChar",
        "NameValueSeparator",
        "StrictDelimiter",
        "Values",
        "Names",
        "ValueFromIndex",
        "Capacity",
        "Objects",
        "Add",
        "AddObject",
        "Append",
        "Insert",
        "Delete",
        "Clear",
        "IndexOf",
        "IndexOfName",
        "Exchange",
        "Move",
        "AddStrings",
        "Assign",
        "BeginUpdate",
        "EndUpdate",
    };

    // Members of TStringList alone.
    const char *const kStringListOnly[] = { "Sorted", "Duplicates", "CaseSensitive", "Sort", "Find" };

} // namespace

// addStringListClasses gives TStringList its holders, so each list built from that class joins
// them; a class without holders skips this step.
StringListObject::StringListObject(const ObjectClass &cls)
    : Object(cls)
{
    // The objects of its lines may refer back to it.
    if (cls.valueHolders())
        joinValueHolders(*cls.valueHolders());
}

int StringListObject::compare(const QString &a, const QString &b) const
{
    // The sign of this result orders both find and sort; with CaseSensitive off, "abc" and "ABC"
    // compare equal.
    return a.compare(b, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// On a match the search keeps narrowing to the left. Under Accept it therefore lands on the first
// of a run of equal lines: for ["b","b","b"] and "b", middle 1 matches, then middle 0 matches, and
// index ends at 0.
bool StringListObject::find(const QString &s, qsizetype &index) const
{
    qsizetype low = 0;
    qsizetype high = strings.size() - 1;
    bool found = false;
    while (low <= high) {
        const qsizetype middle = (low + high) / 2;
        const int c = compare(strings[middle], s);
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (c == 0) {
                found = true;
                // Under Ignore or Error, setting low to middle while high is middle-1 ends the
                // loop at once, so index is the matching position itself.
                if (duplicates != Duplicates::Accept)
                    low = middle;
            }
        }
    }
    // When nothing matches, low is the insertion point: for ["a","c"] and "b", low moves to 1 and
    // high drops to 0, giving 1.
    index = low;
    return found;
}

void StringListObject::checkIndex(qsizetype index) const
{
    if (index < 0 || index >= strings.size())
        failList(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int StringListObject::add(const QString &s)
{
    // An appended line lies past the end of objects, which already means it has no object, so
    // objects need not grow.
    if (!sorted) {
        strings.append(s);
        return int(strings.size() - 1);
    }
    qsizetype index = 0;
    // A duplicate under Ignore returns the existing line's position without adding anything, and
    // Error raises. Accept falls through and inserts before the first equal line.
    if (find(s, index)) {
        if (duplicates == Duplicates::Ignore)
            return int(index);
        if (duplicates == Duplicates::Error)
            failList(QStringLiteral("String list does not allow duplicates"));
    }
    strings.insert(index, s);
    // Keeps the object vector aligned when the new line lands inside it.
    insertObjectSlot(index);
    return int(index);
}

void StringListObject::insert(qsizetype index, const QString &s)
{
    // A sorted list places lines itself, so an explicit position is refused.
    if (sorted)
        failList(QStringLiteral("Operation not allowed on sorted list"));
    // index may equal the count, which appends.
    if (index < 0 || index > strings.size())
        failList(QStringLiteral("List index out of bounds (%1)").arg(index));
    strings.insert(index, s);
    insertObjectSlot(index);
}

void StringListObject::remove(qsizetype index)
{
    checkIndex(index);
    strings.removeAt(index);
    // Lines past the end of objects have no slot to erase.
    if (index < qsizetype(objects.size()))
        objects.erase(objects.begin() + index);
}

void StringListObject::addStrings(const StringListObject &other)
{
    // Counted once, so that a list added to itself doubles rather than grows for ever.
    const qsizetype count = other.strings.size();
    for (qsizetype i = 0; i < count; ++i) {
        const int at = add(other.strings[i]);
        // Only lines within other's object vector carry an object. On a sorted Ignore list, a
        // duplicate hands its object to the line already there, because add returned that line's
        // position.
        if (i < qsizetype(other.objects.size()))
            setObject(at, other.objects[size_t(i)]);
    }
}

void StringListObject::assign(const StringListObject &other)
{
    // Only the text settings are copied; sorted, caseSensitive and duplicates stay as they were,
    // so a sorted receiver sorts the incoming lines in.
    delimiter = other.delimiter;
    quoteChar = other.quoteChar;
    nameValueSeparator = other.nameValueSeparator;
    strictDelimiter = other.strictDelimiter;
    clear();
    addStrings(other);
}

void StringListObject::clear()
{
    strings.clear();
    objects.clear();
}

void StringListObject::insertObjectSlot(qsizetype index)
{
    // An insertion past the end of objects needs no slot. For example, with 2 objects and 5 lines,
    // inserting at 3 changes nothing here.
    if (index < qsizetype(objects.size()))
        objects.insert(objects.begin() + index, Value::nil());
}

Value StringListObject::objectAt(qsizetype index) const
{
    checkIndex(index);
    // Lines beyond the object vector read as nil.
    return index < qsizetype(objects.size()) ? objects[size_t(index)] : Value::nil();
}

void StringListObject::setObject(qsizetype index, Value object)
{
    checkIndex(index);
    // Pads with nil up to index, so setting index 4 while the vector holds one object grows it to
    // 5.
    if (index >= qsizetype(objects.size()))
        objects.resize(size_t(index) + 1, Value::nil());
    objects[size_t(index)] = std::move(object);
}

void StringListObject::exchange(qsizetype i, qsizetype j)
{
    checkIndex(i);
    checkIndex(j);
    strings.swapItemsAt(i, j);
    // With no objects stored there is nothing to swap. Otherwise the vector is padded to the full
    // line count so that both positions exist.
    if (!objects.empty()) {
        objects.resize(size_t(strings.size()), Value::nil());
        std::swap(objects[size_t(i)], objects[size_t(j)]);
    }
}

void StringListObject::move(qsizetype from, qsizetype to)
{
    checkIndex(from);
    checkIndex(to);
    // Erasing at from and inserting at to leaves the object at index to, the same place
    // QStringList::move puts the line.
    strings.move(from, to);
    if (!objects.empty()) {
        objects.resize(size_t(strings.size()), Value::nil());
        Value moved = std::move(objects[size_t(from)]);
        objects.erase(objects.begin() + from);
        objects.insert(objects.begin() + to, std::move(moved));
    }
}

qsizetype StringListObject::indexOf(const QString &s) const
{
    // A sorted list uses the binary search; an unsorted one scans for the first line that compares
    // equal under the case rule.
    if (sorted) {
        qsizetype index = 0;
        return find(s, index) ? index : -1;
    }
    for (qsizetype i = 0; i < strings.size(); ++i) {
        if (compare(strings[i], s) == 0)
            return i;
    }
    return -1;
}

// The name is everything before the first separator, so "a=b=c" has the name "a". Lines without a
// separator never match.
qsizetype StringListObject::indexOfName(const QString &name) const
{
    for (qsizetype i = 0; i < strings.size(); ++i) {
        const qsizetype at = strings[i].indexOf(nameValueSeparator);
        if (at >= 0 && compare(strings[i].left(at), name) == 0)
            return i;
    }
    return -1;
}

void StringListObject::sort()
{
    // stable_sort keeps equal lines in their existing order. With no objects stored, only the
    // lines need moving.
    if (objects.empty()) {
        std::stable_sort(strings.begin(), strings.end(),
            [this](const QString &a, const QString &b) { return compare(a, b) < 0; });
        return;
    }
    // Each line keeps its object.
    objects.resize(size_t(strings.size()), Value::nil());
    // Sorts a permutation of indexes and then rebuilds both vectors from it. For ["b","a"], order
    // goes from [0,1] to [1,0].
    std::vector<qsizetype> order(size_t(strings.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype(i);
    std::stable_sort(order.begin(), order.end(),
        [this](qsizetype a, qsizetype b) { return compare(strings[a], strings[b]) < 0; });
    QStringList sortedStrings;
    std::vector<Value> sortedObjects;
    for (qsizetype i : order) {
        sortedStrings.append(strings[i]);
        sortedObjects.push_back(objects[size_t(i)]);
    }
    strings = std::move(sortedStrings);
    objects = std::move(sortedObjects);
}

QString StringListObject::text() const
{
    QString result;
    // Every line, including the last, ends in CR LF; an empty list gives an empty string.
    for (const QString &s : strings)
        result += s + QStringLiteral("\r\n");
    return result;
}

void StringListObject::setText(const QString &text)
{
    // Also drops all objects. Lines go through add, so a sorted list sorts them and its duplicate
    // rule applies.
    clear();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            add(text.mid(start, i - start));
            // CR LF counts as one break, while a lone CR or LF also ends a line. "a\r\n\r\nb"
            // gives "a", "" and "b".
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // A trailing break adds no empty last line, so "a\n" gives only "a".
    if (start < text.size())
        add(text.mid(start));
}

QString StringListObject::delimitedText() const
{
    // A lone empty line is written as two quote characters, which setDelimitedText reads back as
    // one empty item rather than none. An empty list gives an empty string.
    if (strings.size() == 1 && strings[0].isEmpty())
        return QString(2, quoteChar);
    QString result;
    for (qsizetype i = 0; i < strings.size(); ++i) {
        const QString &s = strings[i];
        bool quote = false;
        for (QChar c : s) {
            // Unless StrictDelimiter is set, any code unit up to space, NUL included, forces
            // quoting.
            if (c == quoteChar || c == delimiter || (!strictDelimiter && c.unicode() <= u' ')) {
                quote = true;
                break;
            }
        }
        if (i > 0)
            result += delimiter;
        if (quote) {
            QString doubled = s;
            // Quote characters inside an item are doubled, so a"b becomes "a""b".
            doubled.replace(quoteChar, QString(2, quoteChar));
            result += quoteChar + doubled + quoteChar;
        } else {
            result += s;
        }
    }
    return result;
}

// Items are separated by the delimiter; without StrictDelimiter blanks separate them too and
// surround them unseen. An item in quote characters keeps its blanks and delimiters.
void StringListObject::setDelimitedText(const QString &text)
{
    // Starts from an empty list, objects included.
    clear();
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        if (!strictDelimiter) {
            while (i < n && isBlank(text[i]))
                ++i;
        }
    };
    skipBlanks();
    while (i < n) {
        QString item;
        // Inside quotes, a doubled quote character yields one. A quote with no closing partner
        // takes the rest of the text.
        if (text[i] == quoteChar) {
            ++i;
            while (i < n) {
                if (text[i] == quoteChar) {
                    if (i + 1 < n && text[i + 1] == quoteChar) {
                        item += quoteChar;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            // An unquoted item ends at the delimiter or, unless strict, at any code unit up to
            // space. So "a b,c" gives a, b and c, but with StrictDelimiter it gives "a b" and c.
            while (i < n && text[i] != delimiter && (strictDelimiter || text[i].unicode() > u' '))
                ++i;
            item = text.mid(start, i - start);
        }
        // Items go through add, so a sorted Ignore list collapses repeated items.
        add(item);
        skipBlanks();
        // Anything after a closing quote that is not a delimiter starts a new item. A leading
        // delimiter yields an empty first item through the unquoted branch.
        if (i < n && text[i] == delimiter) {
            // A delimiter as the last character adds the empty trailing item that would otherwise
            // be lost, so "a," gives two items.
            if (i + 1 == n)
                add(QString());
            ++i;
            skipBlanks();
        }
    }
}

QString StringListObject::nameAt(qsizetype index) const
{
    checkIndex(index);
    const qsizetype at = strings[index].indexOf(nameValueSeparator);
    // A line without a separator has an empty name.
    return at >= 0 ? strings[index].left(at) : QString();
}

QString StringListObject::valueAt(qsizetype index) const
{
    checkIndex(index);
    const qsizetype at = strings[index].indexOf(nameValueSeparator);
    // The value is the text after the first separator.
    return at >= 0 ? strings[index].mid(at + 1) : QString();
}

QString StringListObject::value(const QString &name) const
{
    const qsizetype index = indexOfName(name);
    // An absent name and an empty value both give an empty string.
    return index >= 0 ? valueAt(index) : QString();
}

void StringListObject::setValue(const QString &name, const QString &value)
{
    const qsizetype index = indexOfName(name);
    // Writing an empty value deletes the line, as with TStrings.Values.
    if (value.isEmpty()) {
        if (index >= 0)
            remove(index);
        return;
    }
    // For example, name "Host", separator '=' and value "x" give "Host=x".
    const QString line = name + nameValueSeparator + value;
    if (index >= 0)
        strings[index] = line;
    else
        add(line);
}

HostStringsClass::HostStringsClass(
    const QString &name, const ObjectClass &strings, const ObjectClass &stringList)
    : ObjectClass(name, &strings)
    , m_stringList(stringList)
{
    // Each member call works on a fresh copy from the host. A snapshot is taken before the call,
    // and the copy is stored back afterwards. If call throws, nothing is stored.
    auto onLines = [this](Object &self, const std::function<Value(Object &)> &call) {
        const Value holder = loadCopy(self);
        auto &lines = static_cast<StringListObject &>(*holder.asObject());
        const QStringList strings = lines.strings;
        const std::vector<Value> objects = lines.objects;
        Value result = call(lines);
        // Comparing the snapshots tells the host whether only a setting changed; writing
        // Delimiter, for instance, passes false.
        store(self, lines, lines.strings != strings || lines.objects != objects);
        return result;
    };
    for (const char *name : kStringsMembers) {
        // inherited is dereferenced unchecked, so strings must define every listed name, as the
        // TStrings built in addStringListClasses does.
        const Member *inherited = strings.findMember(QString::fromLatin1(name));
        // Copies the whole member so everything but read and write stays as inherited.
        Member member = *inherited;
        if (inherited->read) {
            member.read = [onLines, read = inherited->read](Object &self, Arguments &args) {
                return onLines(self, [&](Object &lines) { return read(lines, args); });
            };
        }
        if (inherited->write) {
            // The write returns an empty Value only because onLines expects a result.
            member.write
                = [onLines, write = inherited->write](Object &self, Arguments &args, const Value &value) {
                      onLines(self, [&](Object &lines) {
                          write(lines, args, value);
                          return Value();
                      });
                  };
        }
        addMember(std::move(member));
    }
    for (const char *name : kStringListOnly) {
        // Each TStringList-only name becomes a method that raises EScriptError naming the member
        // and this class.
        addMethod(QLatin1String(name), [this, name](Object &, Arguments &) -> Value {
            throw RuntimeError(QStringLiteral("EScriptError"),
                QStringLiteral("%1 belongs to TStringList, not to %2")
                    .arg(QLatin1String(name), this->name()));
        });
    }
    // Makes an index on the object itself reach the lines, as Lines[i].
    setDefaultProperty(QStringLiteral("Strings"));
}

Value HostStringsClass::loadCopy(Object &self) const
{
    // The copy is an instance of the engine's TStringList class. Changes made to it reach the host
    // only through store.
    const Value holder = Value::object(new StringListObject(m_stringList));
    load(self, static_cast<StringListObject &>(*holder.asObject()));
    return holder;
}

void HostStringsClass::assign(Object &self, const Value &source) const
{
    const Value holder = loadCopy(self);
    auto &lines = static_cast<StringListObject &>(*holder.asObject());
    // The source goes through stringsSource, so a host object assigned from itself reads its own
    // loaded copy and keeps its lines rather than ending empty.
    lines.assign(static_cast<const StringListObject &>(*stringsSource(source, lines.className()).asObject()));
    // Assign always reports changed lines.
    store(self, lines, true);
}

Value stringsSource(const Value &value, const QString &receiver)
{
    // Non-object values fall through to the conversion error.
    Object *object = value.kind() == ValueKind::Object ? value.asObject() : nullptr;
    if (object) {
        // A freed object fails before any cast is tried.
        if (object->isFreed())
            failObjectGone(*object);
        // The list itself is returned, not a copy, so AddStrings from a list into that same list
        // reaches the counted loop in addStrings.
        if (dynamic_cast<StringListObject *>(object))
            return value;
        if (const auto *host = dynamic_cast<const HostStringsClass *>(&object->objectClass()))
            return host->loadCopy(*object);
    }
    // The message names the class, "nil" or the value's type, followed by the receiving class.
    const QString given = object ? object->className()
        : value.isNil()          ? QStringLiteral("nil")
                                 : value.typeName();
    throw RuntimeError(
        QStringLiteral("EConvertError"), QStringLiteral("Cannot assign a %1 to a %2.").arg(given, receiver));
}

void addStringListClasses(
    const ObjectClass &objectClass, ValueHolders &holders, std::vector<std::unique_ptr<ObjectClass>> &into)
{
    auto strings = std::make_unique<ObjectClass>(QStringLiteral("TStrings"), &objectClass);
    using L = StringListObject;
    // The qint64 argument is checked against the line count before it is narrowed.
    auto index = [](L &list, Arguments &args) {
        const qint64 i = args.integer(0);
        list.checkIndex(i);
        return qsizetype(i);
    };
    ClassBuilder<L>(*strings)
        .property(QStringLiteral("Count"), [](L &l) { return Value(qint64(l.strings.size())); })
        .indexedProperty(
            QStringLiteral("Strings"), [index](L &l, Arguments &a) { return Value(l.strings[index(l, a)]); },
            [index](L &l, Arguments &a, const Value &v) {
                // Writing a line of a sorted list is refused, since the new text could break the
                // order find depends on.
                if (l.sorted)
                    failList(QStringLiteral("Operation not allowed on sorted list"));
                // Converts with the engine's format settings, unlike the Text setter.
                l.strings[index(l, a)] = v.toString(a.engine().formatSettings());
            },
            true)
        .property(
            QStringLiteral("Text"), [](L &l) { return Value(l.text()); },
            [](L &l, const Value &v) { l.setText(v.toString()); })
        .property(
            QStringLiteral("CommaText"),
            [](L &l) {
                // Works on a fresh copy, which has the default comma and double quote, so
                // CommaText ignores Delimiter and QuoteChar and leaves the list's own settings
                // untouched.
                L copy(l.objectClass());
                copy.strings = l.strings;
                copy.strictDelimiter = false;
                return Value(copy.delimitedText());
            },
            [](L &l, const Value &v) {
                // Swaps in a comma, a double quote and non-strict splitting for the parse, then
                // puts the list's own settings back.
                const QChar delimiter = l.delimiter;
                const QChar quote = l.quoteChar;
                const bool strict = l.strictDelimiter;
                l.delimiter = u',';
                l.quoteChar = u'"';
                l.strictDelimiter = false;
                l.setDelimitedText(v.toString());
                l.delimiter = delimiter;
                l.quoteChar = quote;
                l.strictDelimiter = strict;
            })
        .property(
            QStringLiteral("DelimitedText"), [](L &l) { return Value(l.delimitedText()); },
            [](L &l, const Value &v) { l.setDelimitedText(v.toString()); })
        .property(
            QStringLiteral("Delimiter"), [](L &l) { return Value(l.delimiter); },
            [](L &l, const Value &v) { l.delimiter = QChar(v.toChar()); })
        .property(
            QStringLiteral("QuoteChar"), [](L &l) { return Value(l.quoteChar); },
            [](L &l, const Value &v) { l.quoteChar = QChar(v.toChar()); })
        .property(
            QStringLiteral("NameValueSeparator"), [](L &l) { return Value(l.nameValueSeparator); },
            [](L &l, const Value &v) { l.nameValueSeparator = QChar(v.toChar()); })
        .property(
            QStringLiteral("StrictDelimiter"), [](L &l) { return Value(l.strictDelimiter); },
            [](L &l, const Value &v) { l.strictDelimiter = v.toBoolean(); })
        .property(
            QStringLiteral("CaseSensitive"), [](L &l) { return Value(l.caseSensitive); },
            [](L &l, const Value &v) {
                // A sorted list must be re-sorted under the new comparison, or find's binary
                // search goes wrong.
                l.caseSensitive = v.toBoolean();
                if (l.sorted)
                    l.sort();
            })
        .property(
            QStringLiteral("Sorted"), [](L &l) { return Value(l.sorted); },
            [](L &l, const Value &v) {
                // Turning Sorted on sorts at once; turning it off leaves the order as it is.
                l.sorted = v.toBoolean();
                if (l.sorted)
                    l.sort();
            })
        .property(
            QStringLiteral("Duplicates"), [](L &l) { return Value(qint64(l.duplicates)); },
            [](L &l, const Value &v) {
                // Clamps to the declaration order Ignore, Accept, Error, so 5 becomes Error and -1
                // becomes Ignore.
                l.duplicates = L::Duplicates(std::clamp<qint64>(v.toInteger(), 0, 2));
            })
        .property(
            QStringLiteral("Capacity"), [](L &l) { return Value(qint64(l.strings.capacity())); },
            [](L &, const Value &) {})
        .indexedProperty(
            QStringLiteral("Values"), [](L &l, Arguments &a) { return Value(l.value(a.text(0))); },
            [](L &l, Arguments &a, const Value &v) { l.setValue(a.text(0), v.toString()); })
        .indexedProperty(
            QStringLiteral("Names"), [](L &l, Arguments &a) { return Value(l.nameAt(a.integer(0))); })
        .indexedProperty(
            QStringLiteral("ValueFromIndex"),
            [](L &l, Arguments &a) { return Value(l.valueAt(a.integer(0))); },
            [](L &l, Arguments &a, const Value &v) {
                const qsizetype i = a.integer(0);
                // Keeps the name and replaces the value. A line without a separator has an empty
                // name and becomes "=" followed by the value.
                l.strings[i] = l.nameAt(i) + l.nameValueSeparator + v.toString();
            })
        .method(QStringLiteral("Add"), [](L &l, Arguments &a) { return Value(qint64(l.add(a.text(0)))); })
        .method(QStringLiteral("Append"),
            [](L &l, Arguments &a) {
                l.add(a.text(0));
                return Value();
            })
        .method(QStringLiteral("Insert"),
            [](L &l, Arguments &a) {
                l.insert(a.integer(0), a.text(1));
                return Value();
            })
        .method(QStringLiteral("Delete"),
            [](L &l, Arguments &a) {
                l.remove(a.integer(0));
                return Value();
            })
        .method(QStringLiteral("Clear"),
            [](L &l, Arguments &) {
                l.clear();
                return Value();
            })
        .method(QStringLiteral("AddObject"),
            [](L &l, Arguments &a) {
                // The object goes to the position add reports; a missing second argument stores
                // nil.
                const int at = l.add(a.text(0));
                l.setObject(at, a[1].isEmpty() ? Value::nil() : a[1]);
                return Value(qint64(at));
            })
        .indexedProperty(
            QStringLiteral("Objects"), [index](L &l, Arguments &a) { return l.objectAt(index(l, a)); },
            [index](L &l, Arguments &a, const Value &v) { l.setObject(index(l, a), v); })
        .method(QStringLiteral("Find"),
            [](L &l, Arguments &a) {
                qsizetype at = 0;
                const bool found = l.find(a.text(0), at);
                // The position is written to the second argument even when nothing is found,
                // giving the insertion point for a list in sorted order.
                a.set(1, Value(qint64(at)));
                return Value(found);
            })
        .method(
            QStringLiteral("IndexOf"), [](L &l, Arguments &a) { return Value(qint64(l.indexOf(a.text(0)))); })
        .method(QStringLiteral("IndexOfName"),
            [](L &l, Arguments &a) { return Value(qint64(l.indexOfName(a.text(0)))); })
        .method(QStringLiteral("Exchange"),
            [](L &l, Arguments &a) {
                l.exchange(a.integer(0), a.integer(1));
                return Value();
            })
        .method(QStringLiteral("Move"),
            [](L &l, Arguments &a) {
                l.move(a.integer(0), a.integer(1));
                return Value();
            })
        .method(QStringLiteral("Sort"),
            [](L &l, Arguments &) {
                l.sort();
                return Value();
            })
        .method(QStringLiteral("AddStrings"),
            [](L &l, Arguments &a) {
                // Accepts a list or host lines; anything else raises EConvertError.
                const Value source = stringsSource(a[0], l.className());
                l.addStrings(static_cast<const L &>(*source.asObject()));
                return Value();
            })
        .method(QStringLiteral("Assign"),
            [](L &l, Arguments &a) {
                const Value source = stringsSource(a[0], l.className());
                l.assign(static_cast<const L &>(*source.asObject()));
                return Value();
            })
        .method(QStringLiteral("BeginUpdate"), [](L &, Arguments &) { return Value(); })
        .method(QStringLiteral("EndUpdate"), [](L &, Arguments &) { return Value(); });

    // TStringList adds no members of its own; it gains only value holders and a constructor.
    auto list = std::make_unique<ObjectClass>(QStringLiteral("TStringList"), strings.get());
    list->setValueHolders(&holders);
    // Constructor arguments are ignored.
    list->setConstructor(
        [](const ObjectClass &cls, Arguments &) { return Value::object(new StringListObject(cls)); });
    // Ownership passes to into. list keeps a pointer to strings as its parent, and moving the
    // unique_ptr does not move that object.
    into.push_back(std::move(strings));
    into.push_back(std::move(list));
}

} // namespace vintrak::platform::pascal
