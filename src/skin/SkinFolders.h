#pragma once

#include <string>

// Where folder skins live. The program's own "skin" folder is opened
// relative to the working directory; each user also has a "skin" folder in
// the per-user folder that holds "mem.nvk", which needs no rights beyond the
// user's own. A skin found in both is read from the user's copy, so a user
// can mend a skin they cannot write.

// The per-user folder of "Kivikorento"/"Nalvu" with its trailing separator
// (SDL creates it when missing). Empty when there is none, with SDL_GetError
// telling why.
std::string userDataFolder();

// The user's skin folder, userDataFolder() + "skin/"; empty when there is no
// per-user folder. It may not exist yet.
std::string userSkinFolder();

// The folder whose "<name>.nvk" and "<name>/" make the folder skin `name`,
// with its trailing separator: the user's skin folder when it holds a folder
// of that name, otherwise the program's "skin/".
std::string skinFolderFor(const std::string& name);
