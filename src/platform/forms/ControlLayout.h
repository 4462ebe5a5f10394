#pragma once

#include "platform/forms/AlignLayout.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

namespace vintrak::platform::forms {

// Keeps the aligned and anchored controls of one form in place when sizes change: a
// container's resize arranges its children, and a child that shows, hides or changes size
// rearranges its siblings. A control moved by other code than the arrangement is anchored
// anew where it stands. Only controls whose alignment or anchors were set are tracked.
class ControlLayout : public QObject {
    Q_OBJECT
public:
    explicit ControlLayout(QWidget *form);

    // The layout of the form the widget is on; null when it is on none.
    static ControlLayout *of(const QWidget *widget);

    Align align(const QWidget *control) const;
    void setAlign(QWidget *control, Align align);
    Anchors anchors(const QWidget *control) const;
    void setAnchors(QWidget *control, Anchors anchors);

    // After the form is built: anchors every tracked control where it stands and arranges
    // every container, outer ones first.
    void start();
    void arrange(QWidget *container);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> control;
        Align align = Align::None;
        Anchors anchors = kDefaultAnchors;
        QRect anchorRect;
        QSize anchorContainer;
    };

    Entry *find(const QWidget *control);
    const Entry *find(const QWidget *control) const;
    Entry &track(QWidget *control);
    void anchorWhereItStands(Entry &entry);
    void changed(QWidget *control);

    QWidget *m_form;
    QHash<QWidget *, QList<Entry>> m_children; // by container, in the order the controls were made
    bool m_started = false;
    int m_arranging = 0;
};

} // namespace vintrak::platform::forms
