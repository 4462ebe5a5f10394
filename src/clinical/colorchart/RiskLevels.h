#pragma once

#include <QColor>
#include <QString>

#include <array>

namespace vintrak {

// The five cardiovascular risk levels of the legend above both risk grids, lowest first.
struct RiskLevel {
    int level;
    QString band;
    QString word;
    QColor colour;
};

const std::array<RiskLevel, 5> &riskLevels();

} // namespace vintrak
