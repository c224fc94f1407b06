#pragma once
#include <QWidget>
#include <functional>

class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

// Print preview of the one-page document inside the main window: a row of
// buttons labelled in the interface language over the previewed page, which is
// drawn by the given function on the preview's printer.
class CPrintView : public QWidget {
    Q_OBJECT
public:
    using PagePainter = std::function<void(QPrinter& printer)>;

    CPrintView(QPrinter& printer, PagePainter paintPage, QWidget* parent = nullptr);

    QPrintPreviewWidget* Preview() const { return m_preview; }
    // The buttons in their row: print, next, previous, two pages, zoom in, zoom out, close.
    QList<QPushButton*> Buttons() const { return m_buttons; }

Q_SIGNALS:
    void PrintRequested();
    void CloseRequested();

private:
    QPrintPreviewWidget* m_preview;
    QList<QPushButton*> m_buttons;
    PagePainter m_paintPage;
};
