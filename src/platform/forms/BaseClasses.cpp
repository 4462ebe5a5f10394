// TComponent, TControl and TWinControl, the rows every component class stands on, and the
// facets: TFont and the TStrings of list-holding controls.
#include "platform/forms/ComponentState.h"
#include "platform/forms/ControlLayout.h"
#include "platform/forms/ControlLines.h"
#include "platform/forms/KeyEvents.h"
#include "platform/forms/TabOrder.h"
#include "platform/forms/TableHelpers.h"

#include <QMouseEvent>

#include <cmath>

namespace vintrak::platform::forms::table {

namespace {

    constexpr qint32 kColorWindowText = qint32(0xFF000008u);
    constexpr qint32 kColorBtnFace = qint32(0xFF00000Fu);
    constexpr int kScreenDpi = 96; // the streams' PixelsPerInch

    void setPaletteColor(QWidget &w, std::initializer_list<QPalette::ColorRole> roles, qint32 color)
    {
        QPalette palette = w.palette();
        const QColor qcolor = toQColor(color, palette);
        if (!qcolor.isValid())
            return;
        for (QPalette::ColorRole role : roles)
            palette.setColor(role, qcolor);
        w.setPalette(palette);
    }

} // namespace

PropertyDef colorProperty(qint32 initial)
{
    return property<QWidget>(
        QStringLiteral("Color"), PropertyType::Color,
        [initial](QWidget &w) {
            const QVariant stored = w.property(kColor);
            return stored.isValid() ? stored : QVariant(qint64(initial));
        },
        [](QWidget &w, const QVariant &v) {
            w.setProperty(kColor, v);
            w.setAutoFillBackground(true);
            setPaletteColor(w, { QPalette::Window, QPalette::Base }, qint32(v.toLongLong()));
        });
}

namespace {

    // Whether the control itself is visible, whatever its parents are.
    bool ownVisibility(const QWidget &w)
    {
        return w.isWindow() ? w.isVisible() : w.isVisibleTo(w.parentWidget());
    }

    ComponentClass componentClass()
    {
        ComponentClass c = makeRow(QStringLiteral("TComponent"), QString(), ComponentKind::Abstract);
        c.properties = {
            property<QObject>(
                QStringLiteral("Name"), PropertyType::Text, [](QObject &o) { return o.objectName(); }),
            storedProperty(QStringLiteral("Tag"), PropertyType::Integer, kTag, qint64(0)),
        };
        return c;
    }

