/*
 * Answers each call of the interface by building a dialog on the stack, running it modally and
 * copying the outcome into the caller's references or the return value. The digit and date dialogs
 * decide themselves, in writeBack, what to hand back. The colour choice also passes the caller's
 * table through Qt's application-wide custom colours, loading it before the dialog and storing it
 * after.
 */
#include "preview/QtResourceLibrary.h"

#include "gui/DateChoiceDialog.h"
#include "gui/DigitSettingsDialog.h"
#include "gui/FileFilter.h"
#include "gui/OleColor.h"
#include "gui/VersionBox.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QSysInfo>

int32_t QtResourceLibrary::Call_dlg100(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift,
                                       int16_t& fillZero)
{
    DigitSettingsDialog dialog(keta, zeroMode, shift, fillZero, owner);
    dialog.exec();
    // Called however the dialog was closed, since the result of exec() is not looked at here;
    // writeBack supplies the return value.
    return dialog.writeBack(zeroMode, shift, fillZero);
}

void QtResourceLibrary::Call_dlg110(QWidget* owner, int16_t /*kind*/, const QString& text)
{
    // The program only ever asks for kind 1, the version box.
    VersionBox box(text, owner);
    box.exec();
}

int32_t QtResourceLibrary::Call_dlg111(QWidget* owner, SystemTime& date)
{
    DateChoiceDialog dialog(date, owner);
    dialog.exec();
    return dialog.writeBack(date);
}

QString QtResourceLibrary::GetOsInfo()
{
    return QSysInfo::prettyProductName();
}

QString QtResourceLibrary::Rb3FileDlg(QWidget* owner, int32_t /*flags*/, const QString& filter,
                                      const QString& initialFile, const QString& title)
{
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The descriptions already name their patterns, as "Waveサウンド(*.wav)" does.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = FileFilter::toNameFilters(filter);
    // With no usable entry the dialog keeps its default of showing all files.
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!initialFile.isEmpty())
        dialog.selectFile(initialFile);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string for an empty list, which callers read as cancelled.
    return dialog.selectedFiles().value(0);
}

QString QtResourceLibrary::Rb3FolderDlg(QWidget* owner, const QString& title)
{
    return QFileDialog::getExistingDirectory(owner, title);
}

int32_t QtResourceLibrary::Rb3ChooseColor(QWidget* owner, uint32_t& color, CustomColors& customColors)
{
    // Must come before the dialog runs: the custom colours are static in QColorDialog, so they may
    // still hold another table's values.
    loadCustomColors(customColors);
    QColorDialog dialog(OleColor::toQColor(color), owner);
    dialog.setWindowTitle(QStringLiteral("色の設定"));
    // Leaving here on cancel keeps both the caller's colour and its table unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    color = OleColor::fromQColor(dialog.selectedColor());
    storeCustomColors(customColors);
    return 1;
}

void QtResourceLibrary::loadCustomColors(const CustomColors& table)
{
    // Bounded by both sizes, so neither Qt's slots nor the table is overrun if one of them is
    // larger.
    for (int i = 0; i < QColorDialog::customCount() && i < int(table.size()); ++i)
        QColorDialog::setCustomColor(i, OleColor::toQColor(table[size_t(i)]));
}

void QtResourceLibrary::storeCustomColors(CustomColors& table)
{
    for (int i = 0; i < QColorDialog::customCount() && i < int(table.size()); ++i)
        table[size_t(i)] = OleColor::fromQColor(QColorDialog::customColor(i));
}
