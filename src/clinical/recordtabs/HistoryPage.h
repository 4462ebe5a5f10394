#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace vintrak {

class HistoryTab;

// The history-taking tab: the memo `ScreenHPIMemo` and the phrase box `ScreenHPISearchEdit`
// on the one page "HPI" of `cxPageControl2`.
class HistoryPage final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        std::function<void()> thaiInput; // the Thai keyboard layout
        std::function<void()> focusSaveAll; // "บันทึก ทั้งหมด"
        // The item finder over the box, started with its text; the chosen phrase, or nothing.
        std::function<std::optional<QString>(QLineEdit *box)> findPhrase;
        // Runs an event handler, showing what it raises.
        std::function<void(const std::function<void()> &)> guarded;
    };

    HistoryPage(HistoryTab &tab, Services services, QWidget *parent = nullptr);

    // Showing the tab: the screening's history text, when the visit has one.
    void showHistory();

    QPlainTextEdit *memo() const { return m_memo; }
    QLineEdit *searchBox() const { return m_search; }
    QTabWidget *pages() const { return m_pages; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList memoLines() const;
    void setMemoLines(const QStringList &lines);
    void followCaretLine();
    void memoEntered();
    void searchKeyReleased(int key);
    void lookUpPhrase();

    HistoryTab &m_tab;
    Services m_services;
    QTabWidget *m_pages;
    QPlainTextEdit *m_memo;
    QLineEdit *m_search;
};

} // namespace vintrak
