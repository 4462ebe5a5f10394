#include "shell/Custom_Tool_f.h"

#include "clinical/examtemplates/pe_code_edit_f.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "ui_Custom_Tool_f.h"

namespace vintrak {

TCustom_Tool_f::TCustom_Tool_f(TYarvDM &dm, UserQuestions &questions, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TCustom_Tool_f>())
    , m_dm(dm)
    , m_questions(questions)
{
    ui->setupUi(this);
    connect(ui->cxButton2, &QPushButton::clicked, this,
        [this] { platform::datawidgets::runGuarded(this, [this] { cxButton2Click(); }); });
    connect(ui->cxButton1, &QPushButton::clicked, this, &QDialog::reject);
}

TCustom_Tool_f::~TCustom_Tool_f() = default;

void TCustom_Tool_f::cxButton2Click()
{
    Tpe_code_edit_f list(m_dm, m_questions, this);
    list.exec();
}

} // namespace vintrak
