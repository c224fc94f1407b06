#pragma once

#include <QList>

class QPainter;

// One toolbar icon: its file name without extension and how to draw it on a
// 32 x 32 canvas with antialiasing already on.
struct IconRecipe {
    const char* name;
    void (*draw)(QPainter& p);
};

// Video, file and edit commands.
QList<IconRecipe> fileIcons();
// Image correction, scale and the drawing and measuring tools.
QList<IconRecipe> toolIcons();
// The Video page's control bar.
QList<IconRecipe> videoIcons();

// The program icon at any size; drawn on a 256-unit canvas scaled to fit.
void drawAppIcon(QPainter& p, int size);
