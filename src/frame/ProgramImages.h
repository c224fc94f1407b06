#pragma once
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>

// Reads a PNG picture that ships beside the program ("Images\gear.png", with
// either kind of separator). A null image when the file is missing or unreadable.
QImage ReadProgramImage(const QString& relativePath);

// The same picture with its transparent parts laid on background.
QPixmap LoadProgramImage(const QString& relativePath, const QColor& background);
