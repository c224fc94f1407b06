#include "view/CorrectionPreview.h"

#include "document/CDoc.h"
#include "document/CMyImage.h"
#include "document/ImageCorrections.h"
#include "pixels/DibImage.h"
#include "pixels/ImagePyramid.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <cstring>

// A copy of the base image, so that a part being made never reads a bitmap the document
// may drop meanwhile; its reduced levels are made by the parts, one at a time.
struct CorrectionPreview::Source {
    CMyImage image;
    ImagePyramid pyramid;
    QSize size;
    // A palette picture below 8 bits or with colours: the version neither blurs, sharpens
    // nor sketches it.
    bool palette = false;
};

namespace {

// The picture's top-left pixel in the view's window below 100 %, as the view rounds it.
QPoint PictureTopLeft(const PageMapping& map)
{
    return QPointF(map.pageLeft + CDoc::kMargin * map.zoom, map.pageTop + CDoc::kMargin * map.zoom).toPoint();
}

QSize ShownSize(QSize picture, double zoom)
{
    return QSize(std::max(1, qRound(picture.width() * zoom)), std::max(1, qRound(picture.height() * zoom)));
}

// Pixels a filter of standard deviation sigma reads on each side (as the Gaussian kernel is cut).
int Reach(float sigma)
{
    return std::max(1, int(std::ceil(3.0f * sigma)));
}

// 24 or 32 bits of plain colour channels: a part is cut from the rows as they are.
bool IsPlainColour(const CMyImage& image)
{
    return image.Header()->compression == kDibRgb && (image.BitsPerPixel() == 24 || image.BitsPerPixel() == 32);
}

// The rows of rect (picture coordinates, y down) as a top-down image of the same depth.
bool CropRows(CMyImage& part, const CMyImage& image, const QRect& rect)
{
    if (!part.CreateUnfilled(rect.width(), -rect.height(), image.BitsPerPixel()))
        return false;
    const int bytes = image.BitsPerPixel() / 8;
    const bool bottomUp = image.Header()->height > 0;
    for (int y = 0; y < rect.height(); ++y) {
        const int row = rect.y() + y;
        const uint8_t* from = image.Bits() + (bottomUp ? image.Height() - 1 - row : row) * image.RowBytes();
        std::memcpy(part.Bits() + y * part.RowBytes(), from + rect.x() * bytes, size_t(rect.width()) * bytes);
    }
    return true;
}

} // namespace

QRect CorrectionPreview::Shown(const Frame& frame)
{
    return QRect(frame.rect.topLeft() * frame.shrink, frame.rect.size() * frame.shrink);
}

bool CorrectionPreview::Job::Serves(const Job& other) const
{
    return asked == other.asked && base == other.base && zoom == other.zoom && visible == other.visible
           && shrink <= other.shrink;
}

CorrectionPreview::CorrectionPreview(QObject* parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<Frame>::finished, this, &CorrectionPreview::Finished);
}

CorrectionPreview::~CorrectionPreview()
{
    m_watcher.waitForFinished();
}

QRect CorrectionPreview::VisiblePart(const PageMapping& map) const
{
    const QSize picture = m_source->size;
    const QRect window(0, 0, map.clientWidth, map.clientHeight);
    if (map.zoom < 1.0) {
        const QPoint topLeft = PictureTopLeft(map);
        return (QRect(topLeft, ShownSize(picture, map.zoom)) & window).translated(-topLeft);
    }
    const QRectF page(-map.pageLeft / map.zoom - CDoc::kMargin, -map.pageTop / map.zoom - CDoc::kMargin,
                      map.clientWidth / map.zoom, map.clientHeight / map.zoom);
    return page.toAlignedRect() & QRect(QPoint(), picture);
}

