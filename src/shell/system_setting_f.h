#pragma once

#include <QDialog>

#include <memory>
#include <optional>

class QCheckBox;

namespace Ui {
class Tsystem_setting_f;
}

namespace vintrak {

class TYarvDM;
struct FeatureSwitch;

// The switch dialog: one box per feature switch, built from the switch table. Saving stores
// only the switches whose value differs from what the dialog read, so a switch that another
// administrator set meanwhile keeps that value. A box whose switch could not be read stays
// grey and is not written.
class Tsystem_setting_f final : public QDialog {
    Q_OBJECT
public:
    Tsystem_setting_f(TYarvDM &dm, QWidget *parent = nullptr);
    ~Tsystem_setting_f() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void cxButton2Click();
    static void showBoxState(QCheckBox *box);

    std::unique_ptr<Ui::Tsystem_setting_f> ui;
    TYarvDM &m_dm;
    struct SwitchBox {
        const FeatureSwitch *featureSwitch;
        QCheckBox *box;
        std::optional<QString> read; // the stored value as the dialog showed it; none when unreadable
    };
    QList<SwitchBox> m_boxes;
    bool m_shown = false;
};

} // namespace vintrak
