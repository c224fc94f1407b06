#pragma once
#include "dialogs/CCountDialog.h"
#include "view/ShapeEditor.h"

#include <QObject>
#include <QPointer>

class CChildViewImage;
class QWidget;

// The image view's editors as the program's dialogs: the properties dialog of each
// kind of shape, the default-font dialog, and the counters window that chooses the
// group new counters take.
class DialogShapeEditor : public QObject, public ShapeEditor {
    Q_OBJECT
public:
    DialogShapeEditor(CChildViewImage& view, QWidget* dialogParent);
    ~DialogShapeEditor() override;

    bool EditShape(CShape& shape) override;
    void ShowCounters(bool visible) override;
    bool EditDefaultFont(DefaultFont& font) override;
    void ManageRecentScales() override;

    CCountDialog* Counters() const { return m_counters; }

Q_SIGNALS:
    // A counter group was given another name in the counters window.
    void CounterGroupNamed();

private:
    CChildViewImage& m_view;
    QWidget* m_dialogParent;
    QPointer<CCountDialog> m_counters;
};
