// The form itself and the controls that hold others: panels, group boxes, radio groups and
// page controls with their tab sheets.
#include "platform/forms/CaptionPanel.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/ScriptForm.h"
#include "platform/forms/TableHelpers.h"

#include <QGroupBox>
#include <QSignalBlocker>
#include <QTabWidget>

namespace vintrak::platform::forms::table {

namespace {

    ComponentClass formClass()
    {
        using W = ScriptForm;
        ComponentClass c
            = rowOf<W>(QStringLiteral("TForm"), QStringLiteral("TWinControl"), ComponentKind::Container);
        // Before the form shows, Left and Top are its designed position.
        auto moveForm = [](W &w, QPoint position) {
            if (w.isVisible())
                w.move(position);
            else
                w.setDesignedPosition(position);
        };
        auto size = [](const char *name, bool width) {
            return property<W>(
                QLatin1String(name), PropertyType::Integer,
                [width](W &w) { return qint64(width ? w.width() : w.height()); },
                [width](W &w, const QVariant &v) {
                    w.resizeForm(width ? QSize(v.toInt(), w.height()) : QSize(w.width(), v.toInt()));
                });
        };
        c.properties = {
            property<W>(
                QStringLiteral("Caption"), PropertyType::Text, [](W &w) { return w.windowTitle(); },
                [](W &w, const QVariant &v) { w.setWindowTitle(v.toString()); }),
            size("Width", true),
            size("Height", false),
            size("ClientWidth", true),
            size("ClientHeight", false),
            enumProperty<W>(
                QStringLiteral("BorderStyle"), Enums::borderStyle(),
                [](W &w) { return qint64(w.borderStyle()); },
                [](W &w, const QVariant &v) { w.setBorderStyle(v.toInt()); }),
            property<W>(
                QStringLiteral("KeyPreview"), PropertyType::Boolean, [](W &w) { return w.keyPreview(); },
                [](W &w, const QVariant &v) { w.setKeyPreview(v.toBool()); }),
            property<W>(
                QStringLiteral("Left"), PropertyType::Integer, [](W &w) { return qint64(w.x()); },
                [moveForm](W &w, const QVariant &v) { moveForm(w, QPoint(v.toInt(), w.y())); }),
            property<W>(
                QStringLiteral("Top"), PropertyType::Integer, [](W &w) { return qint64(w.y()); },
                [moveForm](W &w, const QVariant &v) { moveForm(w, QPoint(w.x(), v.toInt())); }),
            property<W>(QStringLiteral("Visible"), PropertyType::Boolean, [](W &w) { return w.isVisible(); }),
            enumProperty<W>(
                QStringLiteral("Position"), Enums::position(), [](W &w) { return qint64(w.placement()); },
                [](W &w, const QVariant &v) { w.setPlacement(v.toInt()); }),
            [] {
                PropertyDef def = property<W>(
                    QStringLiteral("ModalResult"), PropertyType::Integer,
                    [](W &w) { return qint64(w.modalResult()); },
                    [](W &w, const QVariant &v) { w.setModalResult(v.toInt()); });
                def.access = PropertyAccess::ScriptOnly;
                return def;
            }(),
            property<W>(
                QStringLiteral("ActiveControl"), PropertyType::Component,
                [](W &w) { return QVariant::fromValue<QObject *>(w.activeControl()); },
                [](W &w, const QVariant &v) {
                    w.setActiveControl(qobject_cast<QWidget *>(v.value<QObject *>()));
                }),
        };
        c.methods = {
            method<W>(QStringLiteral("Close"), [](W &w) { w.closeForm(); }),
            method<W>(QStringLiteral("Release"), [](W &w) { w.closeForm(); }),
            method<W>(QStringLiteral("SetFocus"), [](W &w) { w.activateWindow(); }),
        };
        c.events = {
            signalEvent<W>(QStringLiteral("OnCreate"), &W::created),
            signalEvent<W>(QStringLiteral("OnShow"), &W::shown),
            signalEvent<W>(QStringLiteral("OnActivate"), &W::activated),
            signalEvent<W>(QStringLiteral("OnDestroy"), &W::destroying),
            EventDef { QStringLiteral("OnCloseQuery"),
                [](QObject &o, EventFire fire) {
                    as<W>(o).setCloseQueryHandler([fire] {
                        QVariantList extra { true };
                        return fire(extra) && extra.value(0).toBool();
                    });
                } },
            EventDef { QStringLiteral("OnClose"),
                [](QObject &o, EventFire fire) {
                    as<W>(o).setCloseHandler([fire](int &action) {
                        QVariantList extra { qint64(action) };
                        if (!fire(extra))
                            return false;
                        action = extra.value(0).toInt();
                        return true;
                    });
                } },
        };
        return c;
    }

