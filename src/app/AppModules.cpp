#include "app/AppModules.h"

#include "app/Form1.h"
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

void AppModules::LoadIni(Form1&) {}

void AppModules::SaveIni(Form1&) {}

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

void AppModules::TapeInit(frmCtl&) {}

void AppModules::endProgram()
{
    QCoreApplication::exit(0);
}
