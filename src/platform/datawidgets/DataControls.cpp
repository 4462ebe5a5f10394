#include "platform/datawidgets/DataControls.h"

#include "platform/datawidgets/DateDisplay.h"
#include "platform/datawidgets/ErrorGuard.h"

#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QToolButton>

#include <functional>

namespace vintrak::platform::datawidgets {

namespace {

    // What every control does with a user's change: write it through its link,
    // showing a refused value's message instead of letting it escape.
    void writeThrough(QWidget *control, FieldLink *link, const QVariant &value)
    {
        if (link)
            runGuarded(control, [&] { link->write(value); });
    }

    // Guards the control's own echo: showing a value must not write it back.
    class ShowingScope {
    public:
        explicit ShowingScope(bool &flag)
            : m_flag(flag)
            , m_old(flag)
        {
            m_flag = true;
        }
        ~ShowingScope() { m_flag = m_old; }

    private:
        bool &m_flag;
        bool m_old;
    };

    // The editor of a date box as the ward's Windows date boxes behave: one Tab stop, a digit
    // replaces the part under the cursor, and a digit typed into the empty box starts a value
    // (beforeTyping) instead of being lost. A part full of digits moves on by itself, so a
    // separator typed after it is not taken as a second move.
    class DateTimeEditor : public QDateTimeEdit {
    public:
        explicit DateTimeEditor(QWidget *parent)
            : QDateTimeEdit(parent)
        {
        }

        std::function<void()> beforeTyping;

    protected:
        bool event(QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress) {
                const auto *key = static_cast<QKeyEvent *>(event);
                const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
                if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                    const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
                    QWidget::focusNextPrevChild(!back);
                    return true;
                }
            }
            return QDateTimeEdit::event(event);
        }

        void keyPressEvent(QKeyEvent *event) override
        {
            const QString text = event->text();
            const bool plain
                = !text.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            const bool digit = plain && text.at(0).isDigit();
            const bool separator = plain && text.at(0).isPrint() && !text.at(0).isLetterOrNumber();
            if (separator && !m_partTyped) {
                event->accept();
                return;
            }
            if (digit && beforeTyping)
                beforeTyping();
            if (digit && !m_partTyped && !lineEdit()->hasSelectedText())
                setSelectedSection(currentSection());
            const Section before = currentSection();
            QDateTimeEdit::keyPressEvent(event);
            m_partTyped = digit && currentSection() == before;
        }

        // Entered by keyboard from either side, the box selects its first part, the day (the
        // hour of a time), so a whole value typed after Tab or Shift+Tab is kept day first.
        void focusInEvent(QFocusEvent *event) override
        {
            m_partTyped = false;
            QDateTimeEdit::focusInEvent(event);
            const bool byKeyboard
                = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
            if (byKeyboard && dateTime() != minimumDateTime())
                setSelectedSection(sectionAt(0));
        }

    private:
        bool m_partTyped = false;
    };

} // namespace

// --- DbLookupComboBox ---

DbLookupComboBox::DbLookupComboBox(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        emit keyValueChanged(keyValue());
        writeThrough(this, m_link, keyValue());
    });
}

void DbLookupComboBox::setLookup(const LookupSource &source)
{
    m_lookup = std::make_unique<LookupList>(source);
    connect(m_lookup.get(), &LookupList::changed, this, &DbLookupComboBox::fill);
    fill();
}

void DbLookupComboBox::setEmptyChoice(bool on)
{
    if (on == m_emptyChoice)
        return;
    m_emptyChoice = on;
    if (m_lookup)
        fill();
}

void DbLookupComboBox::fill()
{
    const QVariant key = keyValue();
    {
        ShowingScope scope(m_filling);
        clear();
        if (m_emptyChoice)
            addItem(QString(), QVariant());
        for (const LookupList::Entry &e : m_lookup->entries())
            addItem(e.display, e.key);
        setCurrentIndex(indexOfKey(key));
    }
    if (m_link)
        m_link->refresh();
}

int DbLookupComboBox::indexOfKey(const QVariant &key) const
{
    const int row = m_lookup ? m_lookup->indexOfKey(key) : -1;
    if (row >= 0)
        return row + firstRowIndex();
    return m_emptyChoice && key.isNull() ? 0 : -1;
}

