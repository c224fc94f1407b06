#pragma once
#include <QString>

// Each kind of file picker starts where the user last was with it.
enum class PickerKind { Open, Save, Scales };

// The folder last used for that kind, when it still exists; else the folder of the open
// document's file (documentPath, empty for none); else the user's pictures folder (the
// home folder when there is none).
QString PickerStartFolder(PickerKind kind, const QString& documentPath);
// Remembers the folder of a file chosen in a picker of that kind, in the settings.
void RememberPickerFolder(PickerKind kind, const QString& chosenFile);
