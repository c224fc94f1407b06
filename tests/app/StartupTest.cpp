#include "TestSupport.h"

#include "app/SharedResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SharedResources, ScaledSizesRoundHalvesAwayFromZero)
{
    // The sign is kept: -12 grows to -15 just as 12 grows to 15, and 0 stays 0.
    const std::pair<int, int> fontHeights[] = {{-12, -15}, {-11, -13}, {12, 15}, {9, 11}, {0, 0}};
    for (auto [height, enlarged] : fontHeights)
        EXPECT_EQ(LargeFontHeight(height), enlarged) << height;

    // The factors are globals shared with the rest of the program, so they are put back at the
    // end. EXPECT does not leave the test, so a failed check still reaches that step.
    const double savedX = g_dpiScaleX, savedY = g_dpiScaleY;
    g_dpiScaleX = 1.25;
    g_dpiScaleY = 1.5;
    EXPECT_EQ(DpiScaleX(290), 363); // 362.5
    // Adding a half and rounding down would give -2 here; only rounding away from zero gives -3.
    EXPECT_EQ(DpiScaleX(-2), -3);   // -2.5
    EXPECT_EQ(DpiScaleY(3), 5);     // 4.5
    g_dpiScaleX = savedX;
    g_dpiScaleY = savedY;
}

// Starts the program in a private home until its window has painted.
class ProgramRun : public ::testing::Test {
protected:
    int Run(const QStringList& arguments)
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"ZELVIO_QUIT_AFTER_FIRST_PAINT"_s, u"1"_s);
        env.insert(u"HOME"_s, m_home.path());
        env.insert(u"XDG_CONFIG_HOME"_s, ConfigHome());
        env.insert(u"XDG_DATA_HOME"_s, DataHome());
        // As a session has it: private to the user (the temporary folder is).
        env.insert(u"XDG_RUNTIME_DIR"_s, m_home.path());
        // In a sanitizer build leaks are still reported, but not the list of
        // suppressions used, which would fill standard error at every run.
        env.insert(u"LSAN_OPTIONS"_s, env.value(u"LSAN_OPTIONS"_s) + u":print_suppressions=0"_s);
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(m_home.path());
        program.start(QCoreApplication::applicationDirPath() + u"/zelvio"_s, arguments);
        const bool finished = program.waitForFinished(60000);
        m_errors = program.readAllStandardError();
        if (!finished)
            return -1;
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    }
    QString ConfigHome() const { return m_home.path() + u"/config"_s; }
    QString DataHome() const { return m_home.path() + u"/data"_s; }

    QTemporaryDir m_home;
    QByteArray m_errors; // what the last run printed on standard error
};

// An ordinary start and quit says nothing on standard error, whatever the
// window-system plug-in lacks.
TEST_F(ProgramRun, StartsAndQuitsSilently)
{
    ASSERT_EQ(Run({u"--synthetic-camera"_s}), 0);
    EXPECT_EQ(m_errors.toStdString(), "");
}

TEST_F(ProgramRun, StartsWithAFileAndWritesOnlyWhatChanged)
{
    // Recent scales stored out of order are loaded at start-up and written back at exit.
    const QString scales = DataHome() + u"/Torvane/Zelvio/Scales.xml"_s;
    ASSERT_TRUE(QDir().mkpath(DataHome() + u"/Torvane/Zelvio"_s));
    {
        // The block closes the file, and so flushes it, before the program is started.
        QFile file(scales);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Zelvio><scale><objective>100</objective></scale><scale><objective>4</objective></scale></Zelvio>");
    }
    // A document opens unmodified, so closing asks nothing.
    ASSERT_TRUE(QFile::copy(TestSupport::DataPath(u"legacy_scale.tvi"_s), m_home.path() + u"/slide.tvi"_s));
    ASSERT_EQ(Run({u"slide.tvi"_s}), 0);
    // Only the window's first placement changed; the library folder stays the default.
    const QByteArray settings = TestSupport::ReadAll(ConfigHome() + u"/Torvane/Zelvio.conf"_s);
    EXPECT_TRUE(settings.contains("frameWidth=")) << settings.toStdString();
    EXPECT_FALSE(settings.contains("libraryPath")) << settings.toStdString();
    const QByteArray written = TestSupport::ReadAll(scales);
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.1\"?>\r\n<Zelvio>\r\n\t<scale><objective>4</objective>"));
    // The order is by number: compared as text, 100 would come before 4. If 100 were lost, its
    // index of -1 would fail this check too.
    EXPECT_LT(written.indexOf("<objective>4<"), written.indexOf("<objective>100<"));
}

