#pragma once
#include <QStringList>
#include <QTextStream>

// zelvio-tool thumbnail FILE OUT SIZE: the page of a document (or a picture) as a
// PNG within SIZE × SIZE pixels, as file managers ask a thumbnailer for one.
extern const char kThumbnailUsage[];
extern const char kThumbnailHelp[];
int RunThumbnail(const QStringList& arguments, QTextStream& out, QTextStream& err);