    ComponentClass panelClass()
    {
        using W = CaptionPanel;
        ComponentClass c
            = rowOf<W>(QStringLiteral("TPanel"), QStringLiteral("TWinControl"), ComponentKind::Container);
        c.properties = {
            property<W>(
                QStringLiteral("Caption"), PropertyType::Text, [](W &w) { return w.caption(); },
                [](W &w, const QVariant &v) { w.setCaption(v.toString()); }),
            enumProperty<W>(
                QStringLiteral("Alignment"), Enums::alignment(),
                [](W &w) {
                    const Qt::Alignment a = w.captionAlignment();
                    return qint64(a & Qt::AlignRight ? 1 : a & Qt::AlignLeft ? 0 : 2);
                },
                [](W &w, const QVariant &v) {
                    const Qt::Alignment horizontal[] = { Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter };
                    w.setCaptionAlignment(horizontal[std::clamp(v.toInt(), 0, 2)] | Qt::AlignVCenter);
                }),
            enumProperty<W>(
                QStringLiteral("BevelOuter"), Enums::bevelCut(), [](W &w) { return qint64(w.outerBevel()); },
                [](W &w, const QVariant &v) {
                    w.setOuterBevel(CaptionPanel::Bevel(std::clamp(v.toInt(), 0, 3)));
                }),
        };
        return c;
    }

    ComponentClass groupBoxClass()
    {
        using W = QGroupBox;
        ComponentClass c
            = rowOf<W>(QStringLiteral("TGroupBox"), QStringLiteral("TWinControl"), ComponentKind::Container);
        c.properties = { property<W>(
            QStringLiteral("Caption"), PropertyType::Text, [](W &w) { return w.title(); },
            [](W &w, const QVariant &v) { w.setTitle(v.toString()); }) };
        return c;
    }

    ComponentClass radioGroupClass()
    {
        using W = RadioGroup;
        ComponentClass c = rowOf<W>(QStringLiteral("TRadioGroup"), QStringLiteral("TWinControl"));
        c.properties = {
            property<W>(
                QStringLiteral("Caption"), PropertyType::Text, [](W &w) { return w.title(); },
                [](W &w, const QVariant &v) { w.setTitle(v.toString()); }),
            facet(QStringLiteral("Items"), QString::fromLatin1(kStringsFacet)),
            late(property<W>(
                QStringLiteral("ItemIndex"), PropertyType::Integer,
                [](W &w) { return qint64(w.itemIndex()); },
                [](W &w, const QVariant &v) { w.setItemIndex(v.toInt()); })),
            property<W>(
                QStringLiteral("Columns"), PropertyType::Integer, [](W &w) { return qint64(w.columns()); },
                [](W &w, const QVariant &v) { w.setColumns(v.toInt()); }),
        };
        c.events = { signalEvent<W>(QStringLiteral("OnClick"), &W::clicked) };
        return c;
    }

