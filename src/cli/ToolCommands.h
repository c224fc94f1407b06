#pragma once
#include <QStringList>
#include <QTextStream>

// zelvio-tool: documents, images and scales files from the command line, for
// scripts (batch export, measurements) and as a black box for tests. Returns
// the process exit status: 0 on success, 1 when a file cannot be read or
// written, 2 for a wrong command line.
int RunTool(const QStringList& arguments, QTextStream& out, QTextStream& err);

// Says that a document or picture could not be opened, with the reason the window
// gives; the exit status for it, 1.
int CannotOpenDocument(QTextStream& err, const QString& path);
