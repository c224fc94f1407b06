#pragma once
#include "prompts/Prompts.h"

#include <QPointer>
#include <QWidget>

class QFileDialog;

// Messages as message boxes and pickers as file dialogs, owned by a window.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* owner = nullptr) : m_owner(owner) {}
    void SetOwner(QWidget* owner) { m_owner = owner; }

    TaskDialogAnswer ShowTaskDialog(const TaskDialog& dialog) override;
    FileDialogAnswer ShowFileDialog(const FileDialog& dialog) override;
    bool ShowPrintDialog(QPrinter& printer) override;
    bool ShowPageSetupDialog(QPrinter& printer) override;

    // "Images" and "*.bmp;*.png" pairs to Qt's "Images (*.bmp *.png)" filters.
    static QStringList QtFilters(const QStringList& filterParts);
    // The detail columns of Qt's own file dialog as wide as their contents; the name
    // takes the rest. Nothing for a dialog of the desktop's.
    static void FitDetailColumns(QFileDialog& picker);

private:
    QPointer<QWidget> m_owner;
};
