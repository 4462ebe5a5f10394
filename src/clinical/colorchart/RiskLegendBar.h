#pragma once

#include <QWidget>

namespace vintrak {

// The legend of the five risk levels above the risk grids: one coloured box per level with
// its band and its word.
class RiskLegendBar final : public QWidget {
    Q_OBJECT
public:
    explicit RiskLegendBar(QWidget *parent = nullptr);
};

} // namespace vintrak
