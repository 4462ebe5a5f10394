#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

namespace Ui {
class AnonymousClinicPage;
}

namespace vintrak {

class AnonymousClinicTab;

// The anonymous-clinic counselling form of the main window's tab.
class AnonymousClinicPage final : public QWidget {
    Q_OBJECT
public:
    AnonymousClinicPage(AnonymousClinicTab &tab, QWidget *parent = nullptr);
    ~AnonymousClinicPage() override;

    // Showing the tab: the printers, with the first chosen, then the visit's record.
    void showRecord(const QStringList &printers);
    bool printRequested() const;
    QString printerName() const;

signals:
    void saveClicked(); // "บันทึก"
    void closeClicked(); // "ลบข้อมูล"

private:
    AnonymousClinicTab &m_tab;
    std::unique_ptr<Ui::AnonymousClinicPage> ui;
};

} // namespace vintrak