    // A tab sheet's page control: the tab widget its page stack belongs to.
    QTabWidget *pageControlOf(QWidget &sheet)
    {
        for (QWidget *w = sheet.parentWidget(); w; w = w->parentWidget()) {
            if (auto *tabs = qobject_cast<QTabWidget *>(w))
                return tabs;
        }
        return nullptr;
    }

    ComponentClass pageControlClass()
    {
        using W = QTabWidget;
        ComponentClass c = rowOf<W>(
            QStringLiteral("TPageControl"), QStringLiteral("TWinControl"), ComponentKind::Container);
        // Pages changed by code raise no OnChange.
        c.properties = {
            property<W>(
                QStringLiteral("ActivePage"), PropertyType::Component,
                [](W &w) { return QVariant::fromValue<QObject *>(w.currentWidget()); },
                [](W &w, const QVariant &v) {
                    const QSignalBlocker quiet(&w);
                    if (auto *page = qobject_cast<QWidget *>(v.value<QObject *>());
                        page && w.indexOf(page) >= 0)
                        w.setCurrentWidget(page);
                }),
            property<W>(
                QStringLiteral("ActivePageIndex"), PropertyType::Integer,
                [](W &w) { return qint64(w.currentIndex()); },
                [](W &w, const QVariant &v) {
                    const QSignalBlocker quiet(&w);
                    w.setCurrentIndex(v.toInt());
                }),
            property<W>(
                QStringLiteral("PageCount"), PropertyType::Integer, [](W &w) { return qint64(w.count()); }),
        };
        c.indexedProperties = { IndexedPropertyDef { QStringLiteral("Pages"), { PropertyType::Integer },
            PropertyType::Component,
            [](QObject &o, const QVariantList &index) {
                return QVariant::fromValue<QObject *>(as<W>(o).widget(index.value(0).toInt()));
            },
            {} } };
        c.events = { signalEvent<W>(QStringLiteral("OnChange"), &W::currentChanged) };
        return c;
    }

    ComponentClass tabSheetClass()
    {
        using W = QWidget;
        ComponentClass c = makeRow(QStringLiteral("TTabSheet"), QStringLiteral("TWinControl"),
            ComponentKind::Container, [](QWidget *parent) -> QObject * {
                auto *sheet = new QWidget;
                if (auto *tabs = qobject_cast<QTabWidget *>(parent))
                    tabs->addTab(sheet, QString());
                else
                    sheet->setParent(parent);
                return sheet;
            });
        auto tabIndex = [](W &w) {
            QTabWidget *tabs = pageControlOf(w);
            return tabs ? tabs->indexOf(&w) : -1;
        };
        c.properties = {
            property<W>(
                QStringLiteral("Caption"), PropertyType::Text,
                [tabIndex](
                    W &w) { return tabIndex(w) >= 0 ? pageControlOf(w)->tabText(tabIndex(w)) : QString(); },
                [tabIndex](W &w, const QVariant &v) {
                    if (tabIndex(w) >= 0)
                        pageControlOf(w)->setTabText(tabIndex(w), v.toString());
                }),
            property<W>(
                QStringLiteral("TabVisible"), PropertyType::Boolean,
                [tabIndex](W &w) { return tabIndex(w) >= 0 && pageControlOf(w)->isTabVisible(tabIndex(w)); },
                [tabIndex](W &w, const QVariant &v) {
                    if (tabIndex(w) >= 0)
                        pageControlOf(w)->setTabVisible(tabIndex(w), v.toBool());
                }),
            property<W>(QStringLiteral("PageIndex"), PropertyType::Integer,
                [tabIndex](W &w) { return qint64(tabIndex(w)); }),
        };
        return c;
    }

} // namespace

void addContainerClasses(ComponentTable &table)
{
    table.add(formClass());
    table.add(panelClass());
    table.add(groupBoxClass());
    table.add(radioGroupClass());
    table.add(pageControlClass());
    table.add(tabSheetClass());
}

} // namespace vintrak::platform::forms::table
