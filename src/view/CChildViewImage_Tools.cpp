// The image view's tools and shape commands: choosing a tool, ending a gesture, and
// what Properties, Delete and the recent-scale items do to the page.
#include "view/CChildViewImage.h"

#include "app/CommandIds.h"
#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "document/CCreateCommand.h"
#include "document/CDeleteCommand.h"
#include "document/CDoc.h"
#include "document/CEditCommand.h"
#include "document/ReplaceCommand.h"
#include "prompts/Prompts.h"
#include "scales/RecentScales.h"
#include "shapes/CPolygon.h"
#include "shapes/CScale.h"
#include "view/AreaTool.h"
#include "view/ScaleQuestions.h"
#include "view/ShapeEditor.h"
#include "view/ViewTool.h"

void CChildViewImage::ToolChanged()
{
    if (m_commands)
        m_commands->RequestUpdate();
    viewport()->update();
}

namespace {

// A shape that would show or measure nothing, as its gesture ends: an area whose points
// enclose nothing (fewer than three distinct ones, or all on a line), or a distance
// whose ends meet. Such a measurement would only add a 0 to the results.
bool Degenerate(const CShape& shape)
{
    switch (shape.kind) {
    case kKindPolygon:
        if (const auto* polygon = dynamic_cast<const CPolygon*>(&shape))
            return polygon->Area() == 0;
        return false;
    case kKindRuler: return shape.dx == 0 && shape.dy == 0;
    default: return false;
    }
}

} // namespace

void CChildViewImage::SetTool(int command)
{
    if (!m_tools.contains(command))
        return;
    // A shape left half made (a polygon with its rubber band, a drag the window lost)
    // is settled before another tool takes the mouse.
    if (command != m_toolCommand && m_pendingCreation)
        EndOperation();
    if (m_editor)
        m_editor->ShowCounters(command == Cmd::kToolCounters);
    MakeCurrent(command);
    ToolChanged();
}

void CChildViewImage::MakeCurrent(int command)
{
    m_tool = m_tools.at(command).get();
    m_toolCommand = command;
}

void CChildViewImage::EndOperation()
{
    const CDoc::ChangeScope scope(m_doc);
    if (CPolygon* polygon = PolygonUnderWay(); polygon && polygon->pointCount() > 0)
        polygon->RemoveLastPoint(); // the rubber band
    SettleCreation();
    if (CShape* shape = m_gesture.activeShape) {
        if (!shape->completed) {
            shape->FinishCreation();
            shape->completed = 1;
        }
        m_doc.SelectOnly(shape);
        m_doc.Changed(DocChange::Shapes);
        m_gesture.activeShape = nullptr;
        m_gesture.activeHandle = -1;
    } else {
        m_doc.DeselectAll();
    }
    if (m_editor)
        m_editor->ShowCounters(false);
    MakeCurrent(Cmd::kToolSelect);
    m_doc.RefreshMeasurements();
    ToolChanged();
}

void CChildViewImage::CancelOperation()
{
    const CDoc::ChangeScope scope(m_doc);
    if (m_pendingCreation) {
        ForgetGesture();
    } else if (m_gesture.dragging && m_toolCommand == Cmd::kToolSelect && m_gesture.activeShape && m_gesture.activeHandle >= 0) {
        // Nothing is recorded for the drag, so the shape must not stay where it went.
        m_gesture.activeShape->MoveHandle(m_gesture.activeHandle, m_gesture.anchorPoint);
        m_doc.Changed(DocChange::Shapes);
        m_gesture.dragging = false;
    }
    EndOperation();
}

void CChildViewImage::ForgetGesture()
{
    CancelCreation();
    m_gesture.activeShape = nullptr;
    m_gesture.activeHandle = -1;
    m_gesture.dragging = false;
}

