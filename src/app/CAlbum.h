#pragma once
#include <QString>
#include <cstdint>

// The user's preferences: library folder, main window placement, the three
// message switches and the interface language. Read once at start-up, written
// at exit when some field changed; whoever changes a field sets `modified`.
class CAlbum {
public:
    CAlbum();
    virtual ~CAlbum();

    // Reads the settings over the defaults, clears `modified`, then reads the
    // recent scales; returns the result of that last read.
    bool Load();
    // Writes every setting and clears `modified`.
    void Save();
    // Writes the recent scales to scalesFilePath. The program keeps no recent
    // scales yet, so there is nothing to write.
    bool SaveRecentScales();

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
    QString scalesFilePath;
    int32_t modified = 0;

private:
    // Reads the recent scales from scalesFilePath. The program keeps no recent
    // scales yet, so there is nothing to read.
    bool LoadRecentScales();
};

// The one settings object of the process.
extern CAlbum g_album;

// Where the recent scales are kept: <user data>/<maker>/<product>/Scales.xml,
// its folders created; empty when the data folder is unknown.
QString MakeScalesFilePath();
