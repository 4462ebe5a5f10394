/*
 * Turns a script's requests for screen windows into Qt widgets. A file-open filter in the script's
 * pipe-separated form becomes Qt name filters. A dialog request becomes a QMessageBox whose
 * clicked button is mapped back to a number for the script. Debug lines go to one debug form, made
 * when the first line arrives. The busy cursor is pushed onto or popped off Qt's override-cursor
 * stack, and m_busy keeps pushes and pops paired.
 */
#include "scripting/ScriptWindows.h"

#include "platform/pascal/Engine.h"
#include "scripting/DebugForm.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <array>

namespace vintrak {

using platform::pascal::DialogRequest;

namespace {

    // One button a script can ask for: its caption, the number returned to the script when it is
    // clicked, and the role that places it in the box.
    struct DialogButton {
        const char *text;
        int modalResult;
        QMessageBox::ButtonRole role;
    };

    // Bit n of DialogRequest::buttons is the n-th button here.
    constexpr std::array<DialogButton, 12> kButtons { {
        { "&Yes", 6, QMessageBox::YesRole },
        { "&No", 7, QMessageBox::NoRole },
        { "OK", 1, QMessageBox::AcceptRole },
        { "Cancel", 2, QMessageBox::RejectRole },
        { "&Abort", 3, QMessageBox::RejectRole },
        { "&Retry", 4, QMessageBox::AcceptRole },
        { "&Ignore", 5, QMessageBox::AcceptRole },
        { "&All", 8, QMessageBox::YesRole },
        { "N&o to All", 9, QMessageBox::NoRole },
        { "Yes to &All", 10, QMessageBox::YesRole },
        { "&Help", 0, QMessageBox::HelpRole },
        { "&Close", 11, QMessageBox::RejectRole },
    } };

    // Custom, and any type not listed, gets no icon.
    QMessageBox::Icon iconOf(DialogRequest::DialogType type)
    {
        switch (type) {
        case DialogRequest::Warning:
            return QMessageBox::Warning;
        case DialogRequest::Error:
            return QMessageBox::Critical;
        case DialogRequest::Information:
            return QMessageBox::Information;
        case DialogRequest::Confirmation:
            return QMessageBox::Question;
        case DialogRequest::Custom:
            break;
        }
        return QMessageBox::NoIcon;
    }

} // namespace

// Parts are read in pairs of description and patterns, and a part left without a partner is
// dropped. For "text|*.txt|orphan" there are 3 parts: i=0 gives "text (*.txt)", and at i=2 the
// test 3 < 3 fails, so "orphan" is lost. Empty patterns are skipped, so "x|;;" gives "x ()".
QStringList qtNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString &pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == u"*.*")
                pattern = QStringLiteral("*"); // every file, with or without an extension
        }
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' '));
    }
    return filters;
}

ScriptWindows::ScriptWindows(QWidget *mainWindow)
    : m_mainWindow(mainWindow)
{
}

// If the form was already destroyed, the QPointer reads null and the delete does nothing. Dropping
// a cursor that is still pushed keeps the wait cursor from outliving the windows.
ScriptWindows::~ScriptWindows()
{
    delete m_debugForm;
    setBusyCursor(false);
}

QString ScriptWindows::chooseFileToOpen(const QString &filter)
{
    QFileDialog dialog(m_mainWindow);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(qtNameFilters(filter));
    // Cancel, or a dialog closed with nothing chosen, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// A ShowMessage request ignores type and buttons and always returns 1. Otherwise each set bit adds
// its button. With buttons = 0b101, the box shows "&Yes" and "OK", and a click returns 6 or 1.
// With no bits set, a plain OK box appears and 1 is returned. A box with buttons that is closed
// without any of them returns 2.
int ScriptWindows::showDialog(const DialogRequest &request)
{
    QMessageBox box(m_mainWindow);
    box.setText(request.text);
    if (request.kind == DialogRequest::Kind::ShowMessage) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return 1;
    }
    box.setIcon(iconOf(request.type));
    QList<std::pair<QAbstractButton *, int>> results;
    // Only the low 12 bits are read; any higher bits are ignored.
    for (size_t i = 0; i < kButtons.size(); ++i) {
        if (request.buttons & (1u << i))
            results.append({ box.addButton(QString::fromLatin1(kButtons[i].text), kButtons[i].role),
                kButtons[i].modalResult });
    }
    if (results.isEmpty())
        box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    for (const auto &[button, result] : std::as_const(results)) {
        if (box.clickedButton() == button)
            return result;
    }
    return results.isEmpty() ? 1 : 2; // closed without a button: mrCancel
}

// The form is parented to the main window. If it has been destroyed since, the QPointer reads null
// and the next line makes a new form.
void ScriptWindows::addDebugLine(const QString &text)
{
    if (!m_debugForm)
        m_debugForm = new TDebugForm(m_mainWindow);
    m_debugForm->addLine(text);
}

// Repeated calls with true push only one override, so a single call with false restores the
// cursor.
void ScriptWindows::setBusyCursor(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace vintrak
