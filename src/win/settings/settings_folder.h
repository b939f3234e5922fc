#pragma once
// The Windows facts that choose the settings folder: environment variables, the program's
// drive, the user's application-data folder.
#include <string>

#include "settings/program_settings.h"

namespace tv {

// `portableSwitch`: "-portable" was given. Looks at the process's own arguments for
// "-PortableApps". Creates the application-data folder in the normal mode and the suite's Data
// folder with "-PortableApps".
SettingsFolders DecideSettingsFolders(bool portableSwitch);

}  // namespace tv
