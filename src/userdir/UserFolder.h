#pragma once

#include <QString>

// The one folder that holds what the program keeps for its user apart from the settings file
// beside the executable: the voice choices, the view choices, the remote console's token, and the
// settings file itself when the executable's folder cannot take it. It is named "LB-120" in the
// user's configuration folder ($XDG_CONFIG_HOME, usually ~/.config), whatever the executable is
// called, and is made by whoever writes into it first.
namespace UserFolder {

QString path();

// The same folder under a configuration folder of the caller's choice; empty for an empty one.
QString under(const QString& configRoot);

} // namespace UserFolder
