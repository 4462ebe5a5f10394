#include "start_f.h"

#include "ui_start_f.h"

#include "Connecting_F.h"
#include "Custom_Tool_f.h"
#include "system_setting_f.h"

#include "data/SmallRoutines.h"
#include "data/YarvDM.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "platform/os/KeyboardLayouts.h"
#include "platform/os/OsError.h"
#include "platform/os/Workstation.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStyle>

namespace vintrak {

namespace {

struct StatusPanelDesign
{
    int width;
    const char *text;
};

// StatusBar1's panels, from 0: fixed labels and the panels that the start-up writes.
constexpr StatusPanelDesign kStatusPanels[] = {
    {70, "Host/DB"}, {120, ""}, {40, "User :"}, {100, ""}, {100, "ComputerName :"}, {150, ""}, {40, "HN :"}, {150, ""},
};

} // namespace

Tstart_f::Tstart_f(Services services, QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::Tstart_f>())
    , m_services(std::move(services))
{
    ui->setupUi(this);
    for (const StatusPanelDesign &design : kStatusPanels) {
        auto *panel = new QLabel(QString::fromUtf8(design.text), ui->StatusBar1);
        panel->setMinimumWidth(design.width);
        ui->StatusBar1->addWidget(panel);
        m_statusPanels << panel;
    }
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(24, 24));

    PopupMenu_setting = new QMenu(this);
    PopupMenu_setting->setObjectName(QStringLiteral("PopupMenu_setting"));
    QAction *N1 = PopupMenu_setting->addAction(QStringLiteral("ระบบตั้งค่า setting "));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, [this] { guarded([this] { N1Click(); }); });
    connect(ui->cxPageControl1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu_setting->popup(ui->cxPageControl1->mapToGlobal(at)); });
    connect(ui->cxButton3, &QPushButton::clicked, this, [this] { guarded([this] { cxButton3Click(); }); });

    // Key preview: F9 released on any control of the window opens the tool menu.
    qApp->installEventFilter(this);

    resize(972, 655);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

Tstart_f::~Tstart_f()
{
    qApp->removeEventFilter(this);
}

QString Tstart_f::statusText(int panel) const
{
    return m_statusPanels.value(panel) ? m_statusPanels[panel]->text() : QString();
}

StartOptions Tstart_f::options() const
{
    return {ui->Auto_close->isChecked(), ui->CVD_Risk_show->isChecked(), ui->CVD_Risk_show2->isChecked(),
            ui->ipt_oper_show->isChecked()};
}

void Tstart_f::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!std::exchange(m_shown, true))
        guarded([this] { FormShow(); });
}

void Tstart_f::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

bool Tstart_f::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F9 && !key->isAutoRepeat()) {
            guarded([this] { openToolMenu(); });
            return true; // handled once, not again by each parent on the way up
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tstart_f::guarded(const std::function<void()> &handler)
{
    platform::datawidgets::runGuarded(this, handler);
}

void Tstart_f::FormShow()
{
    TYarvDM &dm = m_services.dm;
    SessionState &session = dm.session();

    m_files = m_services.locateFiles();

    platform::os::KeyboardLayouts &layouts = m_services.keyboardLayouts;
    session.keyboardLayouts.thai = layouts.load(QString::fromLatin1(platform::os::kThaiLayoutId));
    session.keyboardLayouts.usEnglish = layouts.load(QString::fromLatin1(platform::os::kUsEnglishLayoutId));
    SetInputLanguage(QStringLiteral("ENGLISH"), layouts, session.keyboardLayouts);

    try {
        session.computerName = platform::os::computerName();
        session.ipv4Address = platform::os::firstIPv4Address();
    } catch (const platform::os::OsError &) {
        session.computerName.clear(); // no name: the status shows none, and the start goes on
        session.ipv4Address.clear();
    }

    StartupView &view = *this;
    m_work = std::make_unique<StartupWork>(dm, view, m_datasets, *m_files);
    m_chain = std::make_unique<StartupChain>(m_services.scheduler, *m_work, [this](const std::function<void()> &step) {
        platform::datawidgets::runGuarded(this, step);
    });
    m_chain->start();

    setWindowTitle(QStringLiteral("VINTRAK  For Zenvir : Version XE11.2 : ") + QString::number(kBuildNumber));

    ui->cxPageControl1->setCurrentWidget(ui->cxTabSheet2);
    for (int index = 0; index < ui->cxPageControl1->count(); ++index) {
        const QWidget *page = ui->cxPageControl1->widget(index);
        ui->cxPageControl1->setTabVisible(index, page == ui->cxTabSheet1 || page == ui->cxTabSheet2);
    }
}

void Tstart_f::FormClose()
{
    if (m_chain)
        m_chain->stop(); // closing ends the program: no start-up step runs after it
    guarded([this] {
        if (m_work && m_work->optionsFile())
            m_work->optionsFile()->write(options());
    });
    guarded([this] {
        const StartupFiles files = m_files ? *m_files : m_services.locateFiles();
        DeleteFilesByMask(files.yarvHdllFile);
    });
}

void Tstart_f::cxButton3Click()
{
    emit applicationEndRequested();
    close();
}

void Tstart_f::N1Click()
{
    {
        Tsystem_setting_f dialog(m_services.dm, this);
        dialog.exec();
    }
    if (m_chain)
        m_chain->enable(StartupTimer::Timer_setting);
}

void Tstart_f::openToolMenu()
{
    TCustom_Tool_f menu(m_services.dm, m_services.questions, this);
    menu.exec();
}

QWidget *Tstart_f::tabSheet(const QString &name) const
{
    return ui->cxPageControl1->findChild<QWidget *>(name);
}

void Tstart_f::showStatus(Panel panel, const QString &text)
{
    m_statusPanels[static_cast<int>(panel)]->setText(text);
}

void Tstart_f::showOptions(const StartOptions &options)
{
    ui->Auto_close->setChecked(options.Auto_close);
    ui->CVD_Risk_show->setChecked(options.CVD_Risk_show);
    ui->CVD_Risk_show2->setChecked(options.CVD_Risk_show2);
    ui->ipt_oper_show->setChecked(options.ipt_oper_show);
}

void Tstart_f::setServiceDate(const QDateTime &moment)
{
    ui->cxDateEdit1->setDateTime(moment);
}

void Tstart_f::setTabVisible(const QString &tab, bool visible)
{
    const int index = ui->cxPageControl1->indexOf(tabSheet(tab));
    if (index >= 0)
        ui->cxPageControl1->setTabVisible(index, visible);
}

void Tstart_f::showConnectionDialog()
{
    TConnecting_F dialog(m_services.dm, ConnectionSettingsFile(m_files->settingsFile, m_files->passPhraseFile), this);
    dialog.exec();
}

void Tstart_f::endApplication()
{
    emit applicationEndRequested();
}

} // namespace vintrak