void DbLookupComboBox::bindField(ClientDataset &dataset, const QString &field)
{
    m_link = new FieldLink(
        dataset, field,
        [this](const QVariant &v, bool) {
            ShowingScope scope(m_filling);
            setCurrentIndex(indexOfKey(v));
        },
        this);
}

QVariant DbLookupComboBox::keyValue() const
{
    return hasChoice() ? currentData() : QVariant();
}

void DbLookupComboBox::setKeyValue(const QVariant &key)
{
    setCurrentIndex(indexOfKey(key));
}

void DbLookupComboBox::chooseFirst()
{
    setCurrentIndex(count() > firstRowIndex() ? firstRowIndex() : -1);
}

// --- DbDateTimeEdit ---

namespace {

    // The moment an empty box holds, shown as no text; no date is typed as it.
    const QDateTime kEmptyMarker(QDate(1900, 1, 1), QTime(0, 0));

} // namespace

DbDateTimeEdit::DbDateTimeEdit(QWidget *parent)
    : QWidget(parent)
    , m_edit(new DateTimeEditor(this))
    , m_clear(new QToolButton(this))
    , m_now(new QToolButton(this))
    , m_today(new QToolButton(this))
{
    m_edit->setCalendarPopup(true);
    m_edit->setDisplayFormat(editFormat(DateDisplay::DateTimeSeconds));
    m_edit->setSpecialValueText(QStringLiteral(" "));
    m_edit->setMinimumDateTime(kEmptyMarker);
    m_clear->setText(tr("Clear"));
    m_now->setText(tr("Now"));
    m_today->setText(tr("Today"));
    // The buttons belong to the box, which is one Tab stop.
    for (QToolButton *button : { m_clear, m_now, m_today })
        button->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_clear);
    layout->addWidget(m_now);
    layout->addWidget(m_today);
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (m_showing)
            return;
        m_empty = m_edit->dateTime() == m_edit->minimumDateTime();
        userChanged();
    });
    // The empty box shows no parts to type into: the first digit gives it today (midnight for a
    // time), stored at once since what is typed may equal it, with its first part, the day, taking
    // the digit.
    static_cast<DateTimeEditor *>(m_edit)->beforeTyping = [this] {
        if (!m_empty)
            return;
        setValue(m_timeOnly ? QVariant(QTime(0, 0)) : QVariant(QDateTime(QDate::currentDate(), QTime(0, 0))));
        m_edit->setSelectedSection(m_edit->sectionAt(0));
        userChanged();
    };
    connect(m_clear, &QToolButton::clicked, this, [this] {
        setValue({});
        userChanged();
    });
    connect(m_now, &QToolButton::clicked, this, [this] {
        setValue(QDateTime::currentDateTime());
        userChanged();
    });
    connect(m_today, &QToolButton::clicked, this, [this] {
        setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        userChanged();
    });
    setValue({});
}

void DbDateTimeEdit::setDateOnly(bool dateOnly)
{
    m_edit->setDisplayFormat(editFormat(dateOnly ? DateDisplay::Date : DateDisplay::DateTimeSeconds));
    m_now->setVisible(!dateOnly);
}

void DbDateTimeEdit::setTimeOnly(bool timeOnly)
{
    m_timeOnly = timeOnly;
    m_edit->setDisplayFormat(editFormat(timeOnly ? DateDisplay::Time : DateDisplay::DateTimeSeconds));
    // A format without a date holds the editor to the day of the moment it shows: the range is
    // the empty marker's day again, and a date box's range is open again.
    const QVariant shown = value();
    m_edit->setMinimumDateTime(kEmptyMarker);
    if (!timeOnly)
        m_edit->clearMaximumDateTime();
    setValue(shown);
    m_edit->setCalendarPopup(!timeOnly);
    m_today->setVisible(!timeOnly);
}

QVariant DbDateTimeEdit::value() const
{
    if (m_empty)
        return {};
    if (!m_timeOnly)
        return m_edit->dateTime();
    const QTime time = m_edit->time();
    return QTime(time.hour(), time.minute(), time.second());
}

