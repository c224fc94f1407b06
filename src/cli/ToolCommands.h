#pragma once
#include <QStringList>
#include <QTextStream>

// zelvio-tool: documents, images and scales files from the command line, for
// scripts (batch export, measurements) and as a black box for tests. Returns
// the process exit status: 0 on success, 1 when a file cannot be read or
// written, 2 for a wrong command line.
int RunTool(const QStringList& arguments, QTextStream& out, QTextStream& err);
