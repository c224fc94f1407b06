#pragma once
#include <QImage>
#include <QString>
#include <QStringView>

class CDoc;

// What the program does with a file, by its name.
enum class PathKind { Image, Video, Document, Other };

// Matches the file name against the image, video and document patterns,
// ignoring case.
PathKind ClassifyPath(const QString& path);

// Opens an image or a document file into the document, which is cleared first.
// A document opens unmodified under its own name; an image opens as a new,
// modified, untitled document. False (the document left empty) when the file
// cannot be read or is of another kind.
bool OpenIntoDocument(CDoc& doc, const QString& path);

// The MIME type of an export by file name extension (.bmp, .jpg, .jpeg, .png,
// .tif, .tiff, ignoring case); empty for any other.
QString ExportMimeTypeForPath(const QString& path);

// Writes the page (image, margins and shapes, no handles) as a picture file.
bool ExportPage(const CDoc& doc, const QString& path, QStringView mimeType);

// A picture file's thumbnail, at most size × size and never enlarged, upright as its
// EXIF orientation says, decoded at reduced size where the format allows; a
// document's page with its shapes, found by its name or, under another name, by its
// content. Null when the file cannot be read. Safe on any thread.
QImage MakeThumbnail(const QString& path, int size);
