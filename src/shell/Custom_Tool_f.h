#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TCustom_Tool_f;
}

namespace vintrak {

class TYarvDM;
class UserQuestions;

// The tool menu of F9: the way to the physical-examination templates.
class TCustom_Tool_f final : public QDialog {
    Q_OBJECT
public:
    TCustom_Tool_f(TYarvDM &dm, UserQuestions &questions, QWidget *parent = nullptr);
    ~TCustom_Tool_f() override;

private:
    void cxButton2Click();

    std::unique_ptr<Ui::TCustom_Tool_f> ui;
    TYarvDM &m_dm;
    UserQuestions &m_questions;
};

} // namespace vintrak
