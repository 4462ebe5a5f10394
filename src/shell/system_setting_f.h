#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;

namespace Ui {
class Tsystem_setting_f;
}

namespace vintrak {

class TYarvDM;
struct FeatureSwitch;

// The switch dialog: one box per feature switch, built from the switch table. A box whose
// switch could not be read stays grey and is not written.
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
    QList<std::pair<const FeatureSwitch *, QCheckBox *>> m_boxes;
    bool m_shown = false;
};

} // namespace vintrak
