/*
 * Builds one coloured, centred label per risk level, in a single row with no margins.
 */
#include "clinical/colorchart/RiskLegendBar.h"

#include "clinical/colorchart/RiskLevels.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vintrak {

RiskLegendBar::RiskLegendBar(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (const RiskLevel &level : riskLevels()) {
        auto *box = new QLabel(level.band + u'\n' + level.word, this);
        // Each box gets the object name riskLevel1 to riskLevel5.
        box->setObjectName(QStringLiteral("riskLevel%1").arg(level.level));
        box->setAlignment(Qt::AlignCenter);
        box->setAutoFillBackground(true);
        QPalette colours = box->palette();
        colours.setColor(QPalette::Window, level.colour);
        // The lightness test picks the text colour. The dark red of the last level (lightness 65)
        // gets white text; the others, such as red at 127, get black.
        colours.setColor(QPalette::WindowText, level.colour.lightness() < 96 ? Qt::white : Qt::black);
        box->setPalette(colours);
        row->addWidget(box, 1);
    }
}

} // namespace vintrak
