#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

namespace vintrak::platform::forms {

// The window of a script form. It closes as the platform's forms do: a modal result other
// than mrNone closes it once the handler that set it has returned (so the handler can still
// take it back), Close and the title bar's close button set mrCancel, Esc clicks the Cancel
// button, and the close handler can keep the form open.
class ScriptForm : public QDialog {
    Q_OBJECT
public:
    explicit ScriptForm(QWidget *parent = nullptr);

    int modalResult() const { return m_modalResult; }
    void setModalResult(int result);
    void closeForm();

    // Shows the form modally and returns its modal result.
    int runModal();

    // OnCloseQuery: false keeps the form open, and so does a handler that fails.
    using CloseQueryHandler = std::function<bool()>;
    void setCloseQueryHandler(CloseQueryHandler handler) { m_closeQueryHandler = std::move(handler); }
    // OnClose: receives the close action (caHide) and may change it; caNone keeps the form
    // open, and so does a handler that fails (it returns false).
    using CloseHandler = std::function<bool(int &action)>;
    void setCloseHandler(CloseHandler handler) { m_closeHandler = std::move(handler); }

    QWidget *activeControl() const { return m_activeControl; }
    void setActiveControl(QWidget *control);

    // TFormBorderStyle: bsNone shows no frame; bsSingle, bsDialog and bsToolWindow keep the
    // size the form shows with, which only the script changes; the tool windows have a small
    // title bar.
    int borderStyle() const { return m_borderStyle; }
    void setBorderStyle(int style);
    // Width and height, also of a form that keeps its size.
    void resizeForm(QSize size);

    // KeyPreview: the form's key events see the keys of its controls first.
    bool keyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool preview) { m_keyPreview = preview; }

    // Where the form shows (TPosition): at its designed position for poDesigned, centred on
    // the screen for poScreenCenter and poDesktopCenter, over its parent otherwise.
    int placement() const { return m_placement; }
    void setPlacement(int position) { m_placement = position; }
    void setDesignedPosition(QPoint position) { m_designedPosition = position; }

    // For the runner: the form was made and its handlers bound; the form is about to go.
    void notifyCreated() { emit created(); }
    void notifyDestroying() { emit destroying(); }

signals:
    void created();
    void shown();
    void activated();
    void destroying();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void closeIfResultSet();
    void place();
    bool keepsSize() const;

    int m_modalResult = 0;
    bool m_closeQueued = false;
    CloseQueryHandler m_closeQueryHandler;
    CloseHandler m_closeHandler;
    QPointer<QWidget> m_activeControl;
    int m_placement = 2; // poDefaultPosOnly
    QPoint m_designedPosition;
    int m_borderStyle = 2; // bsSizeable
    bool m_keyPreview = false;
};

} // namespace vintrak::platform::forms
