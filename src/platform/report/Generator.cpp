#include "platform/report/Generator.h"

#include "platform/format/DateTimeText.h"
#include "platform/report/BarCode.h"
#include "platform/report/ReportError.h"
#include "platform/report/RichText.h"
#include "platform/report/ValueText.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <limits>

namespace vintrak::platform::report {

namespace {

    QString key(const QString &name)
    {
        return name.toLower();
    }

    bool isTextKind(ComponentKind kind)
    {
        switch (kind) {
        case ComponentKind::Label:
        case ComponentKind::DBText:
        case ComponentKind::DBCalc:
        case ComponentKind::SystemVariable:
        case ComponentKind::Variable:
        case ComponentKind::Memo:
        case ComponentKind::DBMemo:
        case ComponentKind::RichText:
            return true;
        default:
            return false;
        }
    }

    bool needsPageCount(SystemVariableType type)
    {
        return type == SystemVariableType::PageSet || type == SystemVariableType::PageSetDesc
            || type == SystemVariableType::PageCount;
    }

    constexpr double kMicronsPerPoint = 25400.0 / 72.0;

    // A mail-merge field: <dbtext>field</dbtext>, or with a display format,
    // <dbtext displayformat='#,##0.00'>field</dbtext>.
    const QRegularExpression &mailMergeTag()
    {
        static const QRegularExpression tag(QStringLiteral("<dbtext\\b([^>]*)>(.*?)</dbtext>"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        return tag;
    }

    // A part placed further down its band than this many pages is no layout a hospital prints.
    constexpr size_t kMostPagesAPartMoves = 10000;

    ReportError noRoomToRunOn(const QString &component)
    {
        return ReportError(QStringLiteral("%1 runs on past the page's end, but the page's header and footer "
                                          "leave no room on the next page for anything to print.")
                               .arg(component));
    }

    bool hasSubReport(const Band &band)
    {
        return std::any_of(band.components.begin(), band.components.end(),
            [](const Component &c) { return c.kind == ComponentKind::SubReport; });
    }

} // namespace

// ---- cursors

void Generator::Cursor::read()
{
    current.fill(QVariant(), fieldIndex.size());
    if (pipeline->eof())
        return;
    for (auto it = fieldIndex.constBegin(); it != fieldIndex.constEnd(); ++it)
        current[it.value()] = pipeline->value(it.key());
}

void Generator::Cursor::first()
{
    if (fieldIndex.isEmpty()) {
        const QStringList names = pipeline->fieldNames();
        for (int i = 0; i < names.size(); ++i)
            fieldIndex.insert(key(names[i]), i);
    }
    pipeline->first();
    started = true;
    previous.clear();
    read();
}

void Generator::Cursor::next()
{
    previous = current;
    pipeline->next();
    read();
}

QVariant Generator::Cursor::value(const QString &field) const
{
    const int index = fieldIndex.value(key(field), -1);
    // Past the last row (page footers, the summary) the last row is what the layout shows.
    const QVector<QVariant> &row
        = showPrevious || (pipeline->eof() && !previous.isEmpty()) ? previous : current;
    return index >= 0 && index < row.size() ? row[index] : QVariant();
}

// ---- set-up

Generator::Generator(const Layout &layout, const QHash<QString, std::shared_ptr<DataPipeline>> &pipelines,
    const ReportFunctions &functions, const TextMetrics &metrics, const GenerateOptions &options,
    const QStringList &skipped)
    : m_layout(layout)
    , m_pipelines(pipelines)
    , m_metrics(metrics)
    , m_options(options)
    , m_skipped(skipped)
{
    if (!m_layout.code.isEmpty())
        m_script = std::make_unique<LayoutScript>(
            m_layout, functions, *this, options.formatSettings, options.printedAt, m_skipped);
}

Generator::~Generator() = default;

void Generator::noteSkipped(const QString &entry)
{
    if (!m_skipped.contains(entry))
        m_skipped.append(entry);
}

Generator::Cursor *Generator::cursorFor(const QString &userName)
{
    if (userName.isEmpty())
        return nullptr;
    const QString k = key(userName);
    if (auto found = m_cursors.find(k); found != m_cursors.end())
        return found->second.get();
    const auto pipeline = m_pipelines.value(k);
    if (!pipeline) {
        noteSkipped(QStringLiteral("pipeline %1").arg(userName));
        return nullptr;
    }
    auto cursor = std::make_unique<Cursor>();
    cursor->pipeline = pipeline;
    cursor->first();
    return m_cursors.emplace(k, std::move(cursor)).first->second.get();
}

bool Generator::hasPipeline(const QString &userName) const
{
    return m_pipelines.contains(key(userName)) || m_namedPipelines.contains(key(userName));
}

QVariant Generator::fieldValue(const QString &pipeline, const QString &field)
{
    Cursor *cursor = cursorFor(pipeline.isEmpty() ? m_layout.dataPipeline : pipeline);
    return cursor ? cursor->value(field) : QVariant();
}

bool Generator::pipelineEof(const QString &pipeline)
{
    Cursor *cursor = cursorFor(pipeline);
    return !cursor || cursor->eof();
}

QVariant Generator::variableValue(const Component &component)
{
    return m_variables.value(&component);
}

void Generator::setVariableValue(const Component &component, const QVariant &value)
{
    m_variables.insert(&component, value);
}

int Generator::pageNumber() const
{
    return m_page < m_document.pages.size() ? m_document.pages[m_page].number : m_pageNumber;
}

// ---- the run

Document Generator::run()
{
    m_document.page = m_layout.page;
    m_document.title = m_layout.page.documentName;
    const PageSetup &page = m_layout.page;
    const int columns = m_layout.columns;
    const std::vector<qint64> &positions = m_layout.columnPositions;
    const qint64 width = page.paperWidth - page.marginLeft - page.marginRight;
    for (int i = 0; i < columns; ++i)
        m_columnLefts.push_back(positions.size() >= size_t(columns) ? positions[i] : width * i / columns);
    m_across = columns > 1 && m_layout.detail.columnTraversal == ColumnTraversal::Across;
    Body body;
    collectBody(body, m_layout);
    m_mainBody = &body;
    startPage();
    runBody(body);
    m_page = m_document.pages.size() - 1; // the last page ends the run, whichever the flow ended on
    endPage(true);

    // Second pass: the page counts, per run of page numbers.
    QHash<int, int> pagesInSet;
    for (int set : m_pageSets)
        ++pagesInSet[set];
    for (const PageFix &fix : m_pageFixes) {
        Page &page = m_document.pages[fix.page];
        QString text
            = systemVariableText(*fix.component, page.number, pagesInSet.value(m_pageSets[fix.page]));
        page.items[fix.item].text = text;
    }
    m_document.skipped = m_skipped;
    return std::move(m_document);
}

void Generator::collectBody(Body &body, Layout &layout)
{
    body.layout = &layout;
    const auto groupIndex = [&](const QString &name) {
        for (size_t i = 0; i < layout.groups.size(); ++i) {
            if (layout.groups[i].name.compare(name, Qt::CaseInsensitive) == 0
                || layout.groups[i].userName.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        return -1;
    };
    std::function<void(std::vector<Component> &, int)> visit
        = [&](std::vector<Component> &components, int group) {
              for (Component &c : components) {
                  if (c.kind == ComponentKind::DBCalc) {
                      // A sum in a group's band restarts with that group unless the layout says otherwise.
                      const int reset = c.resetGroup.isEmpty() ? group : groupIndex(c.resetGroup);
                      body.calcs.emplace_back(&c, reset);
                  } else if (c.kind == ComponentKind::Variable) {
                      body.variables.push_back(&c);
                  }
                  visit(c.children, group);
              }
          };
    for (Band *band : { &layout.title, &layout.header, &layout.columnHeader, &layout.detail,
             &layout.columnFooter, &layout.footer, &layout.summary, &layout.pageStyle })
        visit(band->components, -1);
    for (size_t i = 0; i < layout.groups.size(); ++i) {
        visit(layout.groups[i].header.components, int(i));
        visit(layout.groups[i].footer.components, int(i));
    }
    for (const Calc &calc : body.calcs)
        m_calcByComponent.insert(calc.component, &calc);
    // Layout code may name the pipelines the layout names, bound or not.
    for (const QString &name : pipelineNames(layout))
        m_namedPipelines.insert(key(name));
}

void Generator::runBody(Body &body)
{
    Layout &layout = *body.layout;
    const bool isChild = &layout != &m_layout;
    const Layout *outerLayout = m_bodyLayout;
    m_bodyLayout = &layout;
    struct Restore {
        const Layout *&current;
        const Layout *outer;
        ~Restore() { current = outer; }
    } restore { m_bodyLayout, outerLayout };
    if (isChild)
        printBand(body, layout.title);
    body.cursor = cursorFor(layout.dataPipeline);
    if (body.cursor && isChild)
        body.cursor->first();
    const size_t groupCount = layout.groups.size();
    std::vector<QVariant> breakValues(groupCount);
    std::vector<int> detailsInGroup(groupCount, 0);

    const auto printFooters = [&](size_t downTo) {
        if (body.cursor)
            body.cursor->showPrevious = true;
        for (size_t g = groupCount; g-- > downTo;) {
            Group &group = layout.groups[g];
            if (!(group.footer.hideWhenOneDetail && detailsInGroup[g] == 1))
                printBand(body, group.footer);
            if (m_script)
                m_script->fire(&group, LayoutEvent::AfterGroupBreak);
        }
        if (body.cursor)
            body.cursor->showPrevious = false;
    };

    const auto printRecord = [&]() {
        for (Component *variable : body.variables) {
            if (m_script) {
                QVariant value = m_variables.value(variable);
                m_script->fireCalc(variable, value);
                m_variables.insert(variable, value);
            }
        }
        accumulate(body);
        printBand(body, layout.detail);
    };

    if (!body.cursor) {
        // A layout without a pipeline prints its detail once; one whose pipeline is missing, never.
        if (layout.dataPipeline.isEmpty() && layout.hasDetail)
            printRecord();
    } else {
        bool firstRecord = true;
        while (!body.cursor->eof()) {
            size_t level = groupCount;
            for (size_t g = 0; g < groupCount; ++g) {
                const QVariant value = breakValue(body, g);
                if (firstRecord || value != breakValues[g]) {
                    level = std::min(level, g);
                }
                breakValues[g] = value;
            }
            if (!firstRecord && level < groupCount)
                printFooters(level);
            bool pageStarted = false;
            for (size_t g = level; g < groupCount; ++g) {
                Group &group = layout.groups[g];
                detailsInGroup[g] = 0;
                resetCalcs(body, int(g));
                if (m_script)
                    m_script->fire(&group, LayoutEvent::BeforeGroupBreak);
                if (group.resetPageNo && !firstRecord)
                    m_resetPageNumber = true;
                // Groups that break on one row and each start a page start one between them.
                if ((group.newPage && !firstRecord && !pageStarted) || m_resetPageNumber) {
                    if (!m_pageFresh || m_resetPageNumber) {
                        endPage(false);
                        startPage();
                        pageStarted = true;
                    }
                }
                if (group.keepTogether && !m_columnFresh) {
                    if (&body == m_mainBody)
                        finishRow();
                    const bool columnar = inColumns(body, group.header);
                    const qint64 height = groupHeight(body, g);
                    if (m_y + height > m_limit && height <= freshSpace(columnar))
                        breakFlow(columnar);
                }
                printBand(body, group.header);
            }
            body.openGroups.clear();
            for (size_t g = 0; g < groupCount; ++g) {
                ++detailsInGroup[g];
                body.openGroups.push_back(int(g));
            }
            printRecord();
            firstRecord = false;
            body.cursor->next();
        }
        if (!firstRecord)
            printFooters(0);
        body.openGroups.clear();
    }
    printBand(body, layout.summary);
}

QVariant Generator::breakValue(Body &body, size_t group)
{
    const Group &g = body.layout->groups[group];
    Cursor *cursor = g.dataPipeline.isEmpty() ? body.cursor : cursorFor(g.dataPipeline);
    return cursor ? cursor->value(g.breakName) : QVariant();
}

// How tall the group prints from the current row on: its header, its rows with the groups inside
// it, its footer. The rows are read ahead and the cursor put back; layout code does not run.
qint64 Generator::groupHeight(Body &body, size_t group)
{
    Layout &layout = *body.layout;
    Cursor &cursor = *body.cursor;
    const Cursor saved = cursor;
    const qsizetype position = cursor.pipeline->position();
    const size_t groupCount = layout.groups.size();
    const bool across = isCell(body, layout.detail);
    qint64 height = 0;
    qint64 rowHeight = 0;
    size_t cells = 0;
    const auto endRow = [&] {
        height += rowHeight;
        rowHeight = 0;
        cells = 0;
    };
    const auto addBand = [&](Band &band) {
        endRow();
        height += bandHeight(body, band);
    };
    std::vector<int> detailsInGroup(groupCount, 0);
    const auto addFooters = [&](size_t downTo) {
        cursor.showPrevious = true;
        for (size_t g = groupCount; g-- > downTo;) {
            if (!(layout.groups[g].footer.hideWhenOneDetail && detailsInGroup[g] == 1))
                addBand(layout.groups[g].footer);
        }
        cursor.showPrevious = false;
    };
    std::vector<QVariant> values(groupCount);
    bool first = true;
    while (!cursor.eof()) {
        size_t level = groupCount;
        for (size_t g = 0; g < groupCount; ++g) {
            const QVariant value = breakValue(body, g);
            if (!first && value != values[g])
                level = std::min(level, g);
            values[g] = value;
        }
        if (level <= group)
            break;
        if (first)
            level = group;
        else if (level < groupCount)
            addFooters(level);
        for (size_t g = level; g < groupCount; ++g) {
            detailsInGroup[g] = 0;
            addBand(layout.groups[g].header);
        }
        for (int &details : detailsInGroup)
            ++details;
        const qint64 detail = bandHeight(body, layout.detail);
        if (across) {
            rowHeight = std::max(rowHeight, detail);
            if (++cells == m_columnLefts.size())
                endRow();
        } else {
            height += detail;
        }
        first = false;
        cursor.next();
    }
    addFooters(group);
    cursor = saved;
    cursor.pipeline->setPosition(position);
    return height;
}

void Generator::accumulate(Body &body)
{
    for (Calc &calc : body.calcs) {
        const Component &c = *calc.component;
        ++calc.count;
        if (c.calcType == CalcType::Count)
            continue;
        const QVariant value
            = fieldValue(c.dataPipeline.isEmpty() ? body.layout->dataPipeline : c.dataPipeline, c.dataField);
        if (!value.isValid() || value.isNull())
            continue;
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            continue;
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            calc.isInteger = false;
        calc.sum += number;
        ++calc.numbers;
        calc.minimum = calc.minimum ? std::min(*calc.minimum, number) : number;
        calc.maximum = calc.maximum ? std::max(*calc.maximum, number) : number;
    }
}

void Generator::resetCalcs(Body &body, int group)
{
    // A break of a group is a break of every group inside it.
    for (Calc &calc : body.calcs) {
        if (calc.resetGroup >= group)
            calc = Calc(calc.component, calc.resetGroup);
    }
}

// ---- pages

void Generator::startPage()
{
    if (m_page + 1 < m_document.pages.size()) {
        // A part that went back to an earlier page goes on where the next one's flow began.
        ++m_page;
        m_y = m_pageTops[m_page];
        return;
    }
    if (m_resetPageNumber || m_document.pages.empty()) {
        m_pageNumber = 0;
        ++m_pageSet;
        m_resetPageNumber = false;
    }
    m_document.pages.emplace_back();
    m_document.pages.back().number = ++m_pageNumber;
    m_pageSets.push_back(m_pageSet);
    m_page = m_document.pages.size() - 1;
    m_pageTops.push_back(m_layout.page.marginTop);
    m_pageOpen = true;
    const PageSetup &page = m_layout.page;
    m_y = page.marginTop;
    m_column = 0;
    m_rowHeight = 0;
    m_limit = page.paperHeight - page.marginBottom;
    if (m_layout.footer.visible)
        m_limit -= m_layout.footer.height;
    if (m_layout.columnFooter.visible)
        m_limit -= m_layout.columnFooter.height;
    Body &body = *m_mainBody;
    if (m_script)
        m_script->fire(&m_layout, LayoutEvent::OnStartPage);
    // The page style lies under everything else, from the paper's corner.
    const qint64 y = m_y;
    m_y = 0;
    emitComponents(body, m_layout.pageStyle.components, { 0, 0, m_page });
    m_y = y;
    const bool firstPage = m_document.pages.size() == 1;
    if (!firstPage || m_layout.header.printOnFirstPage)
        printBand(body, m_layout.header, true);
    if (firstPage) {
        printBand(body, m_layout.title, true);
        if (m_document.pages.size() > 1)
            return; // the title ran on, and the pages it started are set up
    }
    const qint64 columnHeaderTop = m_y;
    for (m_column = 0; m_column < int(m_columnLefts.size()); ++m_column) {
        m_y = columnHeaderTop;
        printBand(body, m_layout.columnHeader, true);
    }
    m_column = 0;
    m_columnTop = m_y;
    for (int g : body.openGroups) {
        if (m_layout.groups[g].reprintOnSubsequentPage)
            printBand(body, m_layout.groups[g].header, true);
    }
    m_flowBottom = m_y;
    m_pageTops[m_page] = m_y;
    m_pageFresh = true;
    m_columnFresh = true;
}

void Generator::endPage(bool last)
{
    // An earlier page a part went back to was ended when the page after it started.
    if (!m_pageOpen || m_page + 1 < m_document.pages.size())
        return;
    Body &body = *m_mainBody;
    const PageSetup &page = m_layout.page;
    finishRow();
    if (m_layout.columnFooter.visible && !m_layout.columnFooter.components.empty()) {
        // Every column's footer lines up under the deepest column.
        const qint64 y = flowBottom();
        for (m_column = 0; m_column < int(m_columnLefts.size()); ++m_column) {
            m_y = y;
            printBand(body, m_layout.columnFooter, true);
        }
        m_column = 0;
    }
    if (!(last && !m_layout.footer.printOnLastPage)) {
        m_y = page.paperHeight - page.marginBottom - m_layout.footer.height;
        printBand(body, m_layout.footer, true);
    }
    if (m_script)
        m_script->fire(&m_layout, LayoutEvent::OnEndPage);
    m_pageOpen = false;
}

void Generator::printBand(Body &body, Band &band, bool pageBand)
{
    if (band.name.isEmpty() && band.components.empty())
        return;
    if (m_script)
        m_script->fire(&band, LayoutEvent::BeforePrint);
    if (!band.visible)
        return;
    if (band.newPage && !pageBand && !m_pageFresh) {
        endPage(false);
        startPage();
    }
    if (!pageBand)
        enterFlow(body, band);
    const qint64 height = bandHeight(body, band);
    const bool columnar = inColumns(body, band);
    // A band taller than a fresh page would hold starts where it is and runs on.
    if (!pageBand && m_y + height > m_limit && !m_columnFresh && height <= freshSpace(columnar))
        breakFlow(columnar);
    if (!pageBand && band.alignToBottom)
        m_y = std::max(m_y, m_limit - height);
    BandPlace place;
    place.x = m_layout.page.marginLeft + body.x + (columnar ? m_columnLefts[m_column] : 0);
    place.dynamic = band.dynamicHeight;
    // Texts run over pages in the flow of a report without columns, its title included.
    place.runsOn = m_columnLefts.size() < 2 && (!pageBand || &band == &m_layout.title);
    // A page break in the band sends the components below it to the next page, in the same
    // places below the break as they were below it in the band.
    std::vector<qint64> breaks;
    if (!pageBand) {
        for (const Component &c : band.components) {
            if (c.kind == ComponentKind::PageBreak && c.visible && c.top > 0 && c.top < band.height)
                breaks.push_back(c.top);
        }
        std::sort(breaks.begin(), breaks.end());
        breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    }
    qint64 from = std::numeric_limits<qint64>::min();
    place.y = m_y;
    for (const qint64 at : breaks) {
        place.page = m_page;
        emitComponents(body, band.components, place, from, at);
        endPage(false);
        startPage();
        from = at;
        place.y = m_y - at;
    }
    place.page = m_page;
    const Emitted emitted = emitComponents(body, band.components, place, from);
    if (emitted.lastPage > place.page) {
        // The band ends where its lowest part ended, on a later page.
        m_page = emitted.lastPage;
        m_y = emitted.end;
    } else {
        const qint64 bandTop = breaks.empty() ? 0 : breaks.back();
        const qint64 extent = emitted.extent - bandTop;
        const qint64 rest = height - bandTop;
        const qint64 advance = hasSubReport(band) && extent > rest ? extent : rest;
        if (!pageBand && isCell(body, band)) {
            m_rowHeight = std::max(m_rowHeight, advance);
            if (++m_column == int(m_columnLefts.size()))
                finishRow();
        } else {
            m_y += advance;
        }
    }
    if (!pageBand) {
        m_pageFresh = false;
        m_columnFresh = false;
    }
    if (m_script)
        m_script->fire(&band, LayoutEvent::AfterPrint);
}

// The height a band prints at: nothing when it does not print, its stretched height when dynamic.
qint64 Generator::bandHeight(Body &body, Band &band)
{
    if ((band.name.isEmpty() && band.components.empty()) || !band.visible)
        return 0;
    if (!band.dynamicHeight)
        return band.height;
    BandPlace place { 0, m_y, m_page };
    place.dynamic = true;
    place.measureOnly = true;
    return std::max(band.height, emitComponents(body, band.components, place).extent);
}

// ---- columns

// Detail and group bands of the main report, and its column header and footer, print in its columns.
bool Generator::inColumns(const Body &body, const Band &band) const
{
    if (&body != m_mainBody || m_columnLefts.size() < 2)
        return false;
    switch (band.kind) {
    case BandKind::Detail:
    case BandKind::GroupHeader:
    case BandKind::GroupFooter:
    case BandKind::ColumnHeader:
    case BandKind::ColumnFooter:
        return true;
    default:
        return false;
    }
}

// Across, each detail band is one cell of a row.
bool Generator::isCell(const Body &body, const Band &band) const
{
    return m_across && &body == m_mainBody && &band == &m_layout.detail;
}

// A group band across takes a row of its own; a band outside the columns (the summary) goes
// under every column, across the page.
void Generator::enterFlow(Body &body, const Band &band)
{
    if (&body != m_mainBody || m_columnLefts.size() < 2 || isCell(body, band))
        return;
    finishRow();
    if (!inColumns(body, band)) {
        m_y = flowBottom();
        m_column = 0;
    }
}

void Generator::finishRow()
{
    if (!m_across || (m_column == 0 && m_rowHeight == 0))
        return;
    m_y += m_rowHeight;
    m_rowHeight = 0;
    m_column = 0;
}

// Down, a full column moves the flow to the top of the next; the last column, or a band outside
// the columns, moves it to the next page.
void Generator::breakFlow(bool columnar)
{
    if (columnar && !m_across && m_column + 1 < int(m_columnLefts.size())) {
        m_flowBottom = std::max(m_flowBottom, m_y);
        ++m_column;
        m_y = m_columnTop;
        m_columnFresh = true;
        return;
    }
    endPage(false);
    startPage();
}

// The room breakFlow gives: the rest of a fresh column, or a page under its header and column header.
qint64 Generator::freshSpace(bool columnar) const
{
    if (columnar && !m_across && m_column + 1 < int(m_columnLefts.size()))
        return m_limit - m_columnTop;
    qint64 top = m_layout.page.marginTop;
    for (const Band *band : { &m_layout.header, &m_layout.columnHeader }) {
        if (band->visible && !(band->name.isEmpty() && band->components.empty()))
            top += band->height;
    }
    return m_limit - top;
}

// Emits the components at the band's place; returns how far down they reach (their stretched
// height in dynamic bands) and where they end when one ran onto later pages.
Generator::Emitted Generator::emitComponents(
    Body &body, std::vector<Component> &components, const BandPlace &band, qint64 fromTop, qint64 toTop)
{
    Emitted emitted;
    emitted.lastPage = band.page;
    const auto reach = [&](size_t page, qint64 bottom) {
        if (page == band.page)
            emitted.extent = std::max(emitted.extent, bottom - band.y);
        if (page > emitted.lastPage)
            emitted.end = bottom;
        else if (page == emitted.lastPage)
            emitted.end = std::max(emitted.end, bottom);
        emitted.lastPage = std::max(emitted.lastPage, page);
    };
    // Where each component ended, for those that shift below it.
    struct Placed {
        qint64 bottom; // on the page
        size_t page;
        qint64 designBottom; // in the band
    };
    QHash<QString, Placed> placed;
    const bool shifts = std::any_of(components.begin(), components.end(),
        [](const Component &c) { return !c.shiftRelativeTo.isEmpty(); });
    const auto place = [&](const Component &c, size_t page, qint64 bottom) {
        reach(page, bottom);
        if (shifts)
            placed.insert(key(c.name), { bottom, page, c.top + c.height });
    };
    const bool measureOnly = band.measureOnly;
    // A part that does not fit above the page's end moves whole to the next page with what lies
    // below its top, where the band goes on: the parts below the band's cut keep their distance
    // below it there, and that page is cut the same way. A part shifted below another starts the
    // next page. A text that runs on moves when it starts past the cut.
    struct PageOfBand {
        qint64 bandTop; // where the band's top would lie on the page
        qint64 cut;
    };
    std::vector<PageOfBand> bandPages; // from the band's own page on, as far as its parts reached
    if (band.runsOn && !measureOnly)
        bandPages.push_back({ band.y, pageCut(components, band, band.y) });
    const auto cutOf = [&](size_t page) {
        while (bandPages.size() <= page - band.page) {
            const PageOfBand &above = bandPages.back();
            const qint64 pageTop = m_pageTops[band.page + bandPages.size()];
            BandPlace onPage = band;
            onPage.y = pageTop - (above.cut - above.bandTop);
            bandPages.push_back({ onPage.y, pageCut(components, onPage, pageTop) });
        }
        return bandPages[page - band.page].cut;
    };
    bool shifted = false;
    const auto goesOn = [&](const PageRect &rect, size_t page, bool whole) {
        if (rect.top <= m_pageTops[page])
            return false;
        if ((whole ? rect.top + rect.height : rect.top) > m_limit)
            return true;
        const qint64 cut = shifted ? m_limit : cutOf(page);
        return cut < m_limit && rect.top >= cut;
    };
    const auto moveOn = [&](const Component &c, PageRect &rect, size_t &page, bool whole) {
        if (!band.runsOn)
            return;
        for (size_t pages = 0; goesOn(rect, page, whole); ++pages) {
            if (pages == kMostPagesAPartMoves)
                throw ReportError(QStringLiteral("%1 lies further down its band than %2 pages reach.")
                                      .arg(c.name)
                                      .arg(kMostPagesAPartMoves));
            const qint64 below = shifted ? 0 : std::max<qint64>(0, rect.top - cutOf(page));
            page = pageAfter(page);
            if (m_limit <= m_pageTops[page])
                throw noRoomToRunOn(c.name);
            rect.top = m_pageTops[page] + below;
        }
    };
    for (Component *shifting : shiftOrder(components, shifts)) {
        Component &c = *shifting;
        if (c.top < fromTop || c.top >= toTop || c.kind == ComponentKind::PageBreak)
            continue;
        if (!measureOnly && m_script)
            m_script->fire(&c, LayoutEvent::OnPrint);
        if (!c.visible)
            continue;
        // A component prints where the band began, unless it is shifted relative to another:
        // then it keeps its distance below that one's end, on the page where that one ended.
        qint64 y = band.y;
        size_t page = band.page;
        shifted = false;
        if (const auto neighbour = placed.constFind(key(c.shiftRelativeTo));
            !c.shiftRelativeTo.isEmpty() && neighbour != placed.constEnd()) {
            const qint64 top = neighbour->bottom + (c.top - neighbour->designBottom);
            if (neighbour->page != band.page || top > band.y + c.top) {
                y = top - c.top;
                page = neighbour->page;
                shifted = true;
            }
        }
        PageRect rect { band.x + c.left, y + c.top, c.width, c.height };
        const bool stretches = band.dynamic && c.stretch
            && (c.kind == ComponentKind::Memo || c.kind == ComponentKind::DBMemo
                || c.kind == ComponentKind::RichText);

        if (c.kind == ComponentKind::SubReport) {
            if (measureOnly || !c.subReport) {
                place(c, page, y + c.top + c.height);
                continue;
            }
            // The child report's bands flow on from the subreport's place, on its own page, which
            // a subreport beside it may have run past.
            Body child;
            collectBody(child, *c.subReport);
            child.x = body.x + c.left;
            const qint64 start = m_y;
            const size_t flowPage = m_page;
            m_page = page;
            m_y = y + c.top;
            runBody(child);
            place(c, m_page, m_y);
            m_y = start;
            m_page = std::max(flowPage, m_page);
            continue;
        }
        if (c.kind == ComponentKind::Region) {
            // Its fill and border lie under its components and grow with them when it stretches.
            // It goes on to the next page, with them, as a text that runs on does.
            size_t outline = 0;
            if (!measureOnly) {
                moveOn(c, rect, page, false);
                y = rect.top - c.top;
                DrawItem item;
                item.kind = DrawItem::Kind::Rectangle;
                item.rect = rect;
                item.component = c.name;
                item.pen = c.pen;
                item.outlined = c.pen.style != PenStyle::None;
                item.filled = !c.brushClear;
                item.fillColor = c.brushColor;
                outline = addItem(page, item);
            }
            BandPlace inner = band;
            inner.y = y;
            inner.page = page;
            const Emitted held = emitComponents(body, c.children, inner);
            if (band.dynamic && c.stretch)
                rect.height = std::max(rect.height, held.extent - c.top);
            if (!measureOnly)
                m_document.pages[page].items[outline].rect.height = rect.height;
            place(c, page, rect.top + rect.height);
            reach(page, y + held.extent);
            reach(held.lastPage, held.end);
            continue;
        }

        if (isTextKind(c.kind)) {
            RichText rich = c.kind == ComponentKind::RichText ? richTextOf(c) : RichText();
            QString text = c.kind == ComponentKind::RichText ? rich.plainText() : textOf(c);
            const QString ownText = text; // the rich text prints unless an event changes it
            if (!measureOnly && m_script)
                m_script->fireGetText(&c, text);
            if (c.suppressRepeatedValues && !measureOnly) {
                const auto last = m_lastText.constFind(&c);
                const bool repeated = last != m_lastText.constEnd() && *last == text;
                m_lastText.insert(&c, text);
                if (repeated)
                    text.clear();
            }
            const bool wraps = c.wordWrap || c.charWrap || c.kind == ComponentKind::Memo
                || c.kind == ComponentKind::DBMemo || c.kind == ComponentKind::RichText;
            DrawItem item;
            item.kind = DrawItem::Kind::Text;
            item.component = c.name;
            item.text = text;
            if (!rich.isEmpty() && text == ownText)
                item.richText = std::move(rich);
            item.font = c.font;
            item.alignment = c.alignment;
            item.verticalAlignment = c.verticalAlignment;
            item.wordWrap = wraps;
            item.charWrap = c.charWrap;
            item.sizedToText = c.autoSize && !wraps;
            item.filled = !c.transparent;
            item.fillColor = c.color;
            item.rect = rect;
            // Measured as the devices lay it out, in its box's width; a text that may run over
            // pages line by line, so it breaks between the lines every device draws.
            std::vector<qint64> lines;
            if (stretches) {
                lines = m_metrics.lineBottoms(item);
                rect.height = std::max(rect.height, lines.empty() ? 0 : lines.back());
                if (measureOnly) // where its band is cut between pages
                    m_firstLineHeights.insert(&c, lines.empty() ? rect.height : lines.front());
            }
            if (c.autoSize && !wraps && !m_metrics.drawnToItsBox(c.font)) {
                const qint64 width = m_metrics.textWidth(text, c.font);
                if (c.alignment == TextAlignment::Right)
                    rect.left += rect.width - width;
                else if (c.alignment == TextAlignment::Center)
                    rect.left += (rect.width - width) / 2;
                rect.width = width;
            }
            item.rect = rect;
            if (measureOnly) {
                place(c, page, rect.top + rect.height);
                continue;
            }
            if (stretches && band.runsOn && rect.top + rect.height > m_limit) {
                moveOn(c, rect, page, false);
                item.rect = rect;
                const size_t flowPage = m_page;
                m_page = page;
                const qint64 bottom = printRunningText(item, std::move(lines));
                place(c, m_page, bottom);
                m_page = std::max(flowPage, m_page);
                continue;
            }
            moveOn(c, rect, page, true);
            item.rect = rect;
            place(c, page, rect.top + rect.height);
            const size_t index = addItem(page, item);
            if (c.kind == ComponentKind::SystemVariable && needsPageCount(c.varType))
                m_pageFixes.push_back({ page, index, &c });
            continue;
        }

        if (!measureOnly)
            moveOn(c, rect, page, true);
        place(c, page, rect.top + c.height);
        if (measureOnly)
            continue;
        DrawItem item;
        item.rect = rect;
        item.component = c.name;
        item.pen = c.pen;
        switch (c.kind) {
        case ComponentKind::Line: {
            item.kind = DrawItem::Kind::Line;
            // A line runs along one edge of its rectangle; the device draws along top or left.
            const qint64 weight = qint64(c.weight * kMicronsPerPoint);
            switch (c.linePosition) {
            case LinePosition::Top:
                item.rect = { rect.left, rect.top, rect.width, 0 };
                break;
            case LinePosition::Bottom:
                item.rect = { rect.left, rect.top + rect.height - weight, rect.width, 0 };
                break;
            case LinePosition::Left:
                item.rect = { rect.left, rect.top, 0, rect.height };
                break;
            case LinePosition::Right:
                item.rect = { rect.left + rect.width - weight, rect.top, 0, rect.height };
                break;
            }
            break;
        }
        case ComponentKind::Shape:
            item.kind = c.shape == ShapeType::Ellipse || c.shape == ShapeType::Circle
                ? DrawItem::Kind::Ellipse
                : c.shape == ShapeType::RoundRect || c.shape == ShapeType::RoundSquare
                ? DrawItem::Kind::RoundRect
                : DrawItem::Kind::Rectangle;
            if (c.shape == ShapeType::Circle || c.shape == ShapeType::Square
                || c.shape == ShapeType::RoundSquare) {
                const qint64 side = std::min(rect.width, rect.height);
                item.rect = { rect.left + (rect.width - side) / 2, rect.top + (rect.height - side) / 2, side,
                    side };
            }
            // A rounded corner is the quarter of a circle an eighth of the shorter side across.
            item.cornerRadius = std::min(item.rect.width, item.rect.height) / 8;
            item.filled = !c.brushClear;
            item.fillColor = c.brushColor;
            item.outlined = c.pen.style != PenStyle::None;
            break;
        case ComponentKind::Image:
        case ComponentKind::DBImage:
            item.kind = DrawItem::Kind::Image;
            item.imageFile = c.kind == ComponentKind::Image
                ? c.imageFile
                : fieldValue(
                    c.dataPipeline.isEmpty() ? body.layout->dataPipeline : c.dataPipeline, c.dataField)
                      .toByteArray();
            item.stretch = c.stretch;
            item.maintainAspectRatio = c.maintainAspectRatio;
            if (item.imageFile.isEmpty())
                continue;
            break;
        case ComponentKind::BarCode:
        case ComponentKind::DBBarCode:
            barCodeItems(c,
                c.kind == ComponentKind::BarCode
                    ? c.barCodeData
                    : fieldValue(
                        c.dataPipeline.isEmpty() ? body.layout->dataPipeline : c.dataPipeline, c.dataField)
                          .toString(),
                rect, page);
            continue;
        default:
            continue;
        }
        addItem(page, item);
    }
    return emitted;
}

size_t Generator::addItem(size_t page, const DrawItem &item)
{
    std::vector<DrawItem> &items = m_document.pages[page].items;
    items.push_back(item);
    return items.size() - 1;
}

// The page after `page`, started when `page` is the last one.
size_t Generator::pageAfter(size_t page)
{
    if (page + 1 < m_document.pages.size())
        return page + 1;
    m_page = page;
    endPage(false);
    startPage(); // the flow goes on there, under the new page's header
    return m_page;
}

// Where a band that runs past its page's end is cut: at the page's end, or higher, at the top of
// the highest part that would be cut there, so that it moves whole to the next page with what lies
// below it. A text that runs on is cut between its lines: only a first line that does not fit
// moves it. A part at the page's top would be cut on every page: it stays.
qint64 Generator::pageCut(
    const std::vector<Component> &components, const BandPlace &band, qint64 pageTop) const
{
    qint64 cut = m_limit;
    for (const Component &c : components) {
        const qint64 top = band.y + c.top;
        const bool runsOn = band.dynamic && c.stretch
            && (c.kind == ComponentKind::Memo || c.kind == ComponentKind::DBMemo
                || c.kind == ComponentKind::RichText);
        if (!c.visible || !c.shiftRelativeTo.isEmpty() || top <= pageTop || top >= cut
            || c.kind == ComponentKind::SubReport || c.kind == ComponentKind::Region
            || c.kind == ComponentKind::PageBreak)
            continue;
        const qint64 height = runsOn ? m_firstLineHeights.value(&c) : c.height;
        if (top + height > m_limit)
            cut = top;
    }
    return cut;
}

// A text taller than the room left on its page prints the lines that fit there and goes on under
// the header of the next pages; returns where it ends on the last of them.
qint64 Generator::printRunningText(const DrawItem &item, std::vector<qint64> lineBottoms)
{
    const qint64 height = item.rect.height;
    if (lineBottoms.empty() || lineBottoms.back() < height)
        lineBottoms.push_back(height); // the box may be taller than its lines
    qint64 top = item.rect.top; // where the rest of the text starts on this page
    qint64 printed = 0; // how much of it the pages before hold
    auto line = lineBottoms.begin();
    for (bool freshPage = false;; freshPage = true) {
        qint64 upTo = printed;
        while (line != lineBottoms.end() && *line - printed <= m_limit - top)
            upTo = *line++;
        // A line taller than a whole page prints cut rather than never.
        if (upTo == printed && freshPage)
            upTo = *line++;
        if (upTo > printed) {
            DrawItem piece = item;
            piece.rect.top = top - printed;
            piece.clip = PageRect { item.rect.left, top, item.rect.width, upTo - printed };
            addItem(m_page, piece);
        }
        if (line == lineBottoms.end())
            return top + (upTo - printed);
        endPage(false);
        startPage();
        if (m_limit <= m_y)
            throw noRoomToRunOn(item.component);
        top = m_y;
        printed = upTo;
    }
}

// The components in stream order, except that one shifted relative to a later one follows it.
std::vector<Component *> Generator::shiftOrder(std::vector<Component> &components, bool shifts)
{
    std::vector<Component *> order;
    order.reserve(components.size());
    if (!shifts) {
        for (Component &c : components)
            order.push_back(&c);
        return order;
    }
    QSet<QString> names;
    for (const Component &c : components)
        names.insert(key(c.name));
    QSet<QString> done;
    std::vector<Component *> pending;
    for (Component &c : components)
        pending.push_back(&c);
    while (!pending.empty()) {
        std::vector<Component *> waiting;
        for (Component *c : pending) {
            const QString neighbour = key(c->shiftRelativeTo);
            if (neighbour.isEmpty() || !names.contains(neighbour) || done.contains(neighbour)) {
                order.push_back(c);
                done.insert(key(c->name));
            } else {
                waiting.push_back(c);
            }
        }
        if (waiting.size() == pending.size()) { // a circle of shifts: stream order
            order.insert(order.end(), waiting.begin(), waiting.end());
            break;
        }
        pending = std::move(waiting);
    }
    return order;
}

void Generator::barCodeItems(const Component &c, const QString &data, const PageRect &rect, size_t page)
{
    const BarPattern pattern
        = c.barCodeType == BarCodeType::Code128 ? encodeCode128(data) : encodeCode39(data);
    if (pattern.modules.isEmpty()) {
        noteSkipped(QStringLiteral("value %1 \"%2\" (no such bar code)").arg(c.name, data));
        return;
    }
    const qint64 textHeight = c.printHumanReadable ? m_metrics.lineHeight(c.font) : 0;
    const qint64 barHeight = std::max<qint64>(rect.height - textHeight, rect.height / 2);
    const qint64 total = pattern.totalModules();
    qint64 at = 0;
    bool bar = true;
    for (int width : pattern.modules) {
        if (bar) {
            DrawItem item;
            item.kind = DrawItem::Kind::Rectangle;
            item.component = c.name;
            item.rect = { rect.left + rect.width * at / total, rect.top,
                rect.width * (at + width) / total - rect.width * at / total, barHeight };
            item.filled = true;
            item.fillColor = c.font.color;
            item.outlined = false;
            addItem(page, item);
        }
        at += width;
        bar = !bar;
    }
    if (c.printHumanReadable) {
        DrawItem text;
        text.kind = DrawItem::Kind::Text;
        text.component = c.name;
        text.rect = { rect.left, rect.top + barHeight, rect.width, rect.height - barHeight };
        text.text = data;
        text.font = c.font;
        text.alignment = TextAlignment::Center;
        addItem(page, text);
    }
}

// ---- texts

QString Generator::componentText(const Component &component)
{
    return textOf(component);
}

QString Generator::textOf(const Component &c)
{
    const format::FormatSettings &settings = m_options.formatSettings;
    const QString pipeline = c.dataPipeline.isEmpty() ? bodyPipeline() : c.dataPipeline;
    switch (c.kind) {
    case ComponentKind::Label:
        return c.caption;
    case ComponentKind::RichText:
        return richTextOf(c).plainText();
    case ComponentKind::Memo: {
        const QString text = c.lines.join(QChar('\n'));
        if (!c.mailMerge)
            return text;
        QString merged;
        qsizetype from = 0;
        for (const QRegularExpressionMatch &tag : mailMergeTag().globalMatch(text)) {
            merged += QStringView(text).mid(from, tag.capturedStart() - from);
            merged += mergedField(tag, pipeline);
            from = tag.capturedEnd();
        }
        return merged + text.mid(from);
    }
    case ComponentKind::DBText:
    case ComponentKind::DBMemo:
        return displayText(fieldValue(pipeline, c.dataField), c.displayFormat, c.blankWhenZero, settings,
            m_options.dateMasks);
    case ComponentKind::DBCalc: {
        const Calc *calc = m_calcByComponent.value(&c);
        if (!calc)
            return {};
        QVariant value;
        switch (c.calcType) {
        case CalcType::Sum:
            value = calc->isInteger ? QVariant(qint64(calc->sum)) : QVariant(calc->sum);
            break;
        case CalcType::Count:
            value = calc->count;
            break;
        case CalcType::Average:
            value = calc->numbers ? QVariant(calc->sum / double(calc->numbers)) : QVariant(0.0);
            break;
        case CalcType::Minimum:
            value = calc->minimum ? QVariant(*calc->minimum) : QVariant(0.0);
            break;
        case CalcType::Maximum:
            value = calc->maximum ? QVariant(*calc->maximum) : QVariant(0.0);
            break;
        }
        return displayText(value, c.displayFormat, c.blankWhenZero, settings, m_options.dateMasks);
    }
    case ComponentKind::Variable: {
        const QVariant value = m_variables.value(&c);
        if (c.momentType == MomentType::None || !isNumber(value))
            return displayText(value, c.displayFormat, c.blankWhenZero, settings, m_options.dateMasks);
        // A moment the code reckoned as a number of days, as the difference of two times is.
        const format::TDateTime moment = value.toDouble();
        if (c.blankWhenZero && moment == 0)
            return {};
        const format::DateMasks &masks = m_options.dateMasks;
        const QString &ownMask = c.momentType == MomentType::Date ? masks.date
            : c.momentType == MomentType::Time                    ? masks.time
                                                                  : masks.dateTime;
        const QString &mask = c.displayFormat.isEmpty() ? ownMask : c.displayFormat;
        if (!mask.isEmpty())
            return format::formatDateTime(mask, moment, settings);
        return c.momentType == MomentType::Date ? format::dateToStr(moment, settings)
            : c.momentType == MomentType::Time  ? format::timeToStr(moment, settings)
                                                : format::dateTimeToStr(moment, settings);
    }
    case ComponentKind::SystemVariable:
        return systemVariableText(c, pageNumber(), 0);
    default:
        return {};
    }
}

RichText Generator::richTextOf(const Component &c)
{
    if (!c.mailMerge)
        return c.richText;
    const QString pipeline = c.dataPipeline.isEmpty() ? bodyPipeline() : c.dataPipeline;
    return replaceMatches(c.richText, mailMergeTag(),
        [&](const QRegularExpressionMatch &tag) { return mergedField(tag, pipeline); });
}

// The value of a mail-merge tag's field, in the tag's display format.
QString Generator::mergedField(const QRegularExpressionMatch &tag, const QString &pipeline)
{
    static const QRegularExpression format(QStringLiteral("displayformat\\s*=\\s*(?:'([^']*)'|\"([^\"]*)\")"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch displayFormat = format.match(tag.captured(1));
    return displayText(fieldValue(pipeline, tag.captured(2).trimmed()),
        displayFormat.hasMatch() ? displayFormat.captured(1) + displayFormat.captured(2) : QString(), false,
        m_options.formatSettings, m_options.dateMasks);
}

// The page count is 0 in the first pass; the second fills it in.
QString Generator::systemVariableText(const Component &c, int pageNumber, int pageCount) const
{
    const format::FormatSettings &settings = m_options.formatSettings;
    const format::TDateTime now = m_options.printedAt;
    const auto dated = [&](const QString &mask, const QString &fallback) {
        const QString &own = mask.isEmpty() ? fallback : mask;
        return format::formatDateTime(c.displayFormat.isEmpty() ? own : c.displayFormat, now, settings);
    };
    const format::DateMasks &masks = m_options.dateMasks;
    switch (c.varType) {
    case SystemVariableType::Date:
        return dated(masks.date, QStringLiteral("ddddd"));
    case SystemVariableType::DateTime:
    case SystemVariableType::PrintDateTime:
        return dated(masks.dateTime, QStringLiteral("c"));
    case SystemVariableType::Time:
        return dated(masks.time, QStringLiteral("tt"));
    case SystemVariableType::PageNo:
        return QString::number(pageNumber);
    case SystemVariableType::PageNoDesc:
        return QStringLiteral("Page %1").arg(pageNumber);
    case SystemVariableType::PageSet:
        return QStringLiteral("%1 of %2").arg(pageNumber).arg(pageCount);
    case SystemVariableType::PageSetDesc:
        return QStringLiteral("Page %1 of %2").arg(pageNumber).arg(pageCount);
    case SystemVariableType::PageCount:
        return QString::number(pageCount);
    case SystemVariableType::DocumentName:
        return m_layout.page.documentName;
    }
    return {};
}

} // namespace vintrak::platform::report
