#pragma once
#include <QMainWindow>

// The program's main window, titled with the product name.
class PlainMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PlainMainWindow(QWidget* parent = nullptr);
};
