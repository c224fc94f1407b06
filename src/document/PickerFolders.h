#pragma once
#include <QString>

// Each kind of file picker starts where the user last was with it.
enum class PickerKind { Open, Save, Scales };

// The folder last used for that kind, when it still exists; else the open document's
// own folder; else the user's pictures folder (the home folder when there is none).
QString PickerStartFolder(PickerKind kind);
// Remembers the folder of a file chosen in a picker of that kind, in the settings.
void RememberPickerFolder(PickerKind kind, const QString& chosenFile);