void CChildViewImage::SettleCreation()
{
    if (!m_pendingCreation)
        return;
    if (Degenerate(*m_pendingShape)) {
        CancelCreation();
        return;
    }
    if (!m_pendingShape->completed) {
        m_pendingShape->FinishCreation();
        m_pendingShape->completed = 1;
    }
    m_pendingShape = nullptr;
    m_doc.Record(std::move(m_pendingCreation));
}

void CChildViewImage::CancelCreation()
{
    if (!m_pendingCreation)
        return;
    if (m_gesture.activeShape == m_pendingShape) {
        m_gesture.activeShape = nullptr;
        m_gesture.activeHandle = -1;
    }
    m_pendingShape = nullptr;
    const std::unique_ptr<CCommand> creation = std::move(m_pendingCreation);
    creation->Undo(m_doc);
}

void CChildViewImage::CountersClosed()
{
    if (m_editor)
        m_editor->ShowCounters(false);
    MakeCurrent(Cmd::kToolSelect);
    ToolChanged();
}

void CChildViewImage::SetCounterGroup(int group)
{
    // Groups run from 0 to 4; 5 or -1 becomes 0.
    m_counterGroup = group >= 0 && group < 5 ? group : 0;
}

// Null is allowed: each use tests it, and without an editor the property and font edits count as
// cancelled.
void CChildViewImage::SetShapeEditor(ShapeEditor* editor)
{
    m_editor = editor;
}

CPolygon* CChildViewImage::PolygonUnderWay() const
{
    // Only the area tool's own polygon, never a shape another tool left active.
    return m_toolCommand == Cmd::kToolArea ? AreaTool::PolygonOf(m_gesture) : nullptr;
}

CShape* CChildViewImage::CreateShape(std::unique_ptr<CShape> shape)
{
    CShape* kept = m_doc.AdoptShape(std::move(shape));
    if (kept)
        m_doc.ExecuteAndRecord(std::make_unique<CCreateCommand>(kept));
    return kept;
}

namespace {

// The step that puts a shape the document keeps on the page: a new scale takes the
// place of the page's scale when it has one.
std::unique_ptr<CCommand> PlacingOf(const CDoc& doc, CShape* shape)
{
    if (shape->kind == kKindScale && doc.m_scale)
        return std::make_unique<ReplaceCommand>(doc.m_scale, shape);
    return std::make_unique<CCreateCommand>(shape);
}

} // namespace

CShape* CChildViewImage::PutScale(std::unique_ptr<CShape> scale)
{
    CShape* kept = m_doc.AdoptShape(std::move(scale));
    if (kept)
        m_doc.ExecuteAndRecord(PlacingOf(m_doc, kept));
    return kept;
}

CShape* CChildViewImage::BeginShape(std::unique_ptr<CShape> shape)
{
    SettleCreation(); // one the window lost the mouse of
    CShape* kept = m_doc.AdoptShape(std::move(shape));
    if (!kept)
        return nullptr;
    m_pendingCreation = PlacingOf(m_doc, kept);
    m_pendingCreation->Execute(m_doc);
    m_pendingShape = kept;
    return kept;
}

void CChildViewImage::PutRecentScale(int index)
{
    const auto& scales = g_recentScales->scales;
    if (index < 0 || size_t(index) >= scales.size() || m_doc.m_empty || !AskReplaceDocumentScale(m_doc))
        return;
    auto scale = RecentScaleForPicture(*scales[size_t(index)], m_doc.MeasuredImageSize());
    if (!scale)
        return;
    PutScale(std::move(scale));
    SetTool(Cmd::kToolSelect);
}

CShape* CChildViewImage::FirstSelected() const
{
    for (const auto& shape : m_doc.m_shapes)
        if (shape->selected)
            return shape.get();
    return nullptr;
}

