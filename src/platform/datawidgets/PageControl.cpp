/*
 * Draws and scrolls a vertical tab strip itself rather than through QTabBar: relayout stacks each
 * visible tab's rectangle in m_tabs, and m_offset scrolls them under a view that ends above two
 * arrow buttons. Painting, hit-testing and PageControl's frame all go through shownTabRect, which
 * moves a tab by the offset and clips it to that view. Size, layout and show changes call
 * relayout, and that re-clamps the offset. PageControl installs the strip and binds the
 * page-changing keys, which go to the innermost page control around the focus.
 */
#include "platform/datawidgets/PageControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QToolButton>
#include <QWheelEvent>

namespace vintrak::platform::datawidgets {

namespace {

    constexpr int kCaptionMargin = 8; // before and after a caption written across the strip

    int arrowLength(const QWidget *strip)
    {
        // Never less than 18 pixels, whatever the style reports.
        return qMax(18, strip->style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, nullptr, strip));
    }

    QToolButton *makeArrow(Qt::ArrowType arrow, const QString &name, QWidget *strip)
    {
        // Auto-repeat keeps scrolling while an arrow is held; NoFocus leaves keyboard focus where
        // it was; each arrow stays hidden until relayout finds tabs beyond the strip.
        auto *button = new QToolButton(strip);
        button->setObjectName(name);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        return button;
    }

} // namespace

TabStrip::TabStrip(QWidget *parent)
    : QTabBar(parent)
    , m_up(makeArrow(Qt::UpArrow, QStringLiteral("scrollUp"), this))
    , m_down(makeArrow(Qt::DownArrow, QStringLiteral("scrollDown"), this))
{
    setShape(QTabBar::RoundedWest);
    // Qt's own scroll buttons are turned off, since relayout and scrollTo do the scrolling.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setExpanding(false);
    setDrawBase(false);
    setMouseTracking(true);
    connect(m_up, &QToolButton::clicked, this, &TabStrip::scrollUp);
    connect(m_down, &QToolButton::clicked, this, &TabStrip::scrollDown);
    // A tab selected by any means is scrolled into view.
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        ensureShown(index);
        update();
    });
}

void TabStrip::setThickness(int thickness)
{
    m_thickness = thickness;
    relayout();
    updateGeometry();
}

void TabStrip::setCaptionsAcross(bool across)
{
    m_captionsAcross = across;
    relayout();
    updateGeometry();
}

QSize TabStrip::tabSizeHint(int index) const
{
    // Across mode gives every tab the same size: with a widest caption of 100, a font height of 15
    // and a thickness of 26, each tab is 116 wide and 26 high.
    if (m_captionsAcross) {
        int widest = 0;
        for (int tab = 0; tab < count(); ++tab)
            widest = qMax(widest, fontMetrics().horizontalAdvance(tabText(tab)));
        return { widest + 2 * kCaptionMargin, qMax(m_thickness, fontMetrics().height() + kCaptionMargin) };
    }
    // Along mode takes QTabBar's length for the caption and forces the width to the thickness.
    QSize size = QTabBar::tabSizeHint(index);
    size.setWidth(m_thickness);
    return size;
}

QSize TabStrip::sizeHint() const
{
    int length = 0;
    for (int index = 0; index < count(); ++index) {
        if (isTabVisible(index))
            length += tabSizeHint(index).height();
    }
    // Every tab has the same width in both modes, so tab 0 gives the strip's width.
    return { count() > 0 ? tabSizeHint(0).width() : m_thickness, length };
}

QSize TabStrip::minimumSizeHint() const
{
    const int thickness = count() > 0 ? tabSizeHint(0).width() : m_thickness;
    // Room for both arrows and one tab: with 18-pixel arrows and a thickness of 26, the minimum
    // height is 62.
    return { thickness, 2 * arrowLength(this) + m_thickness };
}

void TabStrip::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    relayout();
}

void TabStrip::resizeEvent(QResizeEvent *event)
{
    QTabBar::resizeEvent(event);
    relayout();
}

void TabStrip::showEvent(QShowEvent *event)
{
    QTabBar::showEvent(event);
    relayout();
}

void TabStrip::relayout()
{
    // Hidden tabs get a null rectangle, so m_tabs stays indexed like the tabs themselves, and the
    // visible ones are stacked from the top with no gaps.
    m_tabs.clear();
    int position = 0;
    for (int index = 0; index < count(); ++index) {
        if (!isTabVisible(index)) {
            m_tabs << QRect();
            continue;
        }
        const int length = tabSizeHint(index).height();
        m_tabs << QRect(0, position, width(), length);
        position += length;
    }

    // Arrow visibility must be set before scrollTo, because viewLength depends on whether the
    // arrows are shown.
    const bool scrolls = contentLength() > height();
    const int arrow = arrowLength(this);
    m_up->setGeometry(0, height() - 2 * arrow, width(), arrow);
    m_down->setGeometry(0, height() - arrow, width(), arrow);
    m_up->setVisible(scrolls);
    m_down->setVisible(scrolls);
    // Re-clamps the old offset to the new size, so growing the strip never leaves a gap below the
    // last tab.
    scrollTo(m_offset);
    ensureShown(currentIndex());
}

