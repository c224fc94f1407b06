#pragma once
#include "app/CounterColors.h"
#include "app/FirstUse.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// The user's preferences: library folder, main window placement, the three
// message switches, the interface language and the counter groups' names. Read once at start-up, written
// at exit when some field changed; whoever changes a field sets `modified`.
class CAlbum {
public:
    CAlbum();
    virtual ~CAlbum();

    // Reads the settings over the defaults and clears `modified`.
    void Load();
    // Writes every setting and clears `modified`.
    void Save();
    // The stored interface language alone (0 when none is stored), for programs that
    // only speak the user's language.
    static int32_t StoredLanguage();
    // The stored names of the counter groups alone, for the same programs.
    static CounterGroupNames StoredCounterGroupNames();

    QString defaultLibraryPath;
    QString libraryPath;
    int32_t frameX = 0;
    int32_t frameY = 0;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    int32_t frameMaximized = 0;
    int32_t showCaptureConfirmation = 1;
    int32_t showSaveAsImageWarning = 1;
    int32_t showExitFullscreenInformation = 1;
    int32_t language = 0;
    // The folders the file pickers were last used in, by kind of file; empty for none.
    QString openFolder;
    QString saveFolder;
    QString scalesFolder;
    // The scale bar drawn over the picture on screen, in print and in exports, and the
    // corner it sits in (ScaleBarCorner: 0 top left to 3 bottom right).
    int32_t scaleBarShown = 0;
    int32_t scaleBarCorner = 3;
    // The results pane beside the Document page, open or closed.
    int32_t resultsPaneShown = 0;
    // What the user called the five counter groups; empty for a group not named.
    CounterGroupNames counterGroupNames;
    // The files last opened or saved, the latest first.
    static constexpr int kMaxRecentFiles = 10;
    QStringList recentFiles;
    // Puts path first among the recent files (moved there when it already is one), the
    // oldest beyond the limit dropped; RemoveRecentFile takes it off.
    void AddRecentFile(const QString& path);
    void RemoveRecentFile(const QString& path);
    int32_t modified = 0;
};

// The one settings object of the process, made on first use.
extern FirstUse<CAlbum> g_album;

// Makes the library folder, with any missing parents, when it is not there yet. Empty
// when the folder is there; otherwise why it cannot be made, in the interface language.
QString MakeLibraryFolder(const QString& path);
