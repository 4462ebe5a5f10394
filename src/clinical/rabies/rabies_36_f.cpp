/*
 * Builds the rabies report window: a painted front and back body outline, radio groups captioned
 * from rabiesChoices, and a position grid with a band row grouping its exposure check columns. The
 * constructor reads no data. The first show creates the RabiesReport from fvn and fhn, binds every
 * control to its header or position rows, opens it, and snapshots both datasets for the
 * unsaved-changes check. Saving goes through RabiesReport::save, loads the print rows when the
 * print box is checked, and accepts the dialog. The print box's state is kept in the settings
 * storage.
 */
#include "clinical/rabies/rabies_36_f.h"

#include "clinical/rabies/RabiesReport.h"
#include "data/SaveCommand.h"
#include "platform/datawidgets/DataControls.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "platform/ini/IniFileStorage.h"
#include "ui_rabies_36_f.h"

#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>

namespace vintrak {

using platform::datawidgets::DbLineEdit;
using platform::datawidgets::DbRadioGroup;
using platform::datawidgets::GridColumn;
using platform::datawidgets::runGuarded;

namespace {

    // The front and the back of a body, for the nurse to point at while filling the grid.
    class BodyOutline final : public QWidget {
    public:
        explicit BodyOutline(QWidget *parent)
            : QWidget(parent)
        {
            setObjectName(QStringLiteral("bodyOutline"));
            setMinimumSize(220, 230);
        }

    protected:
        // The width is split into two halves, and a caption strip sits at the bottom. Example: 240
        // by 230 with a 16-pixel font gives half 120, a 20-pixel strip and a 120 by 210 figure
        // area.
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
            const qreal half = width() / 2.0;
            const qreal captionHeight = fontMetrics().height() + 4;
            const QRectF figureArea(0, 0, half, height() - captionHeight);
            drawFigure(painter, figureArea);
            drawFigure(painter, figureArea.translated(half, 0));
            painter.drawText(QRectF(0, height() - captionHeight, half, captionHeight), Qt::AlignCenter,
                QStringLiteral("หน้า"));
            painter.drawText(QRectF(half, height() - captionHeight, half, captionHeight), Qt::AlignCenter,
                QStringLiteral("หลัง"));
        }

    private:
        // A figure in a unit of 1/100 of the area's height, centred in the area.
        static void drawFigure(QPainter &painter, const QRectF &area)
        {
            // Example: an area 210 high gives u = 2.1, so the head's centre is 16.8 below the top
            // and its radii are 12.6 and 14.7.
            const qreal u = area.height() / 100.0;
            const qreal cx = area.center().x();
            const qreal top = area.top();
            painter.drawEllipse(QPointF(cx, top + 8 * u), 6 * u, 7 * u); // head
            // One path, mirrored about cx, runs from the left of the neck down the left arm and
            // leg, up to the crotch at 56u, and down the right leg and up the right arm.
            QPainterPath body;
            body.moveTo(cx - 3 * u, top + 15 * u); // neck
            body.lineTo(cx - 14 * u, top + 20 * u); // shoulder
            body.lineTo(cx - 20 * u, top + 50 * u); // arm
            body.lineTo(cx - 16 * u, top + 51 * u); // hand
            // Back up from the hand to the armpit before going down the side.
            body.lineTo(cx - 11 * u, top + 28 * u);
            body.lineTo(cx - 11 * u, top + 52 * u); // hip
            body.lineTo(cx - 9 * u, top + 95 * u); // leg
            body.lineTo(cx - 2 * u, top + 95 * u); // foot
            body.lineTo(cx, top + 56 * u);
            body.lineTo(cx + 2 * u, top + 95 * u);
            body.lineTo(cx + 9 * u, top + 95 * u);
            body.lineTo(cx + 11 * u, top + 52 * u);
            body.lineTo(cx + 11 * u, top + 28 * u);
            body.lineTo(cx + 16 * u, top + 51 * u);
            body.lineTo(cx + 20 * u, top + 50 * u);
            body.lineTo(cx + 14 * u, top + 20 * u);
            body.lineTo(cx + 3 * u, top + 15 * u);
            painter.drawPath(body);
        }
    };

    // The band row above a grid's column headers: each band spans the columns below it.
    class GridBands final : public QWidget {
    public:
        // firstColumn and lastColumn are inclusive section indices.
        struct Band {
            QString caption;
            int firstColumn;
            int lastColumn;
        };

