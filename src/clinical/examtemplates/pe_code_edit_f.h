/*
 * Declares the list dialog of templates. It owns the doctor and template datasets behind its grid
 * and opens the detail editor for one code at a time.
 */
#pragma once

#include "platform/dataset/ClientDataset.h"

#include <QDialog>

#include <memory>

namespace Ui {
class Tpe_code_edit_f;
}

namespace vintrak {

class TYarvDM;
class UserQuestions;

namespace platform::datawidgets {
    class DatasetGridView;
}

// The list of physical-examination templates, with the commands that open the editor.
class Tpe_code_edit_f final : public QDialog {
    Q_OBJECT
public:
    Tpe_code_edit_f(TYarvDM &dm, UserQuestions &questions, QWidget *parent = nullptr);
    ~Tpe_code_edit_f() override;

    // Gives callers the dataset behind the grid, positioned on the selected row.
    platform::dataset::ClientDataset &templates() { return m_templates; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void readList();
    void addClick();
    void editClick();
    void openEditor(const QString &code);

    std::unique_ptr<Ui::Tpe_code_edit_f> ui;
    TYarvDM &m_dm;
    UserQuestions &m_questions;
    platform::dataset::ClientDataset m_doctors;
    // The template list, read again on each showing and after each editor closes.
    platform::dataset::ClientDataset m_templates;
    // A child widget of the dialog, so it is not deleted here.
    platform::datawidgets::DatasetGridView *m_grid;
};

} // namespace vintrak
