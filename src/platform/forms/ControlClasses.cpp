// The standard controls: labels, edits, memos, buttons, check and radio boxes, combo and list
// boxes, date pickers and images.
#include "platform/datawidgets/DateDisplay.h"
#include "platform/format/DateTime.h"
#include "platform/forms/CaptionLabel.h"
#include "platform/forms/ComponentState.h"
#include "platform/forms/PictureData.h"
#include "platform/forms/ScriptForm.h"
#include "platform/forms/TableHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

namespace vintrak::platform::forms::table {

namespace {

    using format::TDateTime;

    Qt::Alignment horizontalAlignment(int alignment)
    {
        switch (alignment) {
        case 1:
            return Qt::AlignRight;
        case 2:
            return Qt::AlignHCenter;
        default:
            return Qt::AlignLeft;
        }
    }

    int alignmentOrdinal(Qt::Alignment alignment)
    {
        if (alignment & Qt::AlignRight)
            return 1;
        return alignment & Qt::AlignHCenter ? 2 : 0;
    }

    template <class W> PropertyDef captionProperty()
    {
        return property<W>(
            QStringLiteral("Caption"), PropertyType::Text, [](W &w) { return w.text(); },
            [](W &w, const QVariant &v) { w.setText(v.toString()); });
    }

    ComponentClass labelClass()
    {
        using W = CaptionLabel;
        ComponentClass c = rowOf<W>(QStringLiteral("TLabel"), QStringLiteral("TControl"));
        c.properties = {
            property<W>(
                QStringLiteral("Caption"), PropertyType::Text, [](W &w) { return w.caption(); },
                [](W &w, const QVariant &v) { w.setCaption(v.toString()); }),
            enumProperty<W>(
                QStringLiteral("Alignment"), Enums::alignment(),
                [](W &w) { return qint64(alignmentOrdinal(w.alignment())); },
                [](W &w, const QVariant &v) {
                    w.setAlignment(horizontalAlignment(v.toInt()) | (w.alignment() & Qt::AlignVertical_Mask));
                }),
            enumProperty<W>(
                QStringLiteral("Layout"), Enums::textLayout(),
                [](W &w) {
                    const Qt::Alignment a = w.alignment();
                    return qint64(a & Qt::AlignBottom ? 2 : a & Qt::AlignVCenter ? 1 : 0);
                },
                [](W &w, const QVariant &v) {
                    const Qt::Alignment vertical[] = { Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom };
                    w.setAlignment(
                        (w.alignment() & Qt::AlignHorizontal_Mask) | vertical[std::clamp(v.toInt(), 0, 2)]);
                }),
            property<W>(
                QStringLiteral("WordWrap"), PropertyType::Boolean, [](W &w) { return w.wordWrap(); },
                [](W &w, const QVariant &v) { w.setWordWrap(v.toBool()); }),
            property<W>(
                QStringLiteral("AutoSize"), PropertyType::Boolean, [](W &w) { return w.autoSize(); },
                [](W &w, const QVariant &v) { w.setAutoSize(v.toBool()); }),
        };
        return c;
    }

