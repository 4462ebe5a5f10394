#pragma once

#include "platform/dataset/ClientDataset.h"

#include <QDialog>

#include <functional>
#include <memory>

class QPushButton;

namespace Ui {
class Tsys_app_f;
}

namespace vintrak {

class TYarvDM;
class UserQuestions;
struct DeliveredScript;

// The administrator's tools: import of the four delivered stored scripts into
// `sys_app_script`, the code catalogue and the connection settings.
class Tsys_app_f final : public QDialog {
    Q_OBJECT
public:
    // The windows of other layers that the dialog opens, modal over `parent`.
    struct Tools {
        std::function<void(QWidget *parent)> openCatalogue;
        std::function<void(QWidget *parent)> openConnectionDialog;
        std::function<void()> endApplication;
    };

    Tsys_app_f(
        TYarvDM &dm, UserQuestions &questions, QString programFolder, Tools tools, QWidget *parent = nullptr);
    ~Tsys_app_f() override;

    // The delivered files, in the order of kDeliveredScripts, and the row being written.
    platform::dataset::ClientDataset sys_app_script_cds;
    platform::dataset::ClientDataset sys_app_script2_cds;
    platform::dataset::ClientDataset sys_app_script3_cds;
    platform::dataset::ClientDataset sys_app_script4_cds;
    platform::dataset::ClientDataset temp_cds;

private:
    void importScript(const DeliveredScript &script, platform::dataset::ClientDataset &file);
    void cxButton6Click();
    void cxButton_connectClick();
    void onClick(QPushButton *button, std::function<void()> handler);

    std::unique_ptr<Ui::Tsys_app_f> ui;
    TYarvDM &m_dm;
    UserQuestions &m_questions;
    QString m_programFolder;
    Tools m_tools;
};

} // namespace vintrak
