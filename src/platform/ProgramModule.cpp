#include "platform/ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <dlfcn.h>

QString ProgramModulePath(const QString& fileName)
{
    return QCoreApplication::applicationDirPath() + u'/' + fileName;
}

QString ModuleLoadError(const QString& path, const QString& cause)
{
    return QStringLiteral("Cannot load %1: %2").arg(QDir::toNativeSeparators(path), cause);
}

void* FindModuleEntry(const QString& path, const char* entryName, QString& error)
{
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module ? dlsym(module, entryName) : nullptr;
    if (!entry)
        error = ModuleLoadError(path, QString::fromLocal8Bit(dlerror()));
    return entry;
}
