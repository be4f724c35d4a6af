#include "app/AppModules.h"

#include "app/Form1.h"
#include "app/PanelSettingsWindows.h"
#include "app/SpeechGroup.h"
#include "app/frmCtl.h"
#include "settings/SettingsPath.h"
#include "settings/mdlIniIo.h"
#include "sound/mdlM_Tape.h"
#include "sound/mdlSndAPI.h"
#include "widgets/ChimeiCtl_B.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>

void AppModules::showOptionsDialog()
{
    // A window of its own, never a child of the panel or the console: both are disabled while
    // it is open, and a child window would be disabled with them.
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("オプション"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setFixedSize(300, 120);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setGeometry(200, 80, 80, 24);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.exec();
}

void AppModules::LoadIni(Form1& panel)
{
    PanelSettingsWindows windows(panel, *this);
    mdlIniIo::LoadIni(windows, settingsFile());
}

void AppModules::SaveIni(Form1& panel)
{
    PanelSettingsWindows windows(panel, *this);
    mdlIniIo::SaveIni(windows, settingsFile());
}

QString AppModules::settingsFile() const
{
    return SettingsPath::current();
}

void AppModules::SetChimei(Form1& panel, const QString& name)
{
    panel.ChimeiCtl->SetChimei(name);
}

void AppModules::setStripScroll(Form1& panel, int16_t speed, int32_t scrollStartWait)
{
    panel.ChimeiCtl->setSpeed(speed);
    panel.ChimeiCtl->setScrollStartWait(scrollStartWait);
}

void AppModules::SndCloseAll()
{
    mdlSndAPI::SndCloseAll();
}

void AppModules::TapeInit(frmCtl& console)
{
    mdlM_Tape::setHost(&console.speechGroup());
    mdlM_Tape::TapeInit();
}

void AppModules::TapeRelease()
{
    mdlM_Tape::TapeRelease();
}

void AppModules::TapeNext()
{
    mdlM_Tape::TapeNext();
}

void AppModules::TapeBack()
{
    mdlM_Tape::TapeBack();
}

void AppModules::TapeStop()
{
    mdlM_Tape::TapeStop();
}

void AppModules::TapeAdjust()
{
    mdlM_Tape::TapeAdjust();
}

int32_t AppModules::TapeIndex()
{
    return mdlM_Tape::TapeIndex();
}

int16_t AppModules::TapeStepFlag(int32_t i)
{
    return mdlM_Tape::TapeStepFlag(i);
}

void AppModules::endProgram()
{
    QCoreApplication::exit(0);
}