int TabStrip::contentLength() const
{
    int length = 0;
    for (const QRect &tab : m_tabs) {
        // Ends at the foot of the last visible tab; it is 0 when no tab is visible.
        if (!tab.isNull())
            length = tab.bottom() + 1;
    }
    return length;
}

int TabStrip::viewLength() const
{
    // isVisibleTo(this) holds before the strip is shown, so the view length is right during the
    // first layout.
    return m_up->isVisibleTo(this) ? qMax(0, height() - 2 * arrowLength(this)) : height();
}

// The offset is kept between the first tab's top and the last tab's foot at the view's foot,
// so the strip shows no gap above or below its tabs.
void TabStrip::scrollTo(int offset)
{
    // With content 300 high and a view 200 high, the furthest offset is 100; asking for 150 gives
    // 100, and the down arrow greys.
    const int furthest = qMax(0, contentLength() - viewLength());
    m_offset = qBound(0, offset, furthest);
    m_up->setEnabled(m_offset > 0);
    m_down->setEnabled(m_offset < furthest);
    update();
}

void TabStrip::ensureShown(int index)
{
    // A hidden tab, or an index of -1 when there are no tabs, leaves the offset alone.
    if (index < 0 || index >= m_tabs.size() || m_tabs.at(index).isNull())
        return;
    const QRect &tab = m_tabs.at(index);
    // Scrolls the least that brings the whole tab into view, top first; with offset 0, view 200
    // and a tab at 180 to 220, the offset becomes 20.
    if (tab.top() < m_offset)
        scrollTo(tab.top());
    else if (tab.bottom() + 1 > m_offset + viewLength())
        scrollTo(tab.bottom() + 1 - viewLength());
}

// Up by one tab: the tab cut or hidden above the view comes whole into it.
void TabStrip::scrollUp()
{
    // Takes the last tab starting above the offset: with tabs at 0, 40 and 80 and offset 50, the
    // target is 40, and it is 0 when none starts above.
    int target = 0;
    for (const QRect &tab : std::as_const(m_tabs)) {
        if (!tab.isNull() && tab.top() < m_offset)
            target = tab.top();
    }
    scrollTo(target);
}

// Down by one tab: the first tab that reaches below the view comes whole into it.
void TabStrip::scrollDown()
{
    const int viewEnd = m_offset + viewLength();
    for (const QRect &tab : std::as_const(m_tabs)) {
        if (!tab.isNull() && tab.bottom() + 1 > viewEnd) {
            // Brings the first tab that reaches past the view's foot up until its foot meets that
            // foot; when no tab reaches past, nothing moves.
            scrollTo(qMax(tab.bottom() + 1 - viewLength(), m_offset + 1));
            return;
        }
    }
}

QRect TabStrip::shownTabRect(int index) const
{
    if (index < 0 || index >= m_tabs.size() || m_tabs.at(index).isNull())
        return {};
    // The view excludes the arrow area, so a tab behind the arrows counts as not shown there.
    return m_tabs.at(index).translated(0, -m_offset).intersected(QRect(0, 0, width(), viewLength()));
}

bool TabStrip::isTabWhollyShown(int index) const
{
    const QRect shown = shownTabRect(index);
    // A partly scrolled-out tab has a shown height below its full height.
    return !shown.isEmpty() && shown.height() == m_tabs.at(index).height();
}

int TabStrip::tabAtPoint(const QPoint &point) const
{
    for (int index = 0; index < m_tabs.size(); ++index) {
        if (shownTabRect(index).contains(point))
            return index;
    }
    return -1;
}

int TabStrip::selectableNeighbour(int from, int step, bool wrap) const
{
    const int tabs = count();
    // At most count()-1 moves, or count() with wrap, which then comes back to `from` and returns
    // -1; with no tabs the loop never runs, so nothing is divided by zero.
    for (int moved = 1; moved < tabs || (moved == tabs && wrap); ++moved) {
        int index = from + step * moved;
        // Keeps negative indices in range: with 4 tabs, moving -1 from 0 gives (-1 % 4 + 4) % 4 =
        // 3.
        if (wrap)
            index = (index % tabs + tabs) % tabs;
        else if (index < 0 || index >= tabs)
            return -1;
        if (index == from)
            return -1;
        if (isTabVisible(index) && isTabEnabled(index))
            return index;
    }
    return -1;
}

void TabStrip::step(int direction)
{
    // The wheel and arrow keys stop at the ends rather than wrapping.
    const int target = selectableNeighbour(currentIndex(), direction, false);
    if (target >= 0)
        setCurrentIndex(target);
}

bool TabStrip::event(QEvent *event)
{
    // Mouse moves stop arriving once the pointer leaves, so the hover highlight is cleared here.
    if (event->type() == QEvent::HoverLeave && m_hover != -1) {
        m_hover = -1;
        update();
    }
    return QTabBar::event(event);
}

