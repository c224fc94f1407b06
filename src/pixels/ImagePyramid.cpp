#include "pixels/ImagePyramid.h"

#include "pixels/DibImage.h"
#include "pixels/PixelKernels.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr int kMostHalvingsAtOnce = 4;

bool ReducesAsItLies(QImage::Format format)
{
    // Four 8-bit channels with the fourth unused: averaged as they lie, others converted first.
    return format == QImage::Format_RGB32 || format == QImage::Format_RGBX8888;
}

PixelPlane PlaneOf(const QImage& image)
{
    // The plane only reads a source; constBits keeps a shared image from detaching.
    return {const_cast<uint8_t*>(image.constBits()), image.width(), image.height(), image.bytesPerLine(), 4};
}

} // namespace

void ImagePyramid::Reset(uint64_t key, QImage rows, bool bottomUp)
{
    m_key = key;
    m_rows = std::move(rows);
    m_bottomUp = bottomUp;
    m_upright = QImage();
    m_sizes.clear();
    m_levels.clear();
    if (m_rows.isNull())
        return;
    QSize size = m_rows.size();
    m_sizes.push_back(size);
    while (std::max(size.width(), size.height()) > kSmallestSide) {
        size = QSize((size.width() + 1) / 2, (size.height() + 1) / 2);
        m_sizes.push_back(size);
    }
    m_levels.resize(m_sizes.size());
}

void ImagePyramid::ResetFromDib(uint64_t key, const BitmapInfoHeader* header, const uint8_t* bits)
{
    const QImage rows = WrapDibRows(header, bits);
    if (rows.isNull())
        Reset(key, DibToImage(header, bits), false);
    else
        Reset(key, rows, header->height > 0);
}

void ImagePyramid::DrawShown(QPainter& painter, double zoom, QPoint topLeft)
{
    const int level = LevelFor(zoom);
    const QImage& picture = level == 0 ? m_rows : Reduced(level);
    const bool flipped = level == 0 && m_bottomUp;
    const QSize shown = ShownSize(zoom);
    painter.save();
    painter.resetTransform();
    if (picture.size() == shown && !flipped) {
        painter.drawImage(topLeft, picture);
    } else {
        QTransform placed = QTransform::fromScale(double(shown.width()) / picture.width(),
                                                  double(shown.height()) / picture.height());
        placed *= QTransform::fromTranslate(topLeft.x(), topLeft.y());
        if (flipped)
            placed = QTransform(1, 0, 0, -1, 0, picture.height()) * placed;
        painter.setTransform(placed);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(0, 0, picture);
    }
    painter.restore();
}

void ImagePyramid::DrawNatural(QPainter& painter, QPoint topLeft)
{
    if (m_rows.isNull())
        return;
    if (!m_bottomUp) {
        painter.drawImage(topLeft, m_rows);
        return;
    }
    const QPaintDevice* device = painter.device();
    bool invertible = false;
    const QTransform toPicture = painter.worldTransform().inverted(&invertible);
    if (!device || !invertible)
        return;
    // The picture's pixels the device shows, a pixel more each way for rounding.
    const QRect onDevice(0, 0, device->width(), device->height());
    QRect shown = toPicture.mapRect(QRectF(onDevice)).toAlignedRect().adjusted(-1, -1, 1, 1).translated(-topLeft)
                  & QRect(QPoint(), m_rows.size());
    if (shown.isEmpty())
        return;
    // Pixels of under a byte are taken in whole rows.
    const int bytesPerPixel = m_rows.depth() / 8;
    if (bytesPerPixel == 0)
        shown = QRect(0, shown.top(), m_rows.width(), shown.height());
    // Those rows lie bottom-up from memory row height - 1 - shown.bottom(): wrapped there,
    // then turned over.
    const int firstMemoryRow = m_rows.height() - 1 - shown.bottom();
    QImage piece(m_rows.constBits() + qsizetype(firstMemoryRow) * m_rows.bytesPerLine()
                     + qsizetype(shown.left()) * bytesPerPixel,
                 shown.width(), shown.height(), m_rows.bytesPerLine(), m_rows.format());
    piece.setColorTable(m_rows.colorTable());
    painter.drawImage(topLeft + shown.topLeft(), piece.mirrored(false, true));
}

QSize ImagePyramid::ShownSize(double zoom) const
{
    if (m_rows.isNull())
        return QSize();
    return QSize(std::max(1, qRound(m_rows.width() * zoom)), std::max(1, qRound(m_rows.height() * zoom)));
}

int ImagePyramid::LevelFor(double zoom) const
{
    const QSize shown = ShownSize(zoom);
    int level = 0;
    while (level + 1 < LevelCount() && LevelSize(level + 1).width() >= shown.width()
           && LevelSize(level + 1).height() >= shown.height())
        ++level;
    return level;
}

const QImage& ImagePyramid::Reduced(int level)
{
    static const QImage none;
    if (level < 1 || level >= LevelCount())
        return none;
    QImage& made = m_levels[size_t(level)];
    if (!made.isNull())
        return made;
    // Made in one pass of up to four halvings from the nearest level above that is made,
    // the rows at worst (flipped when bottom-up): a first reduced view reads the picture once.
    int from = level - 1;
    while (from > std::max(0, level - kMostHalvingsAtOnce) && m_levels[size_t(from)].isNull())
        --from;
    QImage source = from == 0 ? m_rows : Reduced(from);
    if (source.isNull())
        return none;
    if (!ReducesAsItLies(source.format()))
        source = source.convertToFormat(QImage::Format_RGB32);
    QImage target(LevelSize(level), source.format());
    if (source.isNull() || target.isNull())
        return none;
    ReducePixels(PlaneOf(source), {target.bits(), target.width(), target.height(), target.bytesPerLine(), 4},
                 level - from, from == 0 && m_bottomUp);
    made = std::move(target);
    return made;
}

const QImage& ImagePyramid::Upright()
{
    if (!m_bottomUp)
        return m_rows;
    if (m_upright.isNull() && !m_rows.isNull())
        m_upright = m_rows.mirrored(false, true);
    return m_upright;
}
