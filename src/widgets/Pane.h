#pragma once
#include <QLabel>
#include <QWidget>

// Base of the side panes beside a page's main view (camera settings, image
// correction): a fixed-width column of controls that Tab and the arrows move
// through as in a dialog box.
class Pane : public QWidget {
    Q_OBJECT
public:
    explicit Pane(QWidget* parent = nullptr);

    // The pane's title line, in the large interface font and dark blue.
    static void StyleTitle(QLabel* title);
};