void TabStrip::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    // Clipping to the view keeps tabs from being drawn under the arrow buttons.
    painter.setClipRect(QRect(0, 0, width(), viewLength()));
    const auto paintTab = [&](int index) {
        QStyleOptionTab option;
        initStyleOption(&option, index);
        option.rect = m_tabs.at(index).translated(0, -m_offset);
        // The hover look is given only to an enabled tab under the pointer.
        option.state.setFlag(QStyle::State_MouseOver, index == m_hover && isTabEnabled(index));
        if (!m_captionsAcross) {
            painter.drawControl(QStyle::CE_TabBarTab, option);
            return;
        }
        // Across mode draws the tab shape alone and then writes the caption level and
        // left-aligned, with mnemonics, in place of the style's full tab.
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        painter.drawItemText(option.rect.adjusted(kCaptionMargin, 0, -kCaptionMargin / 2, 0),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, option.palette, isTabEnabled(index),
            option.text, QPalette::WindowText);
    };
    // Non-current tabs first; hidden ones have null rectangles and are skipped.
    for (int index = 0; index < m_tabs.size(); ++index) {
        if (index != currentIndex() && !m_tabs.at(index).isNull())
            paintTab(index);
    }
    // The current tab last: it overlaps its neighbours.
    if (currentIndex() >= 0 && currentIndex() < m_tabs.size() && !m_tabs.at(currentIndex()).isNull())
        paintTab(currentIndex());
}

void TabStrip::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are ignored, so the press goes on to the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Hit-testing uses the scrolled rectangles in m_tabs, not QTabBar's press handling.
    const int index = tabAtPoint(event->position().toPoint());
    if (index >= 0 && isTabEnabled(index))
        setCurrentIndex(index);
}

void TabStrip::mouseMoveEvent(QMouseEvent *event)
{
    const int hover = tabAtPoint(event->position().toPoint());
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
}

void TabStrip::mouseReleaseEvent(QMouseEvent *event)
{
    // Accepted without being passed to QTabBar, since the press was handled here.
    event->accept();
}

void TabStrip::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // The larger axis decides: a delta of (0, 120) steps to the previous tab, and (0, -120) to the
    // next.
    const int amount = qAbs(delta.y()) >= qAbs(delta.x()) ? delta.y() : delta.x();
    if (amount != 0)
        step(amount > 0 ? -1 : 1);
    event->accept();
}

void TabStrip::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step(-1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step(1);
        break;
    default:
        // Other keys go on to the parent.
        event->ignore();
    }
}

PageControl::PageControl(QWidget *parent)
    : QTabWidget(parent)
{
    // The strip is installed before the position is set, so West applies to this strip.
    setTabBar(new TabStrip(this));
    setTabPosition(QTabWidget::West);

    const QKeySequence next[]
        = { QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown) };
    const QKeySequence previous[] = {
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
        QKeySequence(Qt::CTRL | Qt::Key_PageUp),
    };
    const auto bind = [this](const QKeySequence &keys, int step) {
        auto *shortcut = new QShortcut(keys, this);
        // Each shortcut fires only while the focus is in this control or one of its children.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] { moveFromFocus(step); });
        // Nested page controls share the keys: whichever hears them, the innermost moves.
        connect(shortcut, &QShortcut::activatedAmbiguously, this, [this, step] { moveFromFocus(step); });
    };
    for (const QKeySequence &keys : next)
        bind(keys, 1);
    for (const QKeySequence &keys : previous)
        bind(keys, -1);
}

bool PageControl::selectNeighbour(int step)
{
    // Page changes by key wrap round, unlike the strip's own wheel and arrow keys.
    const int target = strip()->selectableNeighbour(currentIndex(), step, true);
    if (target < 0)
        return false;
    setCurrentIndex(target);
    return true;
}

void PageControl::moveFromFocus(int step)
{
    PageControl *innermost = this;
    // Walks up from the focus to the first page control nested inside this one and stops on
    // reaching this one; when the focus is elsewhere or no page control is nested, this one moves.
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto *pages = qobject_cast<PageControl *>(widget); pages && isAncestorOf(pages)) {
            innermost = pages;
            break;
        }
        if (widget == this)
            break;
    }
    innermost->selectNeighbour(step);
    // A page with nothing that takes the focus (or whose controls its showing disabled) leaves
    // it on the strip, so that the next Ctrl+Tab still moves on.
    if (!innermost->isAncestorOf(QApplication::focusWidget()))
        innermost->strip()->setFocus(Qt::TabFocusReason);
}

void PageControl::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    option.rect = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
    // A current tab scrolled out of view gives the style no selected tab, and a shown one is
    // mapped from the strip's coordinates into this control's.
    const QRect tab = strip()->shownTabRect(currentIndex());
    option.selectedTabRect = tab.isEmpty() ? QRect() : tab.translated(strip()->pos());
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
}

} // namespace vintrak::platform::datawidgets