void CorrectionPreview::Request(const EffectParams& record, const CMyImage& base, const PageMapping& map)
{
    m_active = true;
    if (!m_source || m_source->pyramid.Key() != base.Serial()) {
        auto source = std::make_shared<Source>();
        if (!source->image.CopyFrom(base))
            return;
        source->pyramid.ResetFromDib(base.Serial(), source->image.Header(), source->image.Bits());
        source->size = QSize(base.Width(), base.Height());
        source->palette = base.BitsPerPixel() < 8 || (base.BitsPerPixel() == 8 && !base.IsGrayPalette());
        m_source = std::move(source);
        m_frame = Frame();
    }
    const QRect visible = VisiblePart(map);
    if (visible.isEmpty())
        return;
    Job job;
    job.source = m_source;
    job.asked = record;
    job.base = base.Serial();
    job.zoom = map.zoom;
    job.visible = visible;
    // Behind a slider that moves faster than parts are made, the next part is made at half the
    // scale, a quarter of the work; the part for settings that stay is then made in full.
    const bool halvable = std::max(m_source->size.width(), m_source->size.height()) > ImagePyramid::kSmallestSide;
    job.shrink = m_running && halvable ? 2 : 1;
    // The part is made at the scale shown, so the radii shrink with it.
    const float scale = float(std::min(map.zoom, 1.0)) / float(job.shrink);
    job.record = record;
    job.record.blurRadius *= scale;
    job.record.sharpenRadius *= scale;
    if (m_source->palette) {
        job.record.blurRadius = 0;
        job.record.sharpenAmount = 0;
        job.record.sketch = 0;
    }
    // Enough of the picture around the part in view that its edges filter as inside it.
    int margin = 1;
    if (job.record.blurRadius > 0)
        margin += Reach(job.record.blurRadius / 2);
    if (job.record.sharpenAmount > 0)
        margin += Reach(job.record.sharpenRadius / 5);
    if (job.record.sketch)
        margin += 1;
    QSize bounds = map.zoom < 1.0 ? ShownSize(m_source->size, map.zoom) : m_source->size;
    QRect area = visible;
    if (job.shrink == 2) {
        bounds = map.zoom < 1.0 ? ShownSize(m_source->size, map.zoom / 2) : m_source->pyramid.LevelSize(1);
        area = QRect(QPoint(visible.left() / 2, visible.top() / 2), QPoint(visible.right() / 2, visible.bottom() / 2));
    }
    job.rect = area.adjusted(-margin, -margin, margin, margin) & QRect(QPoint(), bounds);

    if (m_running && m_running->Serves(job)) {
        m_pending.reset();
        return;
    }
    const bool made = m_frame.record == record && m_frame.base == job.base && m_frame.zoom == job.zoom
                      && m_frame.shrink == 1 && m_frame.rect.contains(visible) && !m_frame.picture.isNull();
    if (made && !m_running) {
        m_pending.reset();
        return;
    }
    if (m_running)
        m_pending = std::move(job);
    else
        Start(std::move(job));
}

void CorrectionPreview::Clear()
{
    m_active = false;
    m_pending.reset();
    m_frame = Frame();
}

void CorrectionPreview::Forget()
{
    Clear();
    m_source.reset();
}

const CorrectionPreview::Frame* CorrectionPreview::FrameFor(const PageMapping& map) const
{
    if (!m_active || !m_source || m_frame.picture.isNull() || m_frame.base != m_source->pyramid.Key()
        || m_frame.zoom != map.zoom)
        return nullptr;
    return &m_frame;
}

bool CorrectionPreview::Covers(const PageMapping& map) const
{
    const Frame* frame = FrameFor(map);
    return frame && Shown(*frame).contains(VisiblePart(map));
}

void CorrectionPreview::Draw(QPainter& painter, const PageMapping& map) const
{
    const Frame* frame = FrameFor(map);
    if (!frame)
        return;
    const QRect to = Shown(*frame);
    painter.save();
    // A part made at half the scale is drawn doubled, pixel for two: smoothing it would cost
    // the interface thread more than making it did, and the full part follows.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (map.zoom >= 1.0) {
        painter.drawImage(to.translated(CDoc::kMargin, CDoc::kMargin), frame->picture);
    } else {
        painter.resetTransform();
        painter.drawImage(to.translated(PictureTopLeft(map)), frame->picture);
    }
    painter.restore();
}

void CorrectionPreview::Start(Job job)
{
    m_running = job;
    m_watcher.setFuture(QtConcurrent::run([job = std::move(job)] { return Compute(job); }));
}

void CorrectionPreview::Finished()
{
    Frame frame = m_watcher.result();
    m_running.reset();
    if (m_active && m_source && frame.base == m_source->pyramid.Key()) {
        m_frame = std::move(frame);
        Q_EMIT FrameReady();
    }
    if (m_pending) {
        Job next = std::move(*m_pending);
        m_pending.reset();
        Start(std::move(next));
    }
}

CorrectionPreview::Frame CorrectionPreview::Compute(const Job& job)
{
    Frame frame;
    frame.record = job.asked;
    frame.base = job.base;
    frame.zoom = job.zoom;
    frame.rect = job.rect;
    frame.shrink = job.shrink;
    auto work = std::make_shared<CMyImage>();
    if (job.zoom >= 1.0 && job.shrink == 1 && IsPlainColour(job.source->image)) {
        if (!CropRows(*work, job.source->image, job.rect))
            return frame;
    } else {
        if (!work->Create(job.rect.width(), -job.rect.height(), 32))
            return frame;
        QImage canvas = WrapDibRows(work->Header(), work->Bits());
        QPainter painter(&canvas);
        ImagePyramid& pyramid = job.source->pyramid;
        if (job.zoom < 1.0)
            pyramid.DrawShown(painter, job.zoom / job.shrink, -job.rect.topLeft());
        else
            painter.drawImage(QPoint(), job.shrink > 1 ? pyramid.Reduced(1) : pyramid.Upright(), job.rect);
    }
    ApplyCorrectionSteps(*work, job.record);
    // In the form the screen takes as it is, so that painting it is a plain copy.
    const CMyImage& made = *work;
    const bool topDown = made.Header()->height < 0;
    const QImage rows = WrapDibRows(made.Header(), made.Bits());
    if (topDown && rows.format() == QImage::Format_RGB32) {
        frame.picture = rows;
        frame.pixels = std::move(work);
    } else {
        frame.picture = (topDown && !rows.isNull() ? rows : DibToImage(made.Header(), made.Bits()))
                            .convertToFormat(QImage::Format_RGB32);
    }
    return frame;
}
