#pragma once
#include <QString>

// A path in `folder` for `name` that names no existing file: "name.ext" when it
// is free, else "name (2).ext", "name (3).ext" ... Empty when none is found.
//   Claim:   the file is created empty and exclusively, so that two captures can
//            never be handed the same name; the caller writes over it.
//   Reserve: the name and "name.ext.part" are free when asked; for writers that
//            refuse to write over a file themselves (the video recorder).
enum class UniqueName { Claim, Reserve };
QString UniqueFilePath(const QString& folder, const QString& name, UniqueName how);
