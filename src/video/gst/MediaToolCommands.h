#pragma once
// The companion's camera and video commands (cameras, snapshot, record, probe),
// run by the media program that zelvio-tool hands them to.
#include <QStringList>
#include <QTextStream>

int RunMediaTool(const QStringList& arguments, QTextStream& out, QTextStream& err);
