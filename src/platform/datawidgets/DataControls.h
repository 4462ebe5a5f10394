#pragma once

// Edit controls that show and edit one field of a dataset's current record
// (bindField), or stand alone and hold a value of their own (value/setValue).

#include "platform/datawidgets/FieldLink.h"
#include "platform/datawidgets/LookupList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>

class QDateTimeEdit;
class QButtonGroup;
class QToolButton;

namespace vintrak::platform::datawidgets {

// A drop-down of a lookup dataset's rows showing displayField; its value is the
// keyField of the chosen row (null when none is chosen). A box of an optional value lists
// an empty choice first, so that a chosen value can be taken back.
class DbLookupComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool emptyChoice READ hasEmptyChoice WRITE setEmptyChoice)
public:
    explicit DbLookupComboBox(QWidget *parent = nullptr);

    void setLookup(const LookupSource &source);
    void bindField(ClientDataset &dataset, const QString &field);
    bool hasEmptyChoice() const { return m_emptyChoice; }
    void setEmptyChoice(bool on);

    QVariant keyValue() const;
    void setKeyValue(const QVariant &key); // an unknown key clears the choice
    bool hasChoice() const { return currentIndex() >= firstRowIndex(); }
    QString displayText() const { return hasChoice() ? currentText() : QString(); }
    // Chooses the first row of the list (none when the list is empty).
    void chooseFirst();

signals:
    void keyValueChanged(const QVariant &key);

private:
    void fill();
    int firstRowIndex() const { return m_emptyChoice ? 1 : 0; }
    int indexOfKey(const QVariant &key) const;

    std::unique_ptr<LookupList> m_lookup;
    FieldLink *m_link = nullptr;
    bool m_filling = false;
    bool m_emptyChoice = false;
};

// A date and time box that may be empty, with the buttons clear, now and today.
class DbDateTimeEdit : public QWidget {
    Q_OBJECT
public:
    explicit DbDateTimeEdit(QWidget *parent = nullptr);

    void bindField(ClientDataset &dataset, const QString &field);
    void setDateOnly(bool dateOnly);
    // A box of a time field: it shows and gives a QTime.
    void setTimeOnly(bool timeOnly);

    QVariant value() const; // a QDateTime (a QTime when time only), or null when empty
    void setValue(const QVariant &value);
    bool isEmpty() const { return m_empty; }
    void clear() { setValue({}); }

    QDateTimeEdit *editor() const { return m_edit; }

signals:
    void valueChanged(const QVariant &value);

private:
    void userChanged();

    QDateTimeEdit *m_edit;
    QToolButton *m_clear;
    QToolButton *m_now;
    QToolButton *m_today;
    FieldLink *m_link = nullptr;
    bool m_empty = true;
    bool m_showing = false;
    bool m_timeOnly = false;
};

// A number box; with decimals 0 it holds whole numbers. A null shows as an empty box; a
// number typed into it is stored, 0 included, and emptying the box stores null.
class DbSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit DbSpinBox(QWidget *parent = nullptr);
    void bindField(ClientDataset &dataset, const QString &field);
    bool isEmpty() const { return m_empty; }
    // As wide empty as filled: the number typed later fits.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &pos) const override;

private:
    void showValue(const QVariant &value);
    void write();

    FieldLink *m_link = nullptr;
    bool m_showing = false;
    bool m_empty = false;
    mutable bool m_sizing = false;
};

// A check box over a text or number field: checkedValue when ticked, uncheckedValue when
// cleared. A null shows unticked and stays null until the box is clicked; any other value
// shows unticked.
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DbCheckBox(QWidget *parent = nullptr);
    DbCheckBox(const QString &caption, QWidget *parent = nullptr);

    void setValues(const QVariant &checkedValue, const QVariant &uncheckedValue);
    void bindField(ClientDataset &dataset, const QString &field);
    QVariant value() const;
    void setValue(const QVariant &value);

private:
    QVariant m_checkedValue = QStringLiteral("Y");
    QVariant m_uncheckedValue = QStringLiteral("N");
    FieldLink *m_link = nullptr;
    bool m_showing = false;
    bool m_null = false;
};

// A group of radio buttons, one per (caption, value) item; the value of the
// ticked one, or null when none is ticked.
class DbRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit DbRadioGroup(QWidget *parent = nullptr);

    struct Item {
        QString caption;
        QVariant value;
    };
    void setItems(const QList<Item> &items, int columns = 1);
    void bindField(ClientDataset &dataset, const QString &field);

    QVariant value() const;
    void setValue(const QVariant &value); // a value not in the list ticks none
    int itemIndex() const; // -1 when none is ticked

signals:
    void valueChanged(const QVariant &value);

private:
    QList<Item> m_items;
    QButtonGroup *m_group;
    FieldLink *m_link = nullptr;
    bool m_showing = false;
};

class DbLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbLineEdit(QWidget *parent = nullptr);
    void bindField(ClientDataset &dataset, const QString &field);
    // Sets the text as typing it would: the bound field takes it too.
    void enterText(const QString &text);

private:
    FieldLink *m_link = nullptr;
    bool m_showing = false;
};

// A note box. Tab moves on, as from any other box; Ctrl+Tab types a tab character.
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DbMemo(QWidget *parent = nullptr);
    void bindField(ClientDataset &dataset, const QString &field);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    FieldLink *m_link = nullptr;
    bool m_showing = false;
};

} // namespace vintrak::platform::datawidgets
