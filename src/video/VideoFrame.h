#pragma once
// One decoded frame as the engine hands it on: either a 32-bit picture, or the planes
// of a 4:2:0 YUV frame as the decoder gave them. A camera frame stays in YUV until it is
// shown, so the display converts only the part on screen at the scale it is shown at
// instead of all 5 Mpx of every frame; a snapshot converts the whole frame once.
#include <QImage>
#include <QRectF>
#include <QSize>
#include <memory>

class VideoFrame {
public:
    // The planes of an I420 frame and the colour rules of its stream. `keeper` holds
    // the memory they point into (a mapped GStreamer buffer) for the frame's life.
    struct Yuv420 {
        const uint8_t* y = nullptr;
        const uint8_t* u = nullptr;
        const uint8_t* v = nullptr;
        int yStride = 0, uStride = 0, vStride = 0;
        QSize size;
        double kr = 0.299, kb = 0.114;  // the matrix (BT.601 unless the stream says otherwise)
        bool fullRange = true;          // JPEG's 0-255 rather than video's 16-235
        std::shared_ptr<void> keeper;
    };

    VideoFrame() = default;
    explicit VideoFrame(QImage picture) : m_picture(std::move(picture)) {}
    explicit VideoFrame(std::shared_ptr<const Yuv420> planes) : m_planes(std::move(planes)) {}

    bool IsNull() const { return !m_planes && m_picture.isNull(); }
    QSize Size() const { return m_planes ? m_planes->size : m_picture.size(); }
    bool IsYuv() const { return bool(m_planes); }
    // Whether the frame covers what lies under it wherever it is drawn.
    bool IsOpaque() const { return m_planes || !m_picture.hasAlphaChannel(); }

    // The whole frame as a 32-bit picture (RGB32).
    QImage ToImage() const;
    // The part `source` of the frame (in frame pixels, inside the frame) sampled by
    // nearest neighbour onto a picture of `size`, as a fast-transform drawImage would.
    QImage Sample(const QRectF& source, const QSize& size) const;

private:
    QImage m_picture;
    std::shared_ptr<const Yuv420> m_planes;
};
