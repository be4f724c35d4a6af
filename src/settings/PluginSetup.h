#pragma once

#include <QString>

#include <cstdint>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QWidget;
class TicketPreviewBoard;

// Choosing and describing the ticket plug-in on the options page "整理券プレビュー".
namespace PluginSetup {

// The page's controls that describe the plug-in in use.
struct Controls
{
    QLineEdit* txtSeiriPlgDir = nullptr;       // the plug-in file in use
    QListWidget* List1 = nullptr;              // its properties
    QPlainTextEdit* txtPlginComment = nullptr; // its remarks
};

inline const QString LoadErrorText = QStringLiteral("指定したファイルはプラグインでないか、内容が不正です");
inline const QString LoadErrorTitle = QStringLiteral("プラグインロードエラー");

// What the chooser shows for a file that does not load: LoadErrorText, then the file and the
// reason the plug-in reader gives (for the plug-in's author).
QString loadErrorMessage(const QString& path);

// Loads and describes the plug-in at `path`: its remarks, its property list, the preview's size
// and (when it has any) its company names appended to the console's list, which is never
// emptied here. Returns 0 and changes nothing when the path is empty or the file is no valid
// plug-in; nonzero when it was loaded. The path box is left to the caller.
int32_t SetPlgin(const QString& path, const Controls& controls, TicketPreviewBoard* board);

// "...": the file chooser; a cancelled choice changes nothing. A chosen file empties the
// console's company list and is loaded; a file that loads becomes the plug-in in use, one that
// does not is reported and the previous plug-in's path, list and remarks stay (the company list
// stays empty).
void Command1_Click(QWidget* owner, const Controls& controls, TicketPreviewBoard* board);

} // namespace PluginSetup
