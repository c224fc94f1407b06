#pragma once
#include <QColor>
#include <QPixmap>
#include <QString>

// Loads a picture that ships beside the program ("Images\gear.png", with either
// kind of separator), transparent parts laid on background. A null pixmap when
// the file is missing or unreadable.
QPixmap LoadProgramImage(const QString& relativePath, const QColor& background);
