#pragma once
#include "app/FirstUse.h"
#include "shapes/CScale.h"

#include <QString>
#include <memory>
#include <vector>

// The recent scales the user calibrated with, in ascending order of objective, and
// the file they persist in between runs.
class RecentScales {
public:
    // Makes the file's path (its folders created), as the process's list does on first use.
    RecentScales();
    // A list of its own, kept in no file (imports, tools).
    explicit RecentScales(QString filePath);
    virtual ~RecentScales();

    void Clear();
    // Goes before the first scale of a greater objective, so after those of its own.
    void Insert(std::unique_ptr<CScale> scale);
    // The first scale of that objective, or null.
    CScale* Find(int objective) const;

    std::vector<std::unique_ptr<CScale>> scales;
    // <user data>/<maker>/<product>/Scales.xml; empty when the data folder is unknown.
    QString filePath;
};

// The recent scales of the process, made on first use.
extern FirstUse<RecentScales> g_recentScales;

// Where the recent scales are kept, its folders created; empty when the user's data
// folder is unknown.
QString MakeScalesFilePath();
