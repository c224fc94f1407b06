// The camera and video commands of zelvio-tool, kept in a program of their own so
// that the document commands never load the media framework.
#include "video/MediaToolCommands.h"

#include <QCoreApplication>
#include <clocale>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return RunMediaTool(arguments, out, err);
}