    ComponentClass controlClass()
    {
        using W = QWidget;
        ComponentClass c
            = makeRow(QStringLiteral("TControl"), QStringLiteral("TComponent"), ComponentKind::Abstract);
        c.properties = {
            property<W>(
                QStringLiteral("Left"), PropertyType::Integer, [](W &w) { return qint64(w.x()); },
                [](W &w, const QVariant &v) { w.move(v.toInt(), w.y()); }),
            property<W>(
                QStringLiteral("Top"), PropertyType::Integer, [](W &w) { return qint64(w.y()); },
                [](W &w, const QVariant &v) { w.move(w.x(), v.toInt()); }),
            property<W>(
                QStringLiteral("Width"), PropertyType::Integer, [](W &w) { return qint64(w.width()); },
                [](W &w, const QVariant &v) { w.resize(v.toInt(), w.height()); }),
            property<W>(
                QStringLiteral("Height"), PropertyType::Integer, [](W &w) { return qint64(w.height()); },
                [](W &w, const QVariant &v) { w.resize(w.width(), v.toInt()); }),
            property<W>(
                QStringLiteral("ClientWidth"), PropertyType::Integer, [](W &w) { return qint64(w.width()); },
                [](W &w, const QVariant &v) { w.resize(v.toInt(), w.height()); }),
            property<W>(
                QStringLiteral("ClientHeight"), PropertyType::Integer,
                [](W &w) { return qint64(w.height()); },
                [](W &w, const QVariant &v) { w.resize(w.width(), v.toInt()); }),
            property<W>(
                QStringLiteral("Visible"), PropertyType::Boolean, [](W &w) { return ownVisibility(w); },
                [](W &w, const QVariant &v) { w.setVisible(v.toBool()); }),
            property<W>(
                QStringLiteral("Enabled"), PropertyType::Boolean,
                [](W &w) { return !w.testAttribute(Qt::WA_ForceDisabled); },
                [](W &w, const QVariant &v) { w.setEnabled(v.toBool()); }),
            property<W>(
                QStringLiteral("Hint"), PropertyType::Text, [](W &w) { return w.toolTip(); },
                [](W &w, const QVariant &v) { w.setToolTip(v.toString()); }),
            enumProperty<W>(
                QStringLiteral("Align"), Enums::align(),
                [](W &w) {
                    const ControlLayout *layout = ControlLayout::of(&w);
                    return qint64(layout ? layout->align(&w) : Align::None);
                },
                [](W &w, const QVariant &v) {
                    if (ControlLayout *layout = ControlLayout::of(&w))
                        layout->setAlign(&w, Align(v.toInt()));
                }),
            [] {
                PropertyDef def = property<W>(
                    QStringLiteral("Anchors"), PropertyType::Set,
                    [](W &w) {
                        const ControlLayout *layout = ControlLayout::of(&w);
                        return qint64((layout ? layout->anchors(&w) : kDefaultAnchors).toInt());
                    },
                    [](W &w, const QVariant &v) {
                        if (ControlLayout *layout = ControlLayout::of(&w))
                            layout->setAnchors(&w, Anchors::fromInt(v.toInt()));
                    });
                def.enumType = &Enums::anchorKind();
                return def;
            }(),
            colorProperty(kColorBtnFace),
            facet(QStringLiteral("Font"), QStringLiteral("TFont")),
        };
        c.methods = {
            method<W>(QStringLiteral("Show"), [](W &w) { w.show(); }),
            method<W>(QStringLiteral("Hide"), [](W &w) { w.hide(); }),
            method<W>(QStringLiteral("BringToFront"), [](W &w) { w.raise(); }),
            method<W>(QStringLiteral("SendToBack"), [](W &w) { w.lower(); }),
            method<W>(QStringLiteral("Refresh"), [](W &w) { w.repaint(); }),
            method<W>(QStringLiteral("Repaint"), [](W &w) { w.repaint(); }),
            method<W>(QStringLiteral("Invalidate"), [](W &w) { w.update(); }),
            method<W>(QStringLiteral("Update"), [](W &w) { w.repaint(); }),
        };
        c.events = {
            EventDef { QStringLiteral("OnClick"),
                [](QObject &o, EventFire fire) {
                    QWidget &w = as<QWidget>(o);
                    hookEvent(mouseTarget(w), QEvent::MouseButtonRelease, [&w, fire](QEvent *e) {
                        auto *mouse = static_cast<QMouseEvent *>(e);
                        if (mouse->button() == Qt::LeftButton
                            && w.rect().contains(w.mapFromGlobal(mouse->globalPosition().toPoint())))
                            fireEvent(fire);
                        return false;
                    });
                } },
            EventDef { QStringLiteral("OnDblClick"),
                [](QObject &o, EventFire fire) {
                    hookEvent(mouseTarget(as<QWidget>(o)), QEvent::MouseButtonDblClick, [fire](QEvent *) {
                        fireEvent(fire);
                        return false;
                    });
                } },
        };
        return c;
    }

    EventDef keyEvent(const char *name, KeyEvents::Kind kind)
    {
        return EventDef { QLatin1String(name), [kind](QObject &o, EventFire fire) {
                             KeyEvents::of(as<QWidget>(o)).setHandler(kind, std::move(fire));
                         } };
    }

    ComponentClass winControlClass()
    {
        using W = QWidget;
        ComponentClass c
            = makeRow(QStringLiteral("TWinControl"), QStringLiteral("TControl"), ComponentKind::Abstract);
        c.properties = {
            property<W>(
                QStringLiteral("TabOrder"), PropertyType::Integer,
                [](W &w) {
                    return w.property(kTabOrder).isValid() ? w.property(kTabOrder) : QVariant(qint64(-1));
                },
                [](W &w, const QVariant &v) {
                    w.setProperty(kTabOrder, v);
                    if (w.parentWidget())
                        applyTabOrder(*w.parentWidget());
                }),
            property<W>(
                QStringLiteral("TabStop"), PropertyType::Boolean,
                [](W &w) { return bool(w.focusPolicy() & Qt::TabFocus); },
                [](W &w, const QVariant &v) {
                    w.setFocusPolicy(v.toBool() ? Qt::StrongFocus : Qt::ClickFocus);
                }),
        };
        c.methods = {
            method<W>(QStringLiteral("SetFocus"), [](W &w) { w.setFocus(); }),
            MethodDef { QStringLiteral("Focused"), {}, PropertyType::Boolean,
                [](QObject &o, const QVariantList &) { return QVariant(as<W>(o).hasFocus()); } },
            MethodDef { QStringLiteral("CanFocus"), {}, PropertyType::Boolean,
                [](QObject &o, const QVariantList &) {
                    const W &w = as<W>(o);
                    return QVariant(w.isEnabled() && w.isVisible());
                } },
        };
        c.events = {
            EventDef { QStringLiteral("OnEnter"),
                [](QObject &o, EventFire fire) {
                    hookEvent(as<W>(o), QEvent::FocusIn, [fire](QEvent *) {
                        fireEvent(fire);
                        return false;
                    });
                } },
            EventDef { QStringLiteral("OnExit"),
                [](QObject &o, EventFire fire) {
                    hookEvent(as<W>(o), QEvent::FocusOut, [fire](QEvent *) {
                        fireEvent(fire);
                        return false;
                    });
                } },
            keyEvent("OnKeyDown", KeyEvents::Kind::Down),
            keyEvent("OnKeyPress", KeyEvents::Kind::Press),
            keyEvent("OnKeyUp", KeyEvents::Kind::Up),
        };
        return c;
    }