    ComponentClass editClass()
    {
        using W = QLineEdit;
        ComponentClass c = rowOf<W>(QStringLiteral("TEdit"), QStringLiteral("TWinControl"));
        c.properties = {
            property<W>(
                QStringLiteral("Text"), PropertyType::Text, [](W &w) { return w.text(); },
                [](W &w, const QVariant &v) { w.setText(v.toString()); }),
            property<W>(
                QStringLiteral("ReadOnly"), PropertyType::Boolean, [](W &w) { return w.isReadOnly(); },
                [](W &w, const QVariant &v) { w.setReadOnly(v.toBool()); }),
            property<W>(
                QStringLiteral("MaxLength"), PropertyType::Integer,
                [](W &w) { return qint64(w.maxLength() == 32767 ? 0 : w.maxLength()); },
                [](W &w, const QVariant &v) { w.setMaxLength(v.toInt() > 0 ? v.toInt() : 32767); }),
            property<W>(
                QStringLiteral("PasswordChar"), PropertyType::Char,
                [](W &w) { return w.echoMode() == QLineEdit::Password ? QChar(u'*') : QChar(); },
                [](W &w, const QVariant &v) {
                    const QString text = v.toString();
                    w.setEchoMode(
                        text.isEmpty() || text.at(0).isNull() ? QLineEdit::Normal : QLineEdit::Password);
                }),
            property<W>(
                QStringLiteral("SelStart"), PropertyType::Integer,
                [](W &w) { return qint64(w.hasSelectedText() ? w.selectionStart() : w.cursorPosition()); },
                [](W &w, const QVariant &v) { w.setCursorPosition(v.toInt()); }),
            property<W>(
                QStringLiteral("SelLength"), PropertyType::Integer,
                [](W &w) { return qint64(w.selectionLength()); },
                [](W &w, const QVariant &v) { w.setSelection(w.cursorPosition(), v.toInt()); }),
            property<W>(
                QStringLiteral("SelText"), PropertyType::Text, [](W &w) { return w.selectedText(); },
                [](W &w, const QVariant &v) { w.insert(v.toString()); }),
            colorProperty(kColorWindow),
        };
        c.methods = {
            method<W>(QStringLiteral("Clear"), [](W &w) { w.clear(); }),
            method<W>(QStringLiteral("SelectAll"), [](W &w) { w.selectAll(); }),
        };
        c.events = { signalEvent<W>(QStringLiteral("OnChange"), &W::textChanged) };
        return c;
    }

