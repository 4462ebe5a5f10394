/*
 * Holds the five risk levels in a single table built once.
 */
#include "clinical/colorchart/RiskLevels.h"

namespace vintrak {

const std::array<RiskLevel, 5> &riskLevels()
{
    // The function-local static is built on the first call, so the returned reference stays valid
    // for the rest of the program.
    static const std::array<RiskLevel, 5> levels = { {
        { 1, QStringLiteral("<10%"), QStringLiteral("ต่ำ"), QColor(0, 255, 0) },
        { 2, QStringLiteral("10-20%"), QStringLiteral("ปานกลาง"), QColor(255, 255, 0) },
        { 3, QStringLiteral("20-30%"), QStringLiteral("สูง"), QColor(255, 128, 64) },
        { 4, QStringLiteral("30-40%"), QStringLiteral("สูงมาก"), QColor(255, 0, 0) },
        { 5, QStringLiteral(">=40%"), QStringLiteral("สูงอันตราย"), QColor(129, 7, 1) },
    } };
    return levels;
}

} // namespace vintrak