void CChildViewImage::EditProperties(CShape& shape)
{
    const QString before = shape.GetState();
    const bool confirmed = m_editor && m_editor->EditShape(shape);
    if (confirmed)
        RecordShapeEdit(m_doc, shape, before);
    if (shape.kind == kKindScale)
        if (const auto* scale = dynamic_cast<const CScale*>(&shape))
            OfferToRecent(*scale);
    viewport()->update();
}

void CChildViewImage::Properties()
{
    CShape* shape = FirstSelected();
    if (!shape)
        return;
    if (shape->kind == kKindCounter)
        ShowInformationMessage(UiString(Str::NoProperties));
    else
        EditProperties(*shape);
    viewport()->update();
}

void CChildViewImage::Delete()
{
    CShape* shape = FirstSelected();
    if (!shape)
        return;
    if (shape->kind == kKindScale) {
        const auto* scale = dynamic_cast<const CScale*>(shape);
        if (!ConfirmChoice(FormatText(UiString(Str::DeleteScaleQuestion), {scale ? scale->objectiveLabel : QString()}),
                           UiString(Str::Delete), UiString(Str::DontDelete)))
            return;
    }
    if (shape == m_gesture.activeShape || shape == m_pendingShape)
        ForgetGesture();
    m_doc.ExecuteAndRecord(std::make_unique<CDeleteCommand>(shape));
    viewport()->update();
}

void CChildViewImage::EditDefaultFont()
{
    DefaultFont font = m_defaults.font;
    if (m_editor && m_editor->EditDefaultFont(font))
        m_defaults.font = font;
}

bool CChildViewImage::OnToolCommand(int id)
{
    if (id >= Cmd::kRecentScaleFirst && id <= Cmd::kRecentScaleLast) {
        PutRecentScale(id - Cmd::kRecentScaleFirst);
        return true;
    }
    switch (id) {
    case Cmd::kProperties: Properties(); return true;
    case Cmd::kDelete: Delete(); return true;
    case Cmd::kDefaultFont: EditDefaultFont(); return true;
    case Cmd::kImportScales: ImportRecentScales(*g_recentScales, m_doc.m_path); return true;
    case Cmd::kExportScales: ExportRecentScales(*g_recentScales, m_doc.m_path); return true;
    case Cmd::kManageScales:
        if (m_editor)
            m_editor->ManageRecentScales();
        return true;
    default: break;
    }
    if (!m_tools.contains(id))
        return false;
    if (m_doc.m_empty)
        return true;
    if (id == Cmd::kToolNewScale && !AskReplaceDocumentScale(m_doc))
        return true;
    if ((id == Cmd::kToolRuler || id == Cmd::kToolArea) && !m_doc.m_scale) {
        ShowWarningMessage(UiString(Str::MeasureWithoutScale));
        return true;
    }
    SetTool(id);
    return true;
}

bool CChildViewImage::OnUpdateToolCommand(CmdUI& ui) const
{
    const bool hasPage = !m_doc.m_empty;
    if (ui.id >= Cmd::kRecentScaleFirst && ui.id <= Cmd::kRecentScaleLast) {
        const auto& scales = g_recentScales->scales;
        const size_t index = size_t(ui.id - Cmd::kRecentScaleFirst);
        ui.Enable(hasPage && index < scales.size());
        ui.SetRadio(hasPage && m_doc.m_scale && index < scales.size() && scales[index]->SameAs(*m_doc.m_scale));
        return true;
    }
    if (m_tools.contains(ui.id)) {
        ui.Enable(hasPage);
        ui.SetRadio(m_toolCommand == ui.id);
        return true;
    }
    switch (ui.id) {
    case Cmd::kProperties:
    case Cmd::kDelete:
        ui.Enable(FirstSelected() != nullptr);
        return true;
    case Cmd::kDefaultFont: ui.Enable(); return true;
    case Cmd::kImportScales: ui.Enable(hasPage); return true;
    case Cmd::kExportScales:
    case Cmd::kManageScales:
        ui.Enable(!g_recentScales->scales.empty());
        return true;
    default: return false;
    }
}
