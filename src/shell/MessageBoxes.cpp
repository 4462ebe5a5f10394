#include "shell/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace vintrak {

namespace {

    QString title()
    {
        return QGuiApplication::applicationDisplayName();
    }

} // namespace

void MessageBoxes::showMessage(const QString &text)
{
    QMessageBox::information(QApplication::activeWindow(), title(), text);
}

void MessageBoxes::showError(const QString &text)
{
    QMessageBox::critical(QApplication::activeWindow(), title(), text);
}

bool MessageBoxes::confirmWarning(const QString &text)
{
    return QMessageBox::warning(
               QApplication::activeWindow(), title(), text, QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok;
}

bool MessageBoxes::confirm(const QString &text)
{
    return QMessageBox::question(
               QApplication::activeWindow(), title(), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

// Save is the default button; Esc answers Cancel and so stays.
UserQuestions::UnsavedWork MessageBoxes::askAboutUnsavedWork(const QString &text)
{
    switch (QMessageBox::warning(QApplication::activeWindow(), title(), text,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save)) {
    case QMessageBox::Save:
        return UnsavedWork::Save;
    case QMessageBox::Discard:
        return UnsavedWork::Discard;
    default:
        return UnsavedWork::Stay;
    }
}

} // namespace vintrak
