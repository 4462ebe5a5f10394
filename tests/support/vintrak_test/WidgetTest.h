#pragma once

// Tools of the widget tests: what the event-loop guard would have shown, a control by its
// name, a user inside a modal run, and a click on a grid's check box where the user clicks.
#include "platform/datawidgets/ErrorGuard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QModelIndex>
#include <QObject>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace vintrak::test {

// While it lives, the guard's messages go to `messages` instead of a message box that would
// block the test; then the sink that was there before comes back.
class ErrorRecorder {
public:
    explicit ErrorRecorder(QStringList &messages)
        : m_previous(platform::datawidgets::setErrorSink(
            [&messages](QWidget *, const QString &message) { messages << message; }))
    {
    }
    ~ErrorRecorder() { platform::datawidgets::setErrorSink(std::move(m_previous)); }
    ErrorRecorder(const ErrorRecorder &) = delete;
    ErrorRecorder &operator=(const ErrorRecorder &) = delete;

private:
    platform::datawidgets::ErrorSink m_previous;
};

// The control `name` below `parent`; a name that is not there fails the test here rather
// than as a null pointer later.
template <typename T> T *child(const QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("no ") + T::staticMetaObject.className() + " named " + name);
    return found;
}

// Runs `user` on the dialog of the next modal run, as soon as the run starts, then ends the
// run if the user left the dialog open.
template <typename Dialog> void whileModal(std::function<void(Dialog &)> user)
{
    QTimer::singleShot(0, [user = std::move(user)] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal " << Dialog::staticMetaObject.className() << " is open";
            return;
        }
        user(*dialog);
        // Past the question that a way out asks over typed work.
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
}

// Clicks the check box of a grid cell, as the user does.
inline void clickCheckBox(QAbstractItemView *view, const QModelIndex &index)
{
    view->scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
}

// The captions of the shown columns narrower than their caption or texts: what the grid cuts.
inline QStringList cutColumns(const QTableView *view)
{
    QStringList cut;
    const QAbstractItemModel *model = view->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        const int needed = qMax(static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(column),
            view->horizontalHeader()->sectionSizeHint(column));
        if (!view->isColumnHidden(column) && view->columnWidth(column) < needed)
            cut << model->headerData(column, Qt::Horizontal).toString();
    }
    return cut;
}

} // namespace vintrak::test
