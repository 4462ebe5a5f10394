#pragma once

#include "platform/report/DisplayList.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace vintrak::platform::reportdevices {

// "1 / 3": the page shown and the page count.
QString pageCaption(int pageIndex, int pageCount);

// The modal preview of a report's pages: page buttons, "N / M", zoom, Print (through the
// print dialog) and PDF (to a file the user chooses).
class PreviewDialog : public QDialog {
    Q_OBJECT

public:
    explicit PreviewDialog(report::Document document, QWidget *parent = nullptr);

    int pageIndex() const { return m_page; }
    double zoom() const { return m_zoom; }
    void showPage(int index);
    void setZoom(double zoom);

    // What Print and PDF ask the user; tests put their own answers here.
    std::function<bool(QPrinter &printer)> askPrinter;
    std::function<QString()> askPdfFile;

private:
    void print();
    void savePdf();
    void refresh();

    report::Document m_document;
    int m_page = 0;
    double m_zoom = 1.0;
    QScrollArea *m_scroll;
    QLabel *m_image;
    QLabel *m_caption;
    QComboBox *m_zoomBox;
    QToolButton *m_first;
    QToolButton *m_previous;
    QToolButton *m_next;
    QToolButton *m_last;
};

} // namespace vintrak::platform::reportdevices