    ComponentClass memoClass()
    {
        using W = QPlainTextEdit;
        ComponentClass c = rowOf<W>(QStringLiteral("TMemo"), QStringLiteral("TWinControl"));
        c.properties = {
            facet(QStringLiteral("Lines"), QString::fromLatin1(kStringsFacet)),
            // The text of a memo breaks its lines with CR LF.
            property<W>(
                QStringLiteral("Text"), PropertyType::Text,
                [](W &w) { return w.toPlainText().replace(u'\n', QStringLiteral("\r\n")); },
                [](W &w, const QVariant &v) {
                    w.setPlainText(v.toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
                }),
            property<W>(
                QStringLiteral("ReadOnly"), PropertyType::Boolean, [](W &w) { return w.isReadOnly(); },
                [](W &w, const QVariant &v) { w.setReadOnly(v.toBool()); }),
            property<W>(
                QStringLiteral("WordWrap"), PropertyType::Boolean,
                [](W &w) { return w.lineWrapMode() != QPlainTextEdit::NoWrap; },
                [](W &w, const QVariant &v) {
                    w.setLineWrapMode(v.toBool() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
                }),
            enumProperty<W>(
                QStringLiteral("ScrollBars"), Enums::scrollStyle(),
                [](W &w) {
                    const bool h = w.horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
                    const bool v = w.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
                    return qint64((h ? 1 : 0) + (v ? 2 : 0));
                },
                [](W &w, const QVariant &v) {
                    const int bars = v.toInt();
                    w.setHorizontalScrollBarPolicy(bars & 1 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
                    w.setVerticalScrollBarPolicy(bars & 2 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
                }),
            colorProperty(kColorWindow),
        };
        c.methods = {
            method<W>(QStringLiteral("Clear"), [](W &w) { w.clear(); }),
            method<W>(QStringLiteral("SelectAll"), [](W &w) { w.selectAll(); }),
        };
        c.events = { signalEvent<W>(QStringLiteral("OnChange"), &W::textChanged) };
        return c;
    }

    constexpr int kBitBtnClose = 6; // bkClose

    // A push button closes its form with its modal result before its OnClick runs, and a Close
    // button closes it as Close does.
    void pressButton(QPushButton &button)
    {
        auto *form = qobject_cast<ScriptForm *>(button.window());
        if (!form)
            return;
        if (button.property(kKind).toInt() == kBitBtnClose)
            form->closeForm();
        else if (const int result = button.property(kModalResult).toInt())
            form->setModalResult(result);
    }

    // The buttons with a caption that take the focus: push buttons, check boxes, radio buttons.
    ComponentClass buttonControlClass()
    {
        using W = QAbstractButton;
        ComponentClass c = makeRow(
            QStringLiteral("TButtonControl"), QStringLiteral("TWinControl"), ComponentKind::Abstract);
        c.properties = {
            captionProperty<W>(),
            property<W>(
                QStringLiteral("Checked"), PropertyType::Boolean, [](W &w) { return w.isChecked(); },
                [](W &w, const QVariant &v) { w.setChecked(v.toBool()); }),
        };
        return c;
    }

    ComponentClass buttonClass()
    {
        using W = QPushButton;
        ComponentClass c = makeRow(QStringLiteral("TButton"), QStringLiteral("TButtonControl"),
            ComponentKind::Control, [](QWidget *parent) {
                auto *button = new W(parent);
                QObject::connect(button, &W::clicked, button, [button] { pressButton(*button); });
                return button;
            });
        c.properties = {
            storedProperty(QStringLiteral("ModalResult"), PropertyType::Integer, kModalResult, qint64(0)),
            property<W>(
                QStringLiteral("Default"), PropertyType::Boolean, [](W &w) { return w.isDefault(); },
                [](W &w, const QVariant &v) { w.setDefault(v.toBool()); }),
            storedProperty(QStringLiteral("Cancel"), PropertyType::Boolean, kCancelButton, false),
        };
        c.methods = { method<W>(QStringLiteral("Click"), [](W &w) { w.click(); }) };
        c.events = { signalEvent<W>(QStringLiteral("OnClick"), &W::clicked) };
        return c;
    }

    void applyGlyph(QAbstractButton &button, const QVariant &data)
    {
        const QImage glyph = glyphFromBitmapData(data.toByteArray());
        if (glyph.isNull())
            return;
        button.setIcon(QIcon(QPixmap::fromImage(glyph)));
        button.setIconSize(glyph.size());
    }

    // The modal results, captions and Default/Cancel roles of TBitBtnKind, in its order.
    struct BitBtnKind {
        int modalResult;
        const char *caption;
        bool isDefault;
        bool isCancel;
    };
    constexpr BitBtnKind kBitBtnKinds[] = {
        { 0, nullptr, false, false },
        { 1, "OK", true, false },
        { 2, "Cancel", false, true },
        { 0, "&Help", false, false },
        { 6, "&Yes", true, false },
        { 7, "&No", false, true },
        { 0, "&Close", false, false },
        { 3, "Abort", false, false },
        { 4, "&Retry", false, false },
        { 5, "&Ignore", false, false },
        { 12, "&All", false, false },
    };

    ComponentClass bitBtnClass()
    {
        using W = QPushButton;
        ComponentClass c = buttonClass();
        c.name = QStringLiteral("TBitBtn");
        c.parent = QStringLiteral("TButton");
        c.properties = {
            enumProperty<W>(
                QStringLiteral("Kind"), Enums::bitBtnKind(),
                [](W &w) { return qint64(w.property(kKind).toInt()); },
                [](W &w, const QVariant &v) {
                    const int ordinal = std::clamp(v.toInt(), 0, int(std::size(kBitBtnKinds)) - 1);
                    w.setProperty(kKind, ordinal);
                    const BitBtnKind &kind = kBitBtnKinds[ordinal];
                    if (!kind.caption)
                        return;
                    w.setDefault(kind.isDefault);
                    w.setProperty(kCancelButton, kind.isCancel);
                    w.setProperty(kModalResult, qint64(kind.modalResult));
                    if (w.text().isEmpty())
                        w.setText(QString::fromLatin1(kind.caption));
                }),
            facet(QStringLiteral("Glyph"), QStringLiteral("TBitmap")),
        };
        c.methods.clear();
        c.events.clear();
        return c;
    }

    ComponentClass speedButtonClass()
    {
        using W = QToolButton;
        ComponentClass c = makeRow(QStringLiteral("TSpeedButton"), QStringLiteral("TControl"),
            ComponentKind::Control, [](QWidget *parent) {
                auto *button = new W(parent);
                button->setFocusPolicy(Qt::NoFocus);
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                return button;
            });
        c.properties = {
            captionProperty<W>(),
            property<W>(
                QStringLiteral("Flat"), PropertyType::Boolean, [](W &w) { return w.autoRaise(); },
                [](W &w, const QVariant &v) { w.setAutoRaise(v.toBool()); }),
            // Buttons of one group (above 0) stay down one at a time.
            property<W>(
                QStringLiteral("GroupIndex"), PropertyType::Integer,
                [](W &w) { return w.property(kGroupIndex); },
                [](W &w, const QVariant &v) {
                    w.setProperty(kGroupIndex, v);
                    w.setCheckable(v.toInt() > 0);
                    w.setAutoExclusive(v.toInt() > 0);
                }),
            property<W>(
                QStringLiteral("Down"), PropertyType::Boolean, [](W &w) { return w.isChecked(); },
                [](W &w, const QVariant &v) { w.setChecked(v.toBool()); }),
            facet(QStringLiteral("Glyph"), QStringLiteral("TBitmap")),
        };
        c.methods = { method<W>(QStringLiteral("Click"), [](W &w) { w.click(); }) };
        c.events = { signalEvent<W>(QStringLiteral("OnClick"), &W::clicked) };
        return c;
    }

    ComponentClass bitmapFacet()
    {
        ComponentClass c = makeRow(QStringLiteral("TBitmap"), QString(), ComponentKind::Facet);
        c.properties = { streamOnly(
            property<QAbstractButton>(QStringLiteral("Data"), PropertyType::Binary, {}, applyGlyph)) };
        return c;
    }

    ComponentClass checkBoxClass()
    {
        using W = QCheckBox;
        ComponentClass c = rowOf<W>(QStringLiteral("TCheckBox"), QStringLiteral("TButtonControl"));
        c.properties = {
            enumProperty<W>(
                QStringLiteral("State"), Enums::checkBoxState(),
                [](W &w) {
                    const Qt::CheckState s = w.checkState();
                    return qint64(s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0);
                },
                [](W &w, const QVariant &v) {
                    const Qt::CheckState states[] = { Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked };
                    w.setCheckState(states[std::clamp(v.toInt(), 0, 2)]);
                }),
            property<W>(
                QStringLiteral("AllowGrayed"), PropertyType::Boolean, [](W &w) { return w.isTristate(); },
                [](W &w, const QVariant &v) { w.setTristate(v.toBool()); }),
        };
        // Every change of the state, by the user or by code, is a click.
        c.events = { signalEvent<W>(QStringLiteral("OnClick"), &W::stateChanged) };
        return c;
    }

    ComponentClass radioButtonClass()
    {
        using W = QRadioButton;
        ComponentClass c = rowOf<W>(QStringLiteral("TRadioButton"), QStringLiteral("TButtonControl"));
        // A radio button clicks when it becomes checked.
        c.events = { EventDef { QStringLiteral("OnClick"), [](QObject &o, EventFire fire) {
                                   QObject::connect(&as<W>(o), &W::toggled, &o, [fire](bool on) {
                                       if (on)
                                           fireEvent(fire);
                                   });
                               } } };
        return c;
    }

    constexpr int kComboDropDownList = 2; // csDropDownList

    ComponentClass comboBoxClass()
    {
        using W = QComboBox;
        ComponentClass c = makeRow(QStringLiteral("TComboBox"), QStringLiteral("TWinControl"),
            ComponentKind::Control, [](QWidget *parent) {
                auto *combo = new W(parent);
                combo->setEditable(true);
                combo->setInsertPolicy(QComboBox::NoInsert);
                return combo;
            });
        c.properties = {
            enumProperty<W>(
                QStringLiteral("Style"), Enums::comboBoxStyle(),
                [](W &w) { return qint64(w.isEditable() ? 0 : kComboDropDownList); },
                [](W &w, const QVariant &v) { w.setEditable(v.toInt() != kComboDropDownList); }),
            facet(QStringLiteral("Items"), QString::fromLatin1(kStringsFacet)),
            late(property<W>(
                QStringLiteral("ItemIndex"), PropertyType::Integer,
                [](W &w) { return qint64(w.currentIndex()); },
                [](W &w, const QVariant &v) {
                    const QSignalBlocker quiet(&w);
                    w.setCurrentIndex(v.toInt());
                    if (v.toInt() < 0 && w.isEditable())
                        w.setEditText(QString());
                })),
            // A drop-down list shows only its items: its text selects the item of that text.
            late(property<W>(
                QStringLiteral("Text"), PropertyType::Text, [](W &w) { return w.currentText(); },
                [](W &w, const QVariant &v) {
                    const QSignalBlocker quiet(&w);
                    if (w.isEditable())
                        w.setEditText(v.toString());
                    else
                        w.setCurrentIndex(w.findText(v.toString()));
                })),
            property<W>(
                QStringLiteral("DropDownCount"), PropertyType::Integer,
                [](W &w) { return qint64(w.maxVisibleItems()); },
                [](W &w, const QVariant &v) { w.setMaxVisibleItems(std::max(1, v.toInt())); }),
            colorProperty(kColorWindow),
        };
        c.methods = { method<W>(QStringLiteral("Clear"), [](W &w) {
            const QSignalBlocker quiet(&w);
            w.clear();
            w.clearEditText();
        }) };
        c.events = {
            EventDef { QStringLiteral("OnChange"),
                [](QObject &o, EventFire fire) {
                    W &combo = as<W>(o);
                    QObject::connect(&combo, &W::activated, &o, [fire] { fireEvent(fire); });
                    if (QLineEdit *edit = combo.lineEdit())
                        QObject::connect(edit, &QLineEdit::textEdited, &o, [fire] { fireEvent(fire); });
                } },
            signalEvent<W>(QStringLiteral("OnClick"), &W::activated),
            signalEvent<W>(QStringLiteral("OnSelect"), &W::activated),
        };
        return c;
    }

    ComponentClass listBoxClass()
    {
        using W = QListWidget;
        ComponentClass c = rowOf<W>(QStringLiteral("TListBox"), QStringLiteral("TWinControl"));
        c.properties = {
            facet(QStringLiteral("Items"), QString::fromLatin1(kStringsFacet)),
            late(property<W>(
                QStringLiteral("ItemIndex"), PropertyType::Integer,
                [](W &w) { return qint64(w.currentRow()); },
                [](W &w, const QVariant &v) {
                    const QSignalBlocker quiet(&w);
                    w.setCurrentRow(v.toInt());
                })),
            property<W>(
                QStringLiteral("MultiSelect"), PropertyType::Boolean,
                [](W &w) { return w.selectionMode() == QAbstractItemView::ExtendedSelection; },
                [](W &w, const QVariant &v) {
                    w.setSelectionMode(v.toBool() ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::SingleSelection);
                }),
            property<W>(
                QStringLiteral("Sorted"), PropertyType::Boolean, [](W &w) { return w.isSortingEnabled(); },
                [](W &w, const QVariant &v) { w.setSortingEnabled(v.toBool()); }),
            property<W>(
                QStringLiteral("Count"), PropertyType::Integer, [](W &w) { return qint64(w.count()); }),
            property<W>(QStringLiteral("SelCount"), PropertyType::Integer,
                [](W &w) { return qint64(w.selectedItems().size()); }),
            colorProperty(kColorWindow),
        };
        c.indexedProperties = { IndexedPropertyDef { QStringLiteral("Selected"), { PropertyType::Integer },
            PropertyType::Boolean,
            [](QObject &o, const QVariantList &index) {
                const QListWidgetItem *item = as<W>(o).item(index.value(0).toInt());
                return QVariant(item && item->isSelected());
            },
            [](QObject &o, const QVariantList &index, const QVariant &v) {
                if (QListWidgetItem *item = as<W>(o).item(index.value(0).toInt()))
                    item->setSelected(v.toBool());
            } } };
        c.methods = { method<W>(QStringLiteral("Clear"), [](W &w) {
            const QSignalBlocker quiet(&w);
            w.clear();
        }) };
        c.events = {
            signalEvent<W>(QStringLiteral("OnClick"), &W::currentRowChanged),
            signalEvent<W>(QStringLiteral("OnDblClick"), &W::itemDoubleClicked),
        };
        return c;
    }

    constexpr int kDateTimeKindTime = 1; // dtkTime

    // The display format of a picker of its kind, or of a custom format ("tt" is AM/PM).
    void updateDisplayFormat(QDateTimeEdit &w)
    {
        QString custom = w.property(kDisplayFormat).toString();
        if (!custom.isEmpty())
            w.setDisplayFormat(custom.replace(QStringLiteral("tt"), QStringLiteral("AP")));
        else
            w.setDisplayFormat(datawidgets::editFormat(w.property(kKind).toInt() == kDateTimeKindTime
                    ? datawidgets::DateDisplay::Time
                    : datawidgets::DateDisplay::Date));
    }

    ComponentClass dateTimePickerClass()
    {
        using W = QDateTimeEdit;
        ComponentClass c = makeRow(QStringLiteral("TDateTimePicker"), QStringLiteral("TWinControl"),
            ComponentKind::Control, [](QWidget *parent) {
                auto *picker = new W(QDateTime::currentDateTime(), parent);
                picker->setCalendarPopup(true);
                updateDisplayFormat(*picker);
                return picker;
            });
        // Changes made by code are no change events.
        c.properties = {
            property<W>(
                QStringLiteral("Date"), PropertyType::DateTime,
                [](W &w) { return format::fromQDate(w.date()); },
                [](W &w, const QVariant &v) {
                    const QSignalBlocker quiet(&w);
                    w.setDate(format::toQDate(v.toDouble()));
                }),
            property<W>(
                QStringLiteral("Time"), PropertyType::DateTime,
                [](W &w) { return format::fromQTime(w.time()); },
                [](W &w, const QVariant &v) {
                    const QSignalBlocker quiet(&w);
                    w.setTime(format::toQTime(v.toDouble()));
                }),
            property<W>(
                QStringLiteral("DateTime"), PropertyType::DateTime,
                [](W &w) { return format::fromQDateTime(w.dateTime()); },
                [](W &w, const QVariant &v) {
                    const QSignalBlocker quiet(&w);
                    w.setDateTime(format::toQDateTime(v.toDouble()));
                }),
            enumProperty<W>(
                QStringLiteral("Kind"), Enums::dateTimeKind(),
                [](W &w) { return qint64(w.property(kKind).toInt()); },
                [](W &w, const QVariant &v) {
                    w.setProperty(kKind, v);
                    w.setCalendarPopup(v.toInt() != kDateTimeKindTime);
                    updateDisplayFormat(w);
                }),
            property<W>(
                QStringLiteral("Format"), PropertyType::Text,
                [](W &w) { return w.property(kDisplayFormat).toString(); },
                [](W &w, const QVariant &v) {
                    w.setProperty(kDisplayFormat, v);
                    updateDisplayFormat(w);
                }),
            colorProperty(kColorWindow),
        };
        c.events = { signalEvent<W>(QStringLiteral("OnChange"), &W::dateTimeChanged) };
        return c;
    }

    ComponentClass imageClass()
    {
        using W = QLabel;
        ComponentClass c = makeRow(QStringLiteral("TImage"), QStringLiteral("TControl"),
            ComponentKind::Control, [](QWidget *parent) {
                auto *image = new W(parent);
                image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                return image;
            });
        c.properties = {
            facet(QStringLiteral("Picture"), QStringLiteral("TPicture")),
            property<W>(
                QStringLiteral("Stretch"), PropertyType::Boolean, [](W &w) { return w.hasScaledContents(); },
                [](W &w, const QVariant &v) { w.setScaledContents(v.toBool()); }),
            property<W>(
                QStringLiteral("Center"), PropertyType::Boolean,
                [](W &w) { return w.alignment() == Qt::AlignCenter; },
                [](W &w, const QVariant &v) {
                    w.setAlignment(v.toBool() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
                }),
        };
        return c;
    }

    ComponentClass pictureFacet()
    {
        ComponentClass c = makeRow(QStringLiteral("TPicture"), QString(), ComponentKind::Facet);
        c.properties = { streamOnly(property<QLabel>(
            QStringLiteral("Data"), PropertyType::Binary, {}, [](QLabel &w, const QVariant &v) {
                const QImage image = imageFromPictureData(v.toByteArray());
                if (!image.isNull())
                    w.setPixmap(QPixmap::fromImage(image));
            })) };
        return c;
    }

} // namespace

void addControlClasses(ComponentTable &table)
{
    table.add(labelClass());
    table.add(editClass());
    table.add(memoClass());
    table.add(buttonControlClass());
    table.add(buttonClass());
    table.add(bitBtnClass());
    table.add(bitmapFacet());
    table.add(speedButtonClass());
    table.add(checkBoxClass());
    table.add(radioButtonClass());
    table.add(comboBoxClass());
    table.add(listBoxClass());
    table.add(dateTimePickerClass());
    table.add(imageClass());
    table.add(pictureFacet());
}

} // namespace vintrak::platform::forms::table
