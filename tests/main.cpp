#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>
#ifdef ZELVIO_TEST_WIDGETS
#include "app/SharedResources.h"
#include "video/AsfWriter.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    // Tests never touch the user's own settings or data.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
    // The desktop's documents folder, the default library, is made by the program when it
    // is missing: the tests' own, not yet made.
    QDir().mkpath(home.path() + QStringLiteral("/config"));
    QFile userDirs(home.path() + QStringLiteral("/config/user-dirs.dirs"));
    if (userDirs.open(QIODevice::WriteOnly))
        userDirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(home.path()) + "/documents\"\n");
    userDirs.close();
    // GStreamer keeps its plug-in registry in the cache folder; one registry for every
    // test program of the build spares each a fresh scan of the plug-ins.
    if (qEnvironmentVariableIsEmpty("GST_REGISTRY"))
        qputenv("GST_REGISTRY", ZELVIO_TEST_GST_REGISTRY);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    TestApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
#ifdef ZELVIO_TEST_WIDGETS
    // The views pick their cursors here, as the program sets them up at start-up.
    g_cursors = {QCursor(Qt::ArrowCursor), QCursor(Qt::CrossCursor), QCursor(Qt::SizeAllCursor),
                 QCursor(Qt::SizeBDiagCursor), QCursor(Qt::SizeVerCursor), QCursor(Qt::SizeFDiagCursor),
                 QCursor(Qt::SizeHorCursor), QCursor(Qt::WaitCursor), QCursor(Qt::PointingHandCursor)};
    // A recording warns of low space on the tests' own small disks, never because of the
    // machine's free space (the warning would add a dialog the tests do not expect).
    AsfWriter::SetLowSpaceBytes(16 << 20);
    const int result = RUN_ALL_TESTS();
    g_cursors.fill(QCursor());
    return result;
#else
    return RUN_ALL_TESTS();
#endif
}
