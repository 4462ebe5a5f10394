/*
 * Lays out the single HPI page and routes the memo's and the phrase box's keys, clicks and focus
 * through one event filter. Text passes between HistoryTab and the memo as lists of lines, and
 * HistoryTab's rules decide read-only lines, the line under protected ones, phrase adding and
 * lookup. Services supply the keyboard layout, the move to "บันทึก ทั้งหมด", the phrase finder,
 * and guarded, which shows what a handler raises.
 */
#include "clinical/recordtabs/HistoryPage.h"

#include "clinical/recordtabs/HistoryTab.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

namespace vintrak {

HistoryPage::HistoryPage(HistoryTab &tab, Services services, QWidget *parent)
    : QWidget(parent)
    , m_tab(tab)
    , m_services(std::move(services))
    , m_pages(new QTabWidget(this))
    , m_memo(new QPlainTextEdit)
    , m_search(new QLineEdit)
{
    auto *layout = new QVBoxLayout(this);
    auto *topBar = new QLabel(QStringLiteral("ข้อมูลซักประวัติทั่วไป"), this);
    topBar->setObjectName(QStringLiteral("historyTopBar"));
    topBar->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(topBar);
    layout->addWidget(m_pages, 1);
    m_pages->setObjectName(QStringLiteral("cxPageControl2"));

    auto *hpi = new QWidget;
    hpi->setObjectName(QStringLiteral("hpiSheet"));
    auto *hpiLayout = new QVBoxLayout(hpi);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("HPI")));
    bar->addWidget(m_search, 1);
    hpiLayout->addLayout(bar);
    hpiLayout->addWidget(m_memo, 1);
    m_pages->addTab(hpi, QStringLiteral("HPI"));

    m_memo->setObjectName(QStringLiteral("ScreenHPIMemo"));
    m_search->setObjectName(QStringLiteral("ScreenHPISearchEdit"));
    // Mouse events arrive at the viewport and keys at the memo, so both are watched.
    m_memo->installEventFilter(this);
    m_memo->viewport()->installEventFilter(this);
    m_search->installEventFilter(this);
}

void HistoryPage::showHistory()
{
    // Nothing leaves the memo as it is; an empty list clears it.
    if (const std::optional<QStringList> lines = m_tab.show())
        setMemoLines(*lines);
}

QStringList HistoryPage::memoLines() const
{
    const QString text = m_memo->toPlainText();
    // Empty text gives no lines rather than one empty line, so an empty memo has no protected last
    // line.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void HistoryPage::setMemoLines(const QStringList &lines)
{
    m_memo->setPlainText(lines.join(u'\n'));
}

bool HistoryPage::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (watched == m_memo || watched == m_memo->viewport()) {
        if (type == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Plain Enter moves on to the save-all button and is swallowed; Shift+Enter goes on
            // below.
            if (enter && !(key->modifiers() & Qt::ShiftModifier)) {
                m_services.guarded([this] { m_services.focusSaveAll(); });
                return true; // no line break: Enter leaves the memo
            }
            if (enter && !m_memo->isReadOnly()) {
                // A new block is its own line for block().text(), which followCaretLine reads; a
                // read-only memo lets the key pass.
                m_memo->textCursor().insertBlock(); // a line of its own, not a break inside one
                return true;
            }
        } else if (type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease) {
            // After each key or click release, read-only follows the line the caret is now in.
            m_services.guarded([this] { followCaretLine(); });
        } else if (type == QEvent::FocusIn && watched == m_memo) {
            // Only focus on the memo itself counts, not on its viewport.
            memoEntered();
        }
    } else if (watched == m_search) {
        if (type == QEvent::FocusIn) {
            m_services.guarded([this] { m_services.thaiInput(); });
        } else if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // The press is swallowed; the release below does the work.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true; // the release adds the phrase
        } else if (type == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Auto-repeat releases pass on untouched, so a held key is handled once, on its real
            // release.
            if (!key->isAutoRepeat()) {
                m_services.guarded([this, k = key->key()] { searchKeyReleased(k); });
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HistoryPage::followCaretLine()
{
    m_memo->setReadOnly(m_tab.memoReadOnlyAt(m_memo->textCursor().block().text()));
}

void HistoryPage::memoEntered()
{
    try {
        m_services.thaiInput();
        // When the last line is protected, an empty line is appended and the caret put at the end,
        // so typing does not join that line.
        if (HistoryTab::needsLineUnderProtected(memoLines())) {
            m_memo->appendPlainText(QString());
            m_memo->moveCursor(QTextCursor::End);
        }
    } catch (...) {
        // Entering the memo never fails: typing starts where the caret is.
    }
}

void HistoryPage::searchKeyReleased(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const QString text = m_search->text();
        // Enter on a blank box moves on to save-all and adds nothing.
        if (text.trimmed().isEmpty()) {
            m_services.focusSaveAll();
            return;
        }
        // addPhrase works on a copy and only decides; the memo gets the text, and the box is
        // cleared either way.
        QStringList lines = memoLines();
        if (HistoryTab::addPhrase(lines, text))
            m_memo->appendPlainText(text);
        m_search->clear();
        return;
    }
    if (key == Qt::Key_Escape)
        return;
    const QString text = m_search->text();
    // Only non-empty texts under five characters that are not themselves stored phrases open the
    // finder: "ab" does, "headache" does not.
    if (text.isEmpty() || !HistoryTab::isLookedUp(text) || m_tab.isStoredPhrase(text))
        return;
    lookUpPhrase();
}

void HistoryPage::lookUpPhrase()
{
    // The box is locked while the finder runs and unlocked after it, also when the finder raises.
    m_search->setReadOnly(true);
    try {
        if (const std::optional<QString> chosen = m_services.findPhrase(m_search))
            m_search->setText(*chosen);
    } catch (...) {
        // The finder is made anew at the next use; the typed text stays.
    }
    m_search->setFocus();
    m_search->setReadOnly(false);
}

} // namespace vintrak
