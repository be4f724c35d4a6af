/*
 * Loads a ticket plug-in and spreads its description over the options page and the console's
 * preview. Command1_Click asks for a file and hands it to SetPlgin, which reads the properties
 * first and then fills the controls it was given; null controls and a null board are skipped. A
 * failed load ends in a message box whose text loadErrorMessage builds.
 */
#include "settings/PluginSetup.h"

#include "settings/PluginInfoText.h"
#include "settings/TicketPreviewBoard.h"

#include "formats/TicketPlugin.h"
#include "gui/FileFilter.h"
#include "gui/MsgBox.h"
#include "preview/ResourceLibrary.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace PluginSetup {

QString loadErrorMessage(const QString& path)
{
    QString why;
    // The file is read again just to obtain the reason; if that read succeeds or gives no reason,
    // the general text stands alone.
    if (TicketPlugin::loadKept(path, &why) || why.isEmpty())
        return LoadErrorText;
    return LoadErrorText + QStringLiteral("\n\n") + QDir::toNativeSeparators(path) + QStringLiteral("\n") + why;
}

int32_t SetPlgin(const QString& path, const Controls& controls, TicketPreviewBoard* board)
{
    if (path.isEmpty())
        return 0;
    ResourceLibrary& library = ResourceLibrary::instance();
    PlgInfo info;
    // Nothing has been touched up to here, so a file that fails leaves the controls and the
    // preview as they were.
    if (library.RB4_GetPlgInfo(path, info) == 0)
        return 0;

    if (controls.txtPlginComment)
        library.RB4_SetPlgComment(path, controls.txtPlginComment);
    if (controls.List1) {
        controls.List1->clear();
        controls.List1->addItems(PluginInfoText::propertyLines(info));
    }
    if (board) {
        board->setPreviewSize(info[PlgInfo::Width], info[PlgInfo::Height]);
        QComboBox* companies = board->companyList();
        if (info[PlgInfo::CompanyCount] > 0 && companies) {
            // Appending names chooses none: a list that had no choice keeps none, so the
            // ticket is drawn without a company until the operator picks one.
            const int chosen = companies->currentIndex();
            library.RB4_SetCorpAddList(path, companies);
            // A combo box that was empty selects its first entry when one is added; this takes
            // that selection back.
            if (chosen < 0)
                companies->setCurrentIndex(-1);
        }
    }
    return 1;
}

void Command1_Click(QWidget* owner, const Controls& controls, TicketPreviewBoard* board)
{
    const QString filter = FileFilter::pack({QStringLiteral("整理券プラグイン(*.4SP)"), QStringLiteral("*.4SP")});
    const QString path =
        ResourceLibrary::instance().Rb3FileDlg(owner, 0, filter, QString(), QStringLiteral("プラグインの選択"));
    if (path.isEmpty())
        return;
    // SetPlgin appends company names, so the old plug-in's names must go first or the two sets
    // would mix.
    if (board && board->companyList())
        board->companyList()->clear();
    if (SetPlgin(path, controls, board) != 0) {
        if (controls.txtSeiriPlgDir)
            controls.txtSeiriPlgDir->setText(path);
    } else {
        MsgBox::show(loadErrorMessage(path), MsgBox::Critical, LoadErrorTitle);
    }
}

} // namespace PluginSetup
