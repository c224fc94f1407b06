#pragma once
#include <QString>
#include <QStringView>

#include "document/ScaleBar.h"

class CDoc;

// What the program does with a file, by its name.
enum class PathKind { Image, Video, Document, Other };

// Matches the file name against the image, video and document patterns,
// ignoring case.
PathKind ClassifyPath(const QString& path);

// What the program opens the file as: by its content when that is a document or a
// picture, whatever the name says (a document without its extension, a picture under
// another's), else by its name. Reads only from a regular file.
PathKind ClassifyFile(const QString& path);

// Opens an image or a document file (as ClassifyFile tells them) into the document,
// which is cleared first.
// A document opens unmodified under its own name; an image opens as a new,
// modified, untitled document. False (the document left empty) when the file
// cannot be read or is of another kind.
bool OpenIntoDocument(CDoc& doc, const QString& path);

// Starts decoding the picture at path on another thread, for the program to open it while
// its window is still being made: the next OpenIntoDocument of that path takes the picture
// decoded, unless the file changed in between. Does nothing for a file of another kind.
void ReadPictureAhead(const QString& path);

// The MIME type of an export by file name extension (.bmp, .jpg, .jpeg, .png,
// .tif, .tiff, ignoring case); empty for any other.
QString ExportMimeTypeForPath(const QString& path);

// Writes the page (image, margins and shapes, no handles) as a picture file.
bool ExportPage(const CDoc& doc, const QString& path, QStringView mimeType, const PageOverlay& overlay = {});
