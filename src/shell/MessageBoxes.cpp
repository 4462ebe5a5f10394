#include "shell/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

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

// Save is the default button; Esc answers "กลับไปแก้ไข" and so stays.
UserQuestions::UnsavedWork MessageBoxes::askAboutUnsavedWork(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title(), text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton *save = box.addButton(QStringLiteral("บันทึก"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("ไม่บันทึก"), QMessageBox::DestructiveRole);
    QPushButton *stay = box.addButton(QStringLiteral("กลับไปแก้ไข"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(stay);
    box.exec();
    if (box.clickedButton() == save)
        return UnsavedWork::Save;
    if (box.clickedButton() == discard)
        return UnsavedWork::Discard;
    return UnsavedWork::Stay;
}

} // namespace vintrak
