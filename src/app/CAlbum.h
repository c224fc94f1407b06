#pragma once
#include "shapes/CScale.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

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

    // The recent scales, in ascending order of objective.
    void ClearRecentScales();
    // Goes before the first scale of a greater objective, so after those of its own.
    void InsertRecentScale(std::unique_ptr<CScale> scale);
    // The first scale of that objective, or null.
    CScale* FindRecentScale(int objective) const;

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
    std::vector<std::unique_ptr<CScale>> recentScales;
    QString scalesFilePath;
    int32_t modified = 0;
};

// The one settings object of the process.
extern CAlbum g_album;

// Where the recent scales are kept: <user data>/<maker>/<product>/Scales.xml,
// its folders created; empty when the data folder is unknown.
QString MakeScalesFilePath();
