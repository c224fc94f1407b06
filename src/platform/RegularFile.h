#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFile;

// What a path names, from the file system alone: nothing is opened, so a pipe or a
// device can never keep the caller waiting. Links are followed.
enum class FileNature { Regular, Missing, Folder, Pipe, Device, Socket, LostName };
//   LostName: nothing under the name as given, but its folder holds an entry whose
//   bytes are not UTF-8 and read as this name: Qt hands such names over with U+FFFD
//   in place of the bytes, so they can be neither opened nor written.
FileNature NatureOf(const QString& path);

// Opens a regular file for reading. The open itself never waits (O_NONBLOCK), and what
// was opened is checked again, so a pipe put in the file's place after a check is
// refused too. False, the file left closed, for anything else.
bool OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode = QIODevice::ReadOnly);
// The same for a path given as the system's bytes, which may be a name Qt cannot carry.
bool OpenRegularFile(QFile& file, const QByteArray& nativePath, QIODevice::OpenMode mode = QIODevice::ReadOnly);

// Whether a file name given as bytes comes back unchanged through QString: false for
// bytes that are not UTF-8, which Qt replaces.
bool NameSurvivesDecoding(const QByteArray& bytes);
