#pragma once
// The EXIF a captured still carries: when it was taken, by which camera, its size and
// resolution.
#include <QByteArray>
#include <QDateTime>
#include <QString>

class TiffDirectory;
struct DibPixels;

// What a still tells of itself; a name left empty is not written.
struct StillInfo {
    QDateTime taken; // local time, as EXIF dates are read
    QString make;
    QString model;
};

// A name as EXIF text, which is ASCII: accented letters without their accents, any other
// character outside printable ASCII as '?', at most 255 characters, no spaces around.
QByteArray ExifAscii(const QString& text);

// Adds the camera's names and the date to a main directory, with an Exif directory (the
// date taken, its offset from UTC, the picture's size) among its values.
void AddStillTags(TiffDirectory& directory, const StillInfo& still, const DibPixels& pixels);

// The whole EXIF of a still, as JPEG's APP1 segment (after its "Exif\0\0") and PNG's eXIf
// chunk hold it: a TIFF header, then a main directory with the resolution the file
// announces and the tags above.
QByteArray StillExifBlock(const StillInfo& still, const DibPixels& pixels);
