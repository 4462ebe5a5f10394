#pragma once

#include <QWidget>

#include <memory>

class QPlainTextEdit;

namespace Ui {
class TDebugForm;
}

namespace vintrak {

// The window of ShowDebugText: a top-level window beside the work, never modal. Closing it
// only hides it, so the next line shows it again with the earlier lines.
class TDebugForm : public QWidget {
    Q_OBJECT
public:
    explicit TDebugForm(QWidget *parent = nullptr);
    ~TDebugForm() override;

    // Shows the window (restored when minimised, in front) and appends the line.
    void addLine(const QString &text);
    QPlainTextEdit *DebugMemo() const;

private:
    std::unique_ptr<Ui::TDebugForm> m_ui;
};

} // namespace vintrak