        GridBands(QTableView *view, QList<Band> bands, QWidget *parent)
            : QWidget(parent)
            , m_view(view)
            , m_bands(std::move(bands))
        {
            setObjectName(QStringLiteral("positionBands"));
            // Uses the header's own height hint, so the band row is as tall as the column headers.
            setFixedHeight(view->horizontalHeader()->sizeHint().height());
            // Band edges come from section positions, so a resize or a horizontal scroll must
            // repaint the bands.
            connect(
                view->horizontalHeader(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
            connect(
                view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            const QHeaderView *header = m_view->horizontalHeader();
            // The grid and the bands share a parent; the bands follow the grid's viewport.
            const int offset = m_view->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
            for (const Band &band : m_bands) {
                // Each band runs from the left edge of its first column to the right edge of its
                // last, scrolled like the header.
                const int left = header->sectionViewportPosition(band.firstColumn);
                const int right
                    = header->sectionViewportPosition(band.lastColumn) + header->sectionSize(band.lastColumn);
                QStyleOptionHeader option;
                option.initFrom(this);
                option.rect = QRect(offset + left, 0, right - left, height());
                option.text = band.caption;
                option.textAlignment = Qt::AlignCenter;
                // Drawn as the style's header sections, so the bands look like the column headers
                // below them.
                style()->drawControl(QStyle::CE_Header, &option, &painter, this);
            }
        }

    private:
        QTableView *m_view;
        QList<Band> m_bands;
    };

} // namespace

Trabies_36_f::Trabies_36_f(
    TYarvDM &dm, UserQuestions &questions, platform::ini::IniFileStorage &settings, QWidget *parent)
    : RecordWindow(questions, QStringLiteral("แบบรายงานการฉีดวัคซีนผู้สัมผัสโรคพิษสุนัขบ้า"), parent)
    , ui(std::make_unique<Ui::Trabies_36_f>())
    , m_dm(dm)
    , m_settings(settings)
{
    ui->setupUi(this);
    ui->bodyOutlineLayout->addWidget(new BodyOutline(ui->bodyOutlinePlace));
    for (const RabiesChoice &choice : rabiesChoices()) {
        // Each radio's object name must equal its field; Q_ASSERT checks this only in debug
        // builds.
        auto *radio = findChild<DbRadioGroup *>(choice.field);
        Q_ASSERT(radio);
        radio->setTitle(choice.title);
        QList<DbRadioGroup::Item> items;
        for (int index = 0; index < choice.captions.size(); ++index)
            items.append({ choice.captions[index], index + 1 });
        radio->setItems(items, choice.columns);
    }
    for (DbLineEdit *text : findChildren<DbLineEdit *>())
        text->setMaxLength(150); // the width of the specify columns

    runGuarded(
        this, [this] { ui->printCheckBox->setChecked(m_settings.readBoolean(kRabiesPrintSetting, false)); });

    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(
        ui->saveButton, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { saveClick(); }); });
    connect(ui->printCheckBox, &QCheckBox::clicked, this,
        [this](bool checked) { runGuarded(this, [this, checked] { printBoxClick(checked); }); });
}

Trabies_36_f::~Trabies_36_f() = default;

void Trabies_36_f::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // std::exchange returns the old flag, so FormShow runs only on the first show; later shows
    // keep the report and its edits.
    if (!std::exchange(m_shown, true))
        runGuarded(this, [this] { FormShow(); });
}

void Trabies_36_f::FormShow()
{
    ui->pageControl->setCurrentWidget(ui->animalTab);
    ui->animalSubTabs->setCurrentWidget(ui->tab3_1);
    // The report must exist before bindControls, because the controls bind to its datasets; it is
    // opened only after they are bound.
    m_report = std::make_unique<RabiesReport>(m_dm, fvn, fhn);
    bindControls();
    m_report->open();
    ui->ptname->setText(m_report->patientName());
    ui->age_year->setText(m_report->ageYears().toString());
    // Only a report read in full may be stored: half of one would leave positions without
    // their header.
    ui->saveButton->setEnabled(true);
    // Taken after open, so rows made and stamped at opening are the baseline, not unsaved changes.
    m_shownValues.take({ &m_report->header(), &m_report->details() });
}

void Trabies_36_f::bindControls()
{
    RabiesReport &report = *m_report;
    // The first column shows the position's name, looked up from the row's number in the
    // positions' code; it is read-only.
    QList<GridColumn> columns { GridColumn::lookup(QStringLiteral("ตำแหน่ง"), QStringLiteral("number"),
        { &report.positions(), QStringLiteral("code"), QStringLiteral("name") })
                                    .readOnly() };
    QList<GridBands::Band> bands { { QStringLiteral("ตำแหน่ง"), 0, 0 } };
    for (const RabiesExposure &exposure : rabiesExposures()) {
        // The index the exposure's column is about to take.
        const int column = int(columns.size());
        columns << GridColumn::check(
            exposure.caption, exposure.field, QStringLiteral("Y"), QStringLiteral("N"));
        // Neighbouring exposures with the same band merge. With rabiesExposures the bands are
        // position 0..0, then the bitten pair 1..2, the scratched pair 3..4 and the licked pair
        // 5..6.
        if (bands.last().caption == exposure.band)
            bands.last().lastColumn = column;
        else
            bands.append({ exposure.band, column, column });
    }
    m_grid = new platform::datawidgets::DatasetGridView(report.details(), columns, ui->positionGridPlace);
    m_grid->setObjectName(QStringLiteral("positionGrid"));
    m_grid->setNavigatorVisible(false);
    m_grid->tableView()->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The bands and the grid share positionGridPlace as parent, which GridBands::paintEvent needs
    // to map the viewport's position.
    ui->positionGridLayout->addWidget(new GridBands(m_grid->tableView(), bands, ui->positionGridPlace));
    ui->positionGridLayout->addWidget(m_grid);
    // Puts the grid right after age_year in tab order.
    m_grid->followInTabOrder(ui->age_year);

    ui->choice2_1->bindField(report.header(), QStringLiteral("choice2_1"));
    ui->choice2_2->bindField(report.header(), QStringLiteral("choice2_2"));
    for (const RabiesChoice &choice : rabiesChoices())
        findChild<DbRadioGroup *>(choice.field)->bindField(report.header(), choice.field);
    for (DbLineEdit *text : findChildren<DbLineEdit *>())
        text->bindField(report.header(), text->objectName());
}

void Trabies_36_f::saveClick()
{
    // Does nothing before the first show or after an open that failed.
    if (!m_report || !m_report->isOpen())
        return;
    const SaveResult result = m_report->save();
    if (!result.ok()) {
        // The window stays open and every change stays pending for another save.
        platform::datawidgets::showError(this, result.message());
        return;
    }
    if (ui->printCheckBox->isChecked())
        m_report->loadPrintRows();
    accept();
}

void Trabies_36_f::printBoxClick(bool checked)
{
    // Written on each click, whether or not the report is saved.
    m_settings.writeBoolean(kRabiesPrintSetting, checked);
}

} // namespace vintrak