    ComponentClass fontFacet()
    {
        using W = QWidget;
        auto changeFont = [](W &w, const std::function<void(QFont &)> &change) {
            QFont font = w.font();
            change(font);
            w.setFont(font);
        };
        ComponentClass c = makeRow(QStringLiteral("TFont"), QString(), ComponentKind::Facet);
        c.properties = {
            property<W>(
                QStringLiteral("Name"), PropertyType::Text, [](W &w) { return w.font().family(); },
                [changeFont](W &w, const QVariant &v) {
                    changeFont(w, [&](QFont &f) { f.setFamily(v.toString()); });
                }),
            property<W>(
                QStringLiteral("Size"), PropertyType::Integer,
                [](W &w) {
                    const QFont f = w.font();
                    return qint64(
                        f.pointSize() > 0 ? f.pointSize() : std::lround(f.pixelSize() * 72.0 / kScreenDpi));
                },
                [changeFont](W &w, const QVariant &v) {
                    changeFont(w, [&](QFont &f) { f.setPointSize(std::max(1, v.toInt())); });
                }),
            // Negative: the character height in pixels; positive: the cell height, taken alike.
            property<W>(
                QStringLiteral("Height"), PropertyType::Integer,
                [](W &w) {
                    const QFont f = w.font();
                    return qint64(-(
                        f.pixelSize() > 0 ? f.pixelSize() : std::lround(f.pointSizeF() * kScreenDpi / 72.0)));
                },
                [changeFont](W &w, const QVariant &v) {
                    changeFont(w, [&](QFont &f) { f.setPixelSize(std::max(1, std::abs(v.toInt()))); });
                }),
            [changeFont] {
                PropertyDef def = property<W>(
                    QStringLiteral("Style"), PropertyType::Set,
                    [](W &w) {
                        const QFont f = w.font();
                        return qint64((f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0)
                            | (f.strikeOut() ? 8 : 0));
                    },
                    [changeFont](W &w, const QVariant &v) {
                        const qint64 bits = v.toLongLong();
                        changeFont(w, [&](QFont &f) {
                            f.setBold(bits & 1);
                            f.setItalic(bits & 2);
                            f.setUnderline(bits & 4);
                            f.setStrikeOut(bits & 8);
                        });
                    });
                def.enumType = &Enums::fontStyle();
                return def;
            }(),
            property<W>(
                QStringLiteral("Color"), PropertyType::Color,
                [](W &w) {
                    const QVariant stored = w.property(kFontColor);
                    return stored.isValid() ? stored : QVariant(qint64(kColorWindowText));
                },
                [](W &w, const QVariant &v) {
                    w.setProperty(kFontColor, v);
                    setPaletteColor(w, { QPalette::WindowText, QPalette::Text, QPalette::ButtonText },
                        qint32(v.toLongLong()));
                }),
        };
        return c;
    }

    ComponentClass stringsFacet()
    {
        ComponentClass c = makeRow(QString::fromLatin1(kStringsFacet), QString(), ComponentKind::Facet);
        c.properties = {
            streamOnly(property<QObject>(QStringLiteral("Strings"), PropertyType::Strings, {},
                [](QObject &o, const QVariant &v) { setControlLines(o, v.toStringList()); })),
        };
        return c;
    }

} // namespace

void addBaseClasses(ComponentTable &table)
{
    table.add(componentClass());
    table.add(controlClass());
    table.add(winControlClass());
    table.add(fontFacet());
    table.add(stringsFacet());
}

} // namespace vintrak::platform::forms::table
