#include "dialogs/DialogShapeEditor.h"

#include "dialogs/CCountDialog.h"
#include "dialogs/CDefaultDialog.h"
#include "dialogs/ScalesDialog.h"
#include "dialogs/ShapeProperties.h"
#include "view/CChildViewImage.h"

#include <QRadioButton>

DialogShapeEditor::DialogShapeEditor(CChildViewImage& view, QWidget* dialogParent)
    : QObject(dialogParent)
    , m_view(view)
    , m_dialogParent(dialogParent)
{
}

DialogShapeEditor::~DialogShapeEditor()
{
    // The QPointer is null if the parent widget has already destroyed the window, and deleting
    // null does nothing.
    delete m_counters.data();
}

bool DialogShapeEditor::EditShape(CShape& shape)
{
    return CollectShapeProperties(m_view.Document(), shape, m_dialogParent);
}

void DialogShapeEditor::ShowCounters(bool visible)
{
    if (!visible) {
        // Put away rather than closed: closing is the user's way of leaving the tool.
        // Later, as this may come while the window is still handling its own close.
        if (m_counters) {
            m_counters->hide();
            m_counters->deleteLater();
            m_counters = nullptr;
        }
        return;
    }
    if (m_counters) {
        m_counters->raise();
        return;
    }
    m_counters = new CCountDialog(m_view.Document(), m_dialogParent);
    m_counters->SetCurrentIndex(m_view.CounterGroup());
    for (int group = 0; group < CCountDialog::kGroupCount; ++group)
        connect(m_counters->GroupButton(group), &QRadioButton::toggled, this, [this, group](bool on) {
            if (on)
                m_view.SetCounterGroup(group);
        });
    connect(m_counters, &CCountDialog::Closed, this, [this] {
        m_view.CountersClosed(); // back to the selection tool, which puts the window away
        ShowCounters(false);
    });
    connect(m_counters, &CCountDialog::GroupNamed, this, &DialogShapeEditor::CounterGroupNamed);
    m_counters->show();
}

void DialogShapeEditor::ManageRecentScales()
{
    ScalesDialog::Manage(m_dialogParent);
}

bool DialogShapeEditor::EditDefaultFont(DefaultFont& font)
{
    ShapeDefaults values;
    values.font.name = font.name;
    values.font.size = font.size;
    values.font.bold = font.bold;
    values.font.italic = font.italic;
    values.font.underline = font.underline;
    values.color = int(font.color);
    if (!CDefaultDialog::Edit(values, m_dialogParent))
        return false;
    font = {values.font.name, values.font.size, values.font.bold != 0, values.font.italic != 0,
            values.font.underline != 0, unsigned(values.color)};
    return true;
}
