#pragma once
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

// Where a picture that ships beside the program lies ("Images\gear.png", with
// either kind of separator).
QString ProgramImagePath(const QString& relativePath);

// Reads such a picture (PNG). A null image when the file is missing or unreadable.
QImage ReadProgramImage(const QString& relativePath);

// The same picture with its transparent parts laid on background.
QPixmap LoadProgramImage(const QString& relativePath, const QColor& background);

// A button's icon from its picture and its greyed picture (none: Qt greys the
// picture), both laid on background; a null icon when the picture is missing.
// Each is read the first time it is drawn: at start most buttons show only one of
// the two, and reading a picture costs far more than building the icon.
QIcon LoadProgramIcon(const QString& normalFile, const QString& greyFile, const QColor& background);