void DbDateTimeEdit::setValue(const QVariant &value)
{
    ShowingScope scope(m_showing);
    QDateTime dt = value.isNull() ? QDateTime() : value.toDateTime();
    if (!value.isNull() && value.typeId() == QMetaType::QDate)
        dt = QDateTime(value.toDate(), QTime(0, 0));
    if (!value.isNull() && value.typeId() == QMetaType::QTime)
        dt = QDateTime(kEmptyMarker.date(), value.toTime());
    m_empty = !dt.isValid();
    // A time box stays on the marker's day; its times lie a millisecond, which it does not show,
    // after their second, so that midnight is a time and not the marker.
    if (!m_empty && m_timeOnly) {
        const QTime time = dt.time();
        dt = QDateTime(kEmptyMarker.date(), QTime(time.hour(), time.minute(), time.second(), 1));
    }
    m_edit->setDateTime(m_empty ? m_edit->minimumDateTime() : dt);
}

void DbDateTimeEdit::userChanged()
{
    emit valueChanged(value());
    writeThrough(this, m_link, value());
}

void DbDateTimeEdit::bindField(ClientDataset &dataset, const QString &field)
{
    m_link = new FieldLink(
        dataset, field, [this](const QVariant &v, bool) { setValue(v); }, this);
}

// --- DbSpinBox ---

DbSpinBox::DbSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    setDecimals(0);
    setRange(-1e9, 1e9);
    connect(this, &QDoubleSpinBox::valueChanged, this, [this] {
        if (m_showing)
            return;
        m_empty = false;
        write();
    });
    // A number typed into the empty box can equal the number it holds unseen, and emptying
    // the box changes no number: the text tells both.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        const bool empty = text.trimmed().isEmpty();
        if (m_showing || empty == m_empty)
            return;
        m_empty = empty;
        write();
    });
}

QString DbSpinBox::textFromValue(double value) const
{
    return m_empty && !m_sizing ? QString() : QDoubleSpinBox::textFromValue(value);
}

QSize DbSpinBox::sizeHint() const
{
    const QScopedValueRollback sizing(m_sizing, true);
    return QDoubleSpinBox::sizeHint();
}

QSize DbSpinBox::minimumSizeHint() const
{
    const QScopedValueRollback sizing(m_sizing, true);
    return QDoubleSpinBox::minimumSizeHint();
}

double DbSpinBox::valueFromText(const QString &text) const
{
    return text.trimmed().isEmpty() ? value() : QDoubleSpinBox::valueFromText(text);
}

QValidator::State DbSpinBox::validate(QString &text, int &pos) const
{
    return text.trimmed().isEmpty() ? QValidator::Acceptable : QDoubleSpinBox::validate(text, pos);
}

void DbSpinBox::showValue(const QVariant &value)
{
    ShowingScope scope(m_showing);
    m_empty = value.isNull();
    setValue(m_empty ? 0.0 : value.toDouble());
    lineEdit()->setText(textFromValue(this->value())); // the text stays when the number does
}

void DbSpinBox::write()
{
    const double v = value();
    writeThrough(
        this, m_link, m_empty ? QVariant() : (decimals() == 0 ? QVariant(qlonglong(v)) : QVariant(v)));
}

void DbSpinBox::bindField(ClientDataset &dataset, const QString &field)
{
    m_link = new FieldLink(
        dataset, field, [this](const QVariant &v, bool) { showValue(v); }, this);
}

// --- DbCheckBox ---

DbCheckBox::DbCheckBox(QWidget *parent)
    : DbCheckBox(QString(), parent)
{
}

DbCheckBox::DbCheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent)
{
    connect(this, &QCheckBox::toggled, this, [this] {
        if (!m_showing)
            m_null = false;
    });
    connect(this, &QCheckBox::clicked, this, [this] {
        m_null = false;
        if (!m_showing)
            writeThrough(this, m_link, value());
    });
}

void DbCheckBox::setValues(const QVariant &checkedValue, const QVariant &uncheckedValue)
{
    m_checkedValue = checkedValue;
    m_uncheckedValue = uncheckedValue;
}

