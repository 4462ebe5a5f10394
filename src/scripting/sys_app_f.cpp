/*
 * A dialog that ties each delivered-script button to the file dataset at the same position. The
 * catalogue and connection buttons are tied to the callbacks in Tools. Every click handler except
 * Close runs through runGuarded with the dialog as parent. An import loads its file, asks for
 * confirmation, writes the row, and on success reports and accepts the dialog.
 */
#include "scripting/sys_app_f.h"

#include "data/UserMessages.h"
#include "data/UserQuestions.h"
#include "data/YarvDM.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "scripting/StoredScriptImport.h"
#include "ui_sys_app_f.h"

namespace vintrak {

Tsys_app_f::Tsys_app_f(
    TYarvDM &dm, UserQuestions &questions, QString programFolder, Tools tools, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tsys_app_f>())
    , m_dm(dm)
    , m_questions(questions)
    , m_programFolder(std::move(programFolder))
    , m_tools(std::move(tools))
{
    ui->setupUi(this);
    ui->cxPageControl1->setCurrentWidget(ui->cxTabSheet1);
    // Centred over the parent only when there is one.
    if (parent)
        move(parent->geometry().center() - rect().center());

    // The order must match kDeliveredScripts, because index i ties button i to file i. The
    // captured script refers to an element of the inline constexpr array, which lives for the
    // whole program.
    platform::dataset::ClientDataset *const files[]
        = { &sys_app_script_cds, &sys_app_script2_cds, &sys_app_script3_cds, &sys_app_script4_cds };
    for (std::size_t i = 0; i < kDeliveredScripts.size(); ++i) {
        const DeliveredScript &script = kDeliveredScripts[i];
        platform::dataset::ClientDataset *file = files[i];
        onClick(findChild<QPushButton *>(QString::fromLatin1(script.button)),
            [this, &script, file] { importScript(script, *file); });
    }
    onClick(ui->cxButton6, [this] { cxButton6Click(); });
    onClick(ui->cxButton_connect, [this] { cxButton_connectClick(); });
    // Close rejects directly, without the guard.
    connect(ui->cxButton2, &QPushButton::clicked, this, &QDialog::reject);
}

Tsys_app_f::~Tsys_app_f() = default;

void Tsys_app_f::onClick(QPushButton *button, std::function<void()> handler)
{
    connect(button, &QPushButton::clicked, this,
        [this, handler = std::move(handler)] { platform::datawidgets::runGuarded(this, handler); });
}

// Each file is read when its button is pressed, so that a missing one is named and the
// other imports stay usable.
void Tsys_app_f::importScript(const DeliveredScript &script, platform::dataset::ClientDataset &file)
{
    loadDeliveredScript(m_programFolder, script, file);
    // The file is loaded before the question, so a missing or unreadable file is reported before
    // anything is asked. Declining writes nothing.
    if (!m_questions.confirmWarning(QStringLiteral("ยืนยันการนำเข้า !.")))
        return;
    const std::optional<SaveResult> result = importDeliveredScript(m_dm, script, file, temp_cds);
    // A file without a row ends here with no message.
    if (!result)
        return;
    // When the save fails, its message is shown and the dialog stays open for another try.
    if (!result->ok()) {
        platform::datawidgets::showError(this, result->message());
        return;
    }
    m_dm.messages().showMessage(QStringLiteral("import success ..."));
    accept();
}

void Tsys_app_f::cxButton6Click()
{
    m_tools.openCatalogue(this);
}

// Saved connection values take effect at the next start only, so the program ends.
void Tsys_app_f::cxButton_connectClick()
{
    // The restart message is shown even when the connection dialog throws, and the exception is
    // then rethrown. Only a normal return ends the program and rejects the dialog.
    const auto askForRestart
        = [this] { m_dm.messages().showMessage(QStringLiteral("กรุณาปิดโปรแกรมแล้วเปิดใช้งานใหม่ !!")); };
    try {
        m_tools.openConnectionDialog(this);
    } catch (...) {
        askForRestart();
        throw;
    }
    askForRestart();
    m_tools.endApplication();
    reject();
}

} // namespace vintrak
