#pragma once
// Modules that ship beside the program and are loaded on first use (the media engine,
// the ASF writer, the picture series): their libraries would otherwise be mapped before
// every start.
#include <QString>
#include <mutex>

// The module file of that name beside the program.
QString ProgramModulePath(const QString& fileName);

// "Cannot load FILE: cause", the failure every module load reports.
QString ModuleLoadError(const QString& path, const QString& cause);

// Opens the module and finds its entry point; null, with error set, when either fails.
// A library once opened stays open for the life of the process, used or not: closing
// one would leave behind whatever its dependencies set up as they loaded.
void* FindModuleEntry(const QString& path, const char* entryName, QString& error);

// The table of functions a module's entry point hands over (`const Table* entry()`),
// looked up once for the life of the process; null, with the reason in error, when the
// module cannot be loaded or hands over nothing (`missing` says what it lacks).
template <typename Table>
const Table* ProgramModuleTable(const QString& fileName, const char* entryName, const QString& missing, QString* error)
{
    static std::once_flag once;
    static const Table* table = nullptr;
    static QString failure;
    std::call_once(once, [&] {
        const QString path = ProgramModulePath(fileName);
        using Entry = const Table* (*)();
        auto entry = reinterpret_cast<Entry>(FindModuleEntry(path, entryName, failure));
        table = entry ? entry() : nullptr;
        if (entry && !table)
            failure = ModuleLoadError(path, missing);
    });
    if (!table && error)
        *error = failure;
    return table;
}
