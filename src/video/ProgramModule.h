#pragma once
// Modules that ship beside the program and are loaded on first use (the media engine,
// the ASF writer): their libraries would otherwise be mapped before every start.
#include <QString>

// The module file of that name beside the program.
QString ProgramModulePath(const QString& fileName);

// "Cannot load FILE: cause", the failure every module load reports.
QString ModuleLoadError(const QString& path, const QString& cause);

// Opens the module and finds its entry point; null, with error set, when either fails.
// A library once opened stays open for the life of the process, used or not: closing
// one would leave behind whatever its dependencies set up as they loaded.
void* FindModuleEntry(const QString& path, const char* entryName, QString& error);
