// The camera and video commands of zelvio-tool, kept in a program of their own so
// that the document commands never load the media framework.
#include "app/ToolMain.h"
#include "video/gst/MediaToolCommands.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunToolCommands(argc, argv, RunMediaTool);
}
