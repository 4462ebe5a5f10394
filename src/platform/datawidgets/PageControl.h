#pragma once

#include <QTabBar>
#include <QTabWidget>

class QToolButton;

namespace vintrak::platform::datawidgets {

// The tab strip of a page control with its tabs down the left side, captions written
// along the tabs. It scrolls itself: Qt's own scrolling of a vertical bar greys its arrows
// and leaves a gap above the tabs. While tabs lie beyond the strip, two arrows at its foot
// scroll it a tab at a time, each grey only at its end; the strip never scrolls past its
// last tab. The wheel and the arrow keys select the neighbouring tab that is shown and
// enabled, never a disabled or hidden one.
class TabStrip : public QTabBar {
    Q_OBJECT
public:
    explicit TabStrip(QWidget *parent = nullptr);

    // How thick each tab is across the strip.
    void setThickness(int thickness);
    int thickness() const { return m_thickness; }
    // Captions written across the strip, each tab one line high, the strip as wide as the
    // longest caption: long captions then lie one under another instead of end to end.
    void setCaptionsAcross(bool across);
    bool captionsAcross() const { return m_captionsAcross; }

    // Where the tab is drawn now, clipped to the strip's view; empty when it is hidden
    // or scrolled out of sight.
    QRect shownTabRect(int index) const;
    // The tab lies wholly in the strip's view.
    bool isTabWhollyShown(int index) const;
    QToolButton *scrollUpButton() const { return m_up; }
    QToolButton *scrollDownButton() const { return m_down; }

    // The tab a user may land on `step` tabs (1 or -1) away from `from`, skipping hidden
    // and disabled tabs; -1 when there is none before the end. With `wrap`, past the end
    // comes the other end.
    int selectableNeighbour(int from, int step, bool wrap) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QSize tabSizeHint(int index) const override;
    void tabLayoutChange() override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void relayout();
    int viewLength() const;
    int contentLength() const;
    void scrollTo(int offset);
    void ensureShown(int index);
    void scrollUp();
    void scrollDown();
    int tabAtPoint(const QPoint &point) const;
    void step(int direction);

    int m_thickness = 26;
    bool m_captionsAcross = false;
    int m_offset = 0; // how far the tabs are scrolled up, in pixels
    int m_hover = -1;
    QList<QRect> m_tabs; // each tab's place with the strip unscrolled; empty when hidden
    QToolButton *m_up;
    QToolButton *m_down;
};

// A page control with its tabs down the left side (TabStrip). Ctrl+Tab and Ctrl+PgDn move to
// the next tab, Ctrl+Shift+Tab and Ctrl+PgUp to the previous one, from any control on its
// pages, a grid included; where page controls nest, the innermost one around the focus moves.
class PageControl : public QTabWidget {
    Q_OBJECT
    Q_PROPERTY(int tabThickness READ tabThickness WRITE setTabThickness)
    Q_PROPERTY(bool captionsAcross READ captionsAcross WRITE setCaptionsAcross)
public:
    explicit PageControl(QWidget *parent = nullptr);

    int tabThickness() const { return strip()->thickness(); }
    void setTabThickness(int thickness) { strip()->setThickness(thickness); }
    bool captionsAcross() const { return strip()->captionsAcross(); }
    void setCaptionsAcross(bool across) { strip()->setCaptionsAcross(across); }
    TabStrip *strip() const { return static_cast<TabStrip *>(tabBar()); }

    // Moves to the next (1) or previous (-1) tab that is shown and enabled, coming round at
    // the ends; false when there is no other.
    bool selectNeighbour(int step);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void moveFromFocus(int step);
};

} // namespace vintrak::platform::datawidgets
