#pragma once
#include <QString>

// Why a file could not be opened or saved, told after the fact in one sentence of the
// interface language, for the content of the failure message; empty when no cause can
// be named.
QString WhyCannotOpen(const QString& path);
QString WhyCannotSave(const QString& path);

// Asked before a file is opened, without opening it: why the path is no file the program
// can read (a folder, a pipe, a device, a socket, or a name Qt cannot carry). Empty for
// a regular file and for a missing one, which WhyCannotOpen tells apart later.
QString WhyNotARegularFile(const QString& path);

// Whether a picture that opened stops before its end: a cut JPEG still decodes, the
// rows it lacks grey. False for whole files and for other kinds of file.
bool PictureEndsEarly(const QString& path);