QVariant DbCheckBox::value() const
{
    if (m_null)
        return {};
    return isChecked() ? m_checkedValue : m_uncheckedValue;
}

void DbCheckBox::setValue(const QVariant &value)
{
    ShowingScope scope(m_showing);
    m_null = value.isNull();
    setChecked(!m_null && value.toString() == m_checkedValue.toString());
}

void DbCheckBox::bindField(ClientDataset &dataset, const QString &field)
{
    m_link = new FieldLink(
        dataset, field, [this](const QVariant &v, bool) { setValue(v); }, this);
}

// --- DbRadioGroup ---

DbRadioGroup::DbRadioGroup(QWidget *parent)
    : QGroupBox(parent)
    , m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, [this] {
        if (m_showing)
            return;
        emit valueChanged(value());
        writeThrough(this, m_link, value());
    });
}

void DbRadioGroup::setItems(const QList<Item> &items, int columns)
{
    for (QAbstractButton *b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    delete layout();
    m_items = items;
    auto *grid = new QGridLayout(this);
    const int perColumn = (int(items.size()) + columns - 1) / qMax(1, columns);
    // Buttons made after the window's other controls would come last in its Tab order: they
    // take the group's own place, in the order they are read. (Qt orders only widgets that take
    // the focus, which the group itself does not, but for this moment.)
    const Qt::FocusPolicy ownPolicy = focusPolicy();
    setFocusPolicy(Qt::TabFocus);
    QWidget *previous = this;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i).caption, this);
        m_group->addButton(b, i);
        grid->addWidget(b, perColumn ? i % perColumn : i, perColumn ? i / perColumn : 0);
        QWidget::setTabOrder(previous, b);
        previous = b;
    }
    setFocusPolicy(ownPolicy);
}

int DbRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

QVariant DbRadioGroup::value() const
{
    const int i = itemIndex();
    return i < 0 ? QVariant() : m_items.at(i).value;
}

void DbRadioGroup::setValue(const QVariant &value)
{
    ShowingScope scope(m_showing);
    int found = -1;
    for (int i = 0; i < m_items.size() && !value.isNull(); ++i)
        if (m_items.at(i).value.toString() == value.toString()) {
            found = i;
            break;
        }
    m_group->setExclusive(false);
    for (QAbstractButton *b : m_group->buttons())
        b->setChecked(m_group->id(b) == found);
    m_group->setExclusive(true);
}

void DbRadioGroup::bindField(ClientDataset &dataset, const QString &field)
{
    m_link = new FieldLink(
        dataset, field, [this](const QVariant &v, bool) { setValue(v); }, this);
}

// --- DbLineEdit, DbMemo ---

DbLineEdit::DbLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this,
        [this](const QString &text) { writeThrough(this, m_link, text); });
}

void DbLineEdit::bindField(ClientDataset &dataset, const QString &field)
{
    m_link = new FieldLink(
        dataset, field,
        [this](const QVariant &v, bool) {
            ShowingScope scope(m_showing);
            if (text() != v.toString())
                setText(v.toString());
        },
        this);
}

void DbLineEdit::enterText(const QString &text)
{
    setText(text);
    writeThrough(this, m_link, text);
}

namespace {

    bool isCtrlTab(const QKeyEvent *key)
    {
        return key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier;
    }

} // namespace

DbMemo::DbMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            writeThrough(this, m_link, toPlainText());
    });
}

void DbMemo::bindField(ClientDataset &dataset, const QString &field)
{
    m_link = new FieldLink(
        dataset, field,
        [this](const QVariant &v, bool) {
            ShowingScope scope(m_showing);
            if (toPlainText() != v.toString())
                setPlainText(v.toString());
        },
        this);
}

bool DbMemo::event(QEvent *event)
{
    // Ctrl+Tab is the box's own, before the page control around it takes it to move between tabs.
    if (event->type() == QEvent::ShortcutOverride && isCtrlTab(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void DbMemo::keyPressEvent(QKeyEvent *event)
{
    if (isCtrlTab(event) && !isReadOnly()) {
        insertPlainText(QStringLiteral("\t"));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace vintrak::platform::datawidgets
