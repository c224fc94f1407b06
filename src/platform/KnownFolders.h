#pragma once
#include <QString>

// The folders the program finds by role rather than by name.
namespace KnownFolders {

// The user's documents folder as the desktop names it ($XDG_DOCUMENTS_DIR), whether it
// is there yet or not; the home folder when the desktop names none.
QString Documents();

// The per-user data folder ($XDG_DATA_HOME, usually ~/.local/share).
QString UserData();

// The user's pictures folder; the home folder when there is none.
QString Pictures();

// The user's home folder.
QString Home();

} // namespace KnownFolders
