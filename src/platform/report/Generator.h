#pragma once

#include "platform/report/LayoutScript.h"
#include "platform/report/Report.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QVector>

#include <limits>
#include <map>
#include <memory>
#include <optional>

namespace vintrak::platform::report {

// One generation of a report into pages: the engine behind Report::generate.
class Generator final : public LayoutScriptHost {
public:
    Generator(const Layout &layout, const QHash<QString, std::shared_ptr<DataPipeline>> &pipelines,
        const ReportFunctions &functions, const TextMetrics &metrics, const GenerateOptions &options,
        const QStringList &skipped);
    ~Generator() override;

    Document run();

    // LayoutScriptHost
    bool hasPipeline(const QString &userName) const override;
    QVariant fieldValue(const QString &pipeline, const QString &field) override;
    bool pipelineEof(const QString &pipeline) override;
    QString componentText(const Component &component) override;
    QVariant variableValue(const Component &component) override;
    void setVariableValue(const Component &component, const QVariant &value) override;
    int pageNumber() const override;

private:
    // A pipeline read row by row; the previous row stays at hand for group footers.
    struct Cursor {
        std::shared_ptr<DataPipeline> pipeline;
        QHash<QString, int> fieldIndex; // lower-case name
        QVector<QVariant> current;
        QVector<QVariant> previous;
        bool started = false;
        bool showPrevious = false;
        void read();
        void first();
        void next();
        bool eof() const { return pipeline->eof(); }
        QVariant value(const QString &field) const;
    };

    struct Calc {
        Calc(Component *c, int group)
            : component(c)
            , resetGroup(group)
        {
        }
        Component *component;
        int resetGroup; // -1: never
        double sum = 0;
        qint64 count = 0;
        qint64 numbers = 0;
        std::optional<double> minimum;
        std::optional<double> maximum;
        bool isInteger = true;
    };

    // What one layout (the report or a child report) keeps while its body runs.
    struct Body {
        Layout *layout;
        Cursor *cursor = nullptr; // null: no pipeline
        std::vector<Calc> calcs;
        std::vector<Component *> variables;
        qint64 x = 0; // where its components start across the page
        std::vector<int> openGroups;
    };

    // Where a band's components print: the band's top-left corner on a page, and how.
    struct BandPlace {
        qint64 x = 0;
        qint64 y = 0;
        size_t page = 0; // an index into the document's pages
        bool dynamic = false; // the band stretches with what it holds
        bool measureOnly = false; // nothing is emitted and no event fires
        bool runsOn = false; // a text taller than the room left goes on on the next pages
    };

    // How far the components reach below the band's top on its page, and where the lowest one
    // ends on the last page they reached, when that is a later one.
    struct Emitted {
        qint64 extent = 0;
        size_t lastPage = 0;
        qint64 end = 0;
    };

    struct PageFix {
        size_t page;
        size_t item;
        const Component *component;
    };

    Cursor *cursorFor(const QString &userName);
    void runBody(Body &body);
    void collectBody(Body &body, Layout &layout);
    void startPage();
    void endPage(bool last);
    void printBand(Body &body, Band &band, bool pageBand = false);
    qint64 bandHeight(Body &body, Band &band);
    QVariant breakValue(Body &body, size_t group);
    qint64 groupHeight(Body &body, size_t group);
    bool inColumns(const Body &body, const Band &band) const;
    bool isCell(const Body &body, const Band &band) const;
    void enterFlow(Body &body, const Band &band);
    void finishRow();
    void breakFlow(bool columnar);
    qint64 freshSpace(bool columnar) const;
    qint64 flowBottom() const { return std::max(m_flowBottom, m_y + m_rowHeight); }
    // Only the components whose top lies in [fromTop, toTop) of the band.
    Emitted emitComponents(Body &body, std::vector<Component> &components, const BandPlace &band,
        qint64 fromTop = std::numeric_limits<qint64>::min(),
        qint64 toTop = std::numeric_limits<qint64>::max());
    size_t addItem(size_t page, const DrawItem &item);
    qint64 printRunningText(const DrawItem &item, std::vector<qint64> lineBottoms);
    size_t pageAfter(size_t page);
    qint64 pageCut(const std::vector<Component> &components, const BandPlace &band, qint64 pageTop) const;
    static std::vector<Component *> shiftOrder(std::vector<Component> &components, bool shifts);
    QString bodyPipeline() const { return m_bodyLayout ? m_bodyLayout->dataPipeline : m_layout.dataPipeline; }
    QString mergedField(const QRegularExpressionMatch &tag, const QString &pipeline);
    RichText richTextOf(const Component &c);
    QString textOf(const Component &c);
    QString systemVariableText(const Component &c, int pageNumber, int pageCount) const;
    void accumulate(Body &body);
    void resetCalcs(Body &body, int group);
    void barCodeItems(const Component &c, const QString &data, const PageRect &rect, size_t page);
    void noteSkipped(const QString &entry);

    Layout m_layout; // the generation's copy, which layout code may change
    const QHash<QString, std::shared_ptr<DataPipeline>> &m_pipelines;
    const TextMetrics &m_metrics;
    GenerateOptions m_options;
    QStringList m_skipped;
    std::map<QString, std::unique_ptr<Cursor>> m_cursors; // by lower-case user name
    QSet<QString> m_namedPipelines; // lower-case user names the layout uses
    QHash<const Component *, QVariant> m_variables;
    QHash<const Component *, const Calc *> m_calcByComponent;
    QHash<const Component *, QString> m_lastText; // for SuppressRepeatedValues
    QHash<const Component *, qint64> m_firstLineHeights; // of a stretching text, as its band measured it
    std::unique_ptr<LayoutScript> m_script;
    Document m_document;
    std::vector<PageFix> m_pageFixes;
    std::vector<int> m_pageSets; // per page: which run of page numbers it belongs to
    Body *m_mainBody = nullptr;
    const Layout *m_bodyLayout = nullptr; // the layout whose bands print now: its pipeline is the default
    size_t m_page = 0; // the page the flow is on: the last one, or an earlier one a subreport goes back to
    std::vector<qint64> m_pageTops; // per page: where the flow starts under its header
    qint64 m_y = 0;
    qint64 m_limit = 0;
    bool m_pageFresh = true;
    bool m_pageOpen = false;
    int m_pageNumber = 0;
    int m_pageSet = 0;
    bool m_resetPageNumber = false;
    // Columns of the main report: one entry when it has none.
    std::vector<qint64> m_columnLefts; // from the left margin
    bool m_across = false; // detail bands fill rows rather than columns
    int m_column = 0;
    qint64 m_columnTop = 0; // where the columns start on this page
    qint64 m_flowBottom = 0; // how far down the columns left behind reach
    qint64 m_rowHeight = 0; // across: the tallest cell of the row being filled
    bool m_columnFresh = true;
};

} // namespace vintrak::platform::report
