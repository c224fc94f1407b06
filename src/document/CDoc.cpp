#include "document/CDoc.h"

#include "app/Strings.h"
#include "shapes/CCounter.h"
#include "shapes/CPolygon.h"
#include "shapes/CRuler.h"
#include "shapes/CScale.h"
#include "shapes/ShapeValues.h"

#include <QSize>
#include <algorithm>
#include <new>
#include <optional>
#include <utility>

namespace {

template <typename T>
using Owned = std::vector<std::unique_ptr<T>>;

template <typename T>
typename Owned<T>::iterator Find(Owned<T>& list, const T* item)
{
    return std::find_if(list.begin(), list.end(), [item](const auto& owned) { return owned.get() == item; });
}

// Room for one more entry, so that the push that follows cannot throw.
template <typename T>
bool MakeRoom(Owned<T>& list)
{
    if (list.size() < list.capacity())
        return true;
    try {
        // An empty list asks for room for 8 entries, then 24, then 56, so most pushes need no
        // allocation.
        list.reserve(list.capacity() * 2 + 8);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

template <typename T>
T* Adopt(Owned<T>& list, std::unique_ptr<T> item)
{
    // The item was passed by value, so returning null here also deletes it.
    if (!item || !MakeRoom(list))
        return nullptr;
    list.push_back(std::move(item));
    return list.back().get();
}

// Moves an item the document owns to the end of `to`. An item already there only moves
// to the end: an object is never held twice, or it would be deleted twice.
template <typename T>
bool MoveToEnd(Owned<T>& from, Owned<T>& to, const T* item)
{
    if (auto there = Find(to, item); there != to.end()) {
        // With a, b, c in the list and b wanted, the rotation gives a, c, b. It allocates nothing,
        // so this path cannot fail.
        std::rotate(there, there + 1, to.end());
        return true;
    }
    auto it = Find(from, item);
    // Room is made before either list is touched, so a failure leaves both as they were.
    if (it == from.end() || !MakeRoom(to))
        return false;
    to.push_back(std::move(*it));
    from.erase(it);
    return true;
}

bool InBox(const ShapeRect& box, QPoint point)
{
    // The left and top edges belong to the box, the right and bottom ones do not: left 10 with
    // width 5 covers x from 10 to 14. The sums are 64-bit so that a box near the int limit cannot
    // overflow.
    return point.x() >= box.left && int64_t(point.x()) < int64_t(box.left) + box.width &&
           point.y() >= box.top && int64_t(point.y()) < int64_t(box.top) + box.height;
}

} // namespace

CDoc::CDoc()
{
    Clear();
}

CDoc::~CDoc()
{
    // Commands go first: they point at the shapes and images.
    m_undoList.clear();
    m_redoList.clear();
}

void CDoc::Clear()
{
    const ChangeScope scope(*this);
    Changed(kAllDocChanges);
    m_recipes.clear();
    m_keptVersions.clear();
    m_images.clear();
    m_undoneImages.clear();
    m_shapes.clear();
    m_removedShapes.clear();
    RefreshMeasurements();
    ClearCommands(kUndoList);
    ClearCommands(kRedoList);
    m_kind = kFileNone;
    m_title = UiString(Str::Untitled);
    m_fileName = m_title;
    m_path.clear();
    m_picturePath.clear();
    m_width = 0;
    m_height = 0;
    m_empty = true;
    m_modified = false;
}

void CDoc::TakeOver(CDoc& other)
{
    if (&other == this)
        return;
    const ChangeScope scope(*this);
    Clear();
    // Owned objects move by pointer, so the commands' pointers to them stay valid.
    m_images.swap(other.m_images);
    m_undoneImages.swap(other.m_undoneImages);
    m_recipes.swap(other.m_recipes);
    m_keptVersions.swap(other.m_keptVersions);
    m_shapes.swap(other.m_shapes);
    m_removedShapes.swap(other.m_removedShapes);
    m_undoList.swap(other.m_undoList);
    m_redoList.swap(other.m_redoList);
    std::copy(std::begin(other.m_counterCounts), std::end(other.m_counterCounts), std::begin(m_counterCounts));
    m_counterTotal = other.m_counterTotal;
    m_scale = other.m_scale;
    m_title = other.m_title;
    m_fileName = other.m_fileName;
    m_path = other.m_path;
    m_picturePath = other.m_picturePath;
    m_width = other.m_width;
    m_height = other.m_height;
    m_empty = other.m_empty;
    m_modified = other.m_modified;
    m_kind = other.m_kind;
    Changed(kAllDocChanges);
    other.Clear();
}

CMyImage* CDoc::CurrentImage() const
{
    return m_images.empty() ? nullptr : m_images.back().get();
}

CMyImage* CDoc::BaseImage() const
{
    return m_images.empty() ? nullptr : m_images.front().get();
}

CMyImage* CDoc::AdoptImage(std::unique_ptr<CMyImage> image)
{
    return Adopt(m_undoneImages, std::move(image));
}

bool CDoc::PushImage(CMyImage* image)
{
    CMyImage* leaving = CurrentImage();
    if (!image || !MakeShowable(*image)) {
        m_imageRefused = true;
        return false;
    }
    if (!MoveToEnd(m_undoneImages, m_images, image))
        return false;
    ForgetKept(image);
    if (leaving && leaving != image)
        KeepVersion(leaving);
    ReturnFreedPixels();
    UpdateSize();
    Changed(DocChange::Image);
    return true;
}

bool CDoc::PushImage(std::unique_ptr<CMyImage> image)
{
    CMyImage* adopted = AdoptImage(std::move(image));
    if (!adopted)
        return false;
    if (PushImage(adopted))
        return true;
    // The adopted image was put last and a failed move changes neither list, so the last entry is
    // the one to delete.
    m_undoneImages.pop_back();
    return false;
}

void CDoc::PopImage(CMyImage* image)
{
    if (!MoveToEnd(m_images, m_undoneImages, image))
        return;
    if (CMyImage* shown = CurrentImage(); shown && !MakeShowable(*shown)) {
        // The image leaves the list it was just in, so that list has room for it again.
        MoveToEnd(m_undoneImages, m_images, image);
        m_imageRefused = true;
        return;
    }
    ForgetKept(CurrentImage());
    KeepVersion(image);
    ReturnFreedPixels();
    UpdateSize();
    Changed(DocChange::Image);
}

void CDoc::UpdateSize()
{
    const CMyImage* image = CurrentImage();
    if (image && !image->IsEmpty()) {
        // An 800 by 600 image gives a page of 1000 by 900. The sums are made in 64 bits so that
        // they cannot overflow before Saturate gets them.
        m_width = Saturate(int64_t(image->Width()) + kMargin * 2);
        m_height = Saturate(int64_t(image->Height()) + kMargin + kBottomMargin);
    } else {
        m_width = 0;
        m_height = 0;
    }
}

CShape* CDoc::AdoptShape(std::unique_ptr<CShape> shape)
{
    return Adopt(m_removedShapes, std::move(shape));
}

bool CDoc::AddShape(CShape* shape)
{
    if (!MoveToEnd(m_removedShapes, m_shapes, shape))
        return false;
    const ChangeScope scope(*this);
    Changed(DocChange::Shapes);
    RefreshMeasurements();
    return true;
}

bool CDoc::AddShape(std::unique_ptr<CShape> shape)
{
    CShape* adopted = AdoptShape(std::move(shape));
    if (!adopted)
        return false;
    if (AddShape(adopted))
        return true;
    m_removedShapes.pop_back();
    return false;
}

void CDoc::RemoveShape(CShape* shape)
{
    if (!MoveToEnd(m_shapes, m_removedShapes, shape))
        return;
    const ChangeScope scope(*this);
    // The shape may have been selected and keeps that mark while off the page, so the selection is
    // announced as well.
    Changed(DocChange::Shapes | DocChange::Selection);
    RefreshMeasurements();
}

void CDoc::DeselectAll()
{
    for (auto& shape : m_shapes)
        shape->selected = 0;
    Changed(DocChange::Selection);
}

void CDoc::SelectOnly(CShape* shape)
{
    // Null, or a shape that is not on the page, leaves nothing selected.
    for (auto& onPage : m_shapes)
        onPage->selected = onPage.get() == shape ? 1 : 0;
    Changed(DocChange::Selection);
}

ShapeHit CDoc::HitTest(QPoint point) const
{
    // Goes from the top shape down, so the first hit is the one drawn over the others.
    for (auto it = m_shapes.rbegin(); it != m_shapes.rend(); ++it) {
        CShape* shape = it->get();
        // A selected shape's handles come before its own body, but a shape above it still wins
        // over them. On a shape that cannot be resized, a visible handle moves the whole shape.
        if (shape->selected) {
            for (int i = 0; i < CShape::kHandleCount; ++i) {
                const Handle& handle = shape->handles[i];
                if (handle.visible && InBox(handle.box, point))
                    return {shape, shape->resizable ? i : CShape::kMoveHandle};
            }
        }
        if (shape->HitTest(point.x(), point.y()))
            return {shape, CShape::kMoveHandle};
    }
    return {};
}

std::optional<QSize> CDoc::MeasuredImageSize() const
{
    if (const CMyImage* image = CurrentImage(); image && !image->IsEmpty())
        return QSize(image->Width(), image->Height());
    return std::nullopt;
}

void CDoc::RefreshMeasurements()
{
    Changed(DocChange::Measurements);
    // The scale is settled before the second loop because rulers and polygons need it wherever
    // they lie in the drawing order.
    m_scale = nullptr;
    for (auto& shape : m_shapes) {
        // The assignment is part of the test: if the cast fails, m_scale is null again and the
        // search goes on.
        if (shape->kind == kKindScale && (m_scale = dynamic_cast<CScale*>(shape.get())))
            break;
    }
    const std::optional<QSize> imageSize = MeasuredImageSize();

    // Counting restarts from zero, so repeated calls do not add up.
    std::fill(std::begin(m_counterCounts), std::end(m_counterCounts), 0);
    m_counterTotal = 0;
    for (auto& shape : m_shapes) {
        switch (shape->kind) {
        case kKindRuler:
            if (auto* ruler = dynamic_cast<CRuler*>(shape.get()))
                ruler->UpdateMeasurement(m_scale);
            break;
        case kKindPolygon:
            if (auto* polygon = dynamic_cast<CPolygon*>(shape.get()))
                polygon->UpdateArea(m_scale, imageSize);
            break;
        case kKindCounter:
            // A group outside the five tallies (possible only from a damaged file) is not counted.
            if (auto* counter = dynamic_cast<CCounter*>(shape.get());
                counter && counter->colorIndex >= 0 && counter->colorIndex < CCounter::kGroupCount) {
                ++m_counterCounts[counter->colorIndex];
                ++m_counterTotal;
            }
            break;
        default:
            break;
        }
    }
}

void CDoc::Record(std::unique_ptr<CCommand> command)
{
    if (!command)
        return;
    const ChangeScope scope(*this);
    m_undoList.push_front(std::move(command));
    // The undone commands were made for a state that this change has replaced, so they can no
    // longer be redone.
    ClearCommands(kRedoList);
    Changed(DocChange::History);
    SetModified(true);
}

void CDoc::ExecuteAndRecord(std::unique_ptr<CCommand> command)
{
    if (!command)
        return;
    // Keeps the command's own changes and the history entry in one announcement.
    const ChangeScope scope(*this);
    command->Execute(*this);
    Record(std::move(command));
}

bool CDoc::Undo()
{
    if (m_undoList.empty())
        return false;
    const ChangeScope scope(*this);
    // Spliced across, so the command cannot be lost to a failed allocation.
    m_redoList.splice(m_redoList.begin(), m_undoList, m_undoList.begin());
    m_imageRefused = false;
    m_redoList.front()->Undo(*this);
    if (std::exchange(m_imageRefused, false)) {
        m_undoList.splice(m_undoList.begin(), m_redoList, m_redoList.begin());
        return false;
    }
    Changed(DocChange::History);
    SetModified(true);
    return true;
}

bool CDoc::Redo()
{
    if (m_redoList.empty())
        return false;
    const ChangeScope scope(*this);
    m_undoList.splice(m_undoList.begin(), m_redoList, m_redoList.begin());
    m_imageRefused = false;
    m_undoList.front()->Execute(*this);
    if (std::exchange(m_imageRefused, false)) {
        m_redoList.splice(m_redoList.begin(), m_undoList, m_undoList.begin());
        return false;
    }
    Changed(DocChange::History);
    SetModified(true);
    return true;
}

void CDoc::ClearCommands(int which)
{
    auto& list = which == kUndoList ? m_undoList : m_redoList;
    if (list.empty())
        return;
    while (!list.empty())
        list.pop_front();
    Changed(DocChange::History);
}

void CDoc::SetPath(const QString& path)
{
    if (path.endsWith(QStringLiteral(".tvi"), Qt::CaseInsensitive))
        m_kind = kFileLegacy;
    else if (path.endsWith(QStringLiteral(".zelv"), Qt::CaseInsensitive))
        m_kind = kFileDocument;
    else
        m_kind = kFileNone;
    m_path = path;
    // For /a/plan.v2.zelv the file name is plan.v2.zelv and the title plan.v2. Without a slash the
    // search gives -1, and adding 1 takes the whole path.
    m_fileName = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = m_fileName.lastIndexOf(u'.');
    m_title = dot < 0 ? m_fileName : m_fileName.left(dot);
    Changed(DocChange::Path);
}

void CDoc::SetModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    Changed(DocChange::Modified);
}

void CDoc::MarkLoaded(bool modified)
{
    const ChangeScope scope(*this);
    if (m_empty) {
        m_empty = false;
        // The empty flag has no change flag of its own; leaving the empty state is announced as a
        // path change.
        Changed(DocChange::Path);
    }
    SetModified(modified);
}

void CDoc::Changed(DocChanges what)
{
    m_pendingChanges |= what;
    // With no scope open, this one raises the depth to 1 and its destructor announces at once;
    // otherwise the flags wait for the outermost scope.
    if (m_changeDepth == 0) {
        const ChangeScope scope(*this); // announces on leaving
    }
}

CDoc::ChangeScope::~ChangeScope()
{
    if (--m_doc.m_changeDepth != 0 || !m_doc.m_pendingChanges)
        return;
    const DocChanges what = m_doc.m_pendingChanges;
    // Cleared before the signal goes out, so changes a listener makes start a new announcement and
    // are neither lost nor mixed with this one.
    m_doc.m_pendingChanges = {};
    Q_EMIT m_doc.m_events.Changed(what);
}
