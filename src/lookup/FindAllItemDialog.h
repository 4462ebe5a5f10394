#pragma once

#include "lookup/LookupServices.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/os/RepeatingTimer.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TFindAllItemDialog;
}

namespace vintrak {

namespace platform::datawidgets {
    class DatasetGridView;
}

// The item finder: a borderless type-ahead popup over an opener's edit. The list follows
// the typed text a tick (200 ms) at a time, searching the lookup table of FMode; Enter or a
// double-click writes the chosen entry into aParent and leaves it in FResultTExt.
class TFindAllItemDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindAllItemDialog(const LookupServices &services, QWidget *parent = nullptr);
    ~TFindAllItemDialog() override;

    // In.
    int FMode = 1;
    QWidget *aParent = nullptr; // none: the main window's hidden TempIcode
    QString fstext;
    int FFieldWidth = 0;
    int fforce_width = 0;
    QString FSearchSQL; // mode 888: every "%1" is a place of the text
    QString FPreText;
    QString FPresetDosageForm;
    QString FDrugusageList;
    bool FSearchOnlyActiveDrug = true;
    QString fdoctorcode;

    // Out.
    QString FResultTExt;

    QString FLastSearchKeyword;
    QString SqlText;
    platform::dataset::ClientDataset SearchQuery;

    platform::datawidgets::DatasetGridView *grid() const { return m_grid; }
    bool isSearchTimerActive() const { return SearchTimer.isActive(); }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOverParent();
    void searchTick();
    void search(const QString &text);
    void makeNearestRowCurrent(const QString &text);
    void chooseFromLine();
    void chooseFromList();
    bool filterLineKeys(QKeyEvent *key, bool released);
    void caretToEnd();

    LookupServices m_services;
    std::unique_ptr<Ui::TFindAllItemDialog> m_ui;
    platform::datawidgets::DatasetGridView *m_grid = nullptr;
    platform::os::RepeatingTimer SearchTimer;
    bool m_placed = false;
};

} // namespace vintrak