// A pipe named on the command line is refused without holding up the start: opening it
// would wait for a writer for good.
TEST_F(ProgramRun, APipeNamedOnTheCommandLineIsRefusedWithoutWaiting)
{
    for (const QString& name : {u"slide.zelv"_s, u"photo.jpg"_s, u"clip.wmv"_s}) {
        // The trap only starts looking for a reader once a start has had long enough even
        // in a sanitizer build on a loaded machine: from then on it also sees the program's
        // own brief look at the pipe (open without waiting, then close) as a reader.
        TestSupport::TrapPipe pipe(m_home.path() + u'/' + name, std::chrono::seconds(30));
        ASSERT_TRUE(pipe.Made());
        EXPECT_EQ(Run({name}), 0) << name.toStdString();
        EXPECT_FALSE(pipe.Freed()) << name.toStdString();
    }
}

// --help and --version answer without a window; a wrong command line says what is
// wrong and exits with 2.
TEST_F(ProgramRun, CommandLineAnswersWithoutAWindow)
{
    const struct {
        QStringList arguments;
        int exitCode;
        const char* printed; // on standard output for 0, standard error otherwise
    } cases[] = {
        {{u"--help"_s}, 0, "Usage: zelvio [options] [FILE]"},
        {{u"-h"_s}, 0, "--version"},
        {{u"--help"_s}, 0, "--synthetic-camera"},
        {{u"--version"_s}, 0, "Zelvio 1.3\n"},
        {{u"--bogus"_s}, 2, "Unknown option 'bogus'"},
        {{u"a.png"_s, u"b.png"_s}, 2, "one file at a time"},
    };
    // Run is not used here, since it discards the output and sets a platform that works.
    for (const auto& c : cases) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"no-such-platform"_s); // a window would fail to start
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationDirPath() + u"/zelvio"_s, c.arguments);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), c.exitCode) << c.arguments.join(u' ').toStdString();
        const QByteArray printed = c.exitCode == 0 ? program.readAllStandardOutput() : program.readAllStandardError();
        // Only a fragment has to match, so the help text can grow without breaking the cases.
        EXPECT_TRUE(printed.contains(c.printed)) << printed.toStdString();
    }
}

// Programs that are not the main window keep out of the user's folders entirely:
// nothing is made before main, and they make nothing themselves.
TEST(UserFolders, CompanionFuzzersAndTestsLeaveAnEmptyHomeEmpty)
{
    // Two folders, because the input file and the working directory must lie outside the home that
    // is expected to stay empty.
    QTemporaryDir home, work;
    QFile scales(work.path() + u"/Scales.xml"_s);
    ASSERT_TRUE(scales.open(QIODevice::WriteOnly));
    scales.write("<Zelvio><scale><objective>10</objective></scale></Zelvio>");
    scales.close();

    const QString bin = QCoreApplication::applicationDirPath();
    // This is the folder above the test data; the corpus paths below go up one more level to reach
    // fuzz.
    const QString source = QStringLiteral(ZELVIO_TEST_DATA "/..");
    const struct {
        QString program;
        QStringList arguments;
    } runs[] = {
        {bin + u"/zelvio-tool"_s, {u"scales"_s, scales.fileName()}},
        {bin + u"/zelvio-tool"_s, {u"info"_s, TestSupport::DataPath(u"legacy_scale.tvi"_s)}},
        {bin + u"/fuzz_scales"_s, {source + u"/../fuzz/corpus/scales"_s}},
        {bin + u"/fuzz_doc_read"_s, {source + u"/../fuzz/corpus/doc_read"_s}},
        {bin + u"/test_scales"_s, {u"--gtest_filter=ScalesStoreTest.*"_s}},
    };
    for (const auto& run : runs) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"HOME"_s, home.path());
        // Without these variables the standard locations fall back to folders below HOME. An
        // inherited value would send files elsewhere, and the check below would miss them.
        for (const QString& name : {u"XDG_CONFIG_HOME"_s, u"XDG_DATA_HOME"_s, u"XDG_CACHE_HOME"_s, u"XDG_STATE_HOME"_s})
            env.remove(name);
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(work.path());
        program.start(run.program, run.arguments);
        ASSERT_TRUE(program.waitForFinished(120000)) << run.program.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << run.program.toStdString() << program.readAllStandardError().toStdString();
        // Hidden entries count, since folders such as .config would otherwise go unnoticed. The
        // check follows each run, so the first failure names the program that wrote.
        EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            << run.program.toStdString() << " wrote into the home folder";
    }
}

} // namespace
