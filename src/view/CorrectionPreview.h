#pragma once
#include "document/EffectParams.h"
#include "view/PageMapping.h"

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QRect>
#include <memory>
#include <optional>

class CMyImage;
class QPainter;

// The picture as a correction record would make it, for the part a view shows: the visible
// part of the base image at the scale it is shown (at most one pixel per image pixel), with
// the corrections applied off the interface thread. One part is computed at a time, for the
// latest request: requests made meanwhile replace each other, so nothing piles up.
//
// Below 100 % the part is reduced first and the blur and sharpen radii are scaled by the zoom,
// so it looks as the full-size version would at that zoom; the sketch's 3 × 3 edges are taken
// at the scale shown, so they stay one screen pixel wide where the version's would thin out.
class CorrectionPreview : public QObject {
    Q_OBJECT
public:
    // A corrected part and where it goes.
    struct Frame {
        QImage picture;
        EffectParams record;
        uint64_t base = 0;   // the base image's serial
        double zoom = 0;     // the zoom it was made for
        QRect rect;          // from the picture's top-left: screen pixels below 100 %, image pixels from 100 %
        std::shared_ptr<const void> pixels; // what picture reads, when it does not own its pixels
    };

    explicit CorrectionPreview(QObject* parent = nullptr);
    ~CorrectionPreview() override;

    // Asks for the record applied to the base image where the mapping shows it; nothing when
    // that part is made or being made.
    void Request(const EffectParams& record, const CMyImage& base, const PageMapping& map);
    // No preview: the frame is dropped and the part under way is dropped when it ends.
    void Clear();
    // The latest part made for the current base image and the zoom of map, else null.
    const Frame* FrameFor(const PageMapping& map) const;
    // Whether that part covers all of the picture in view.
    bool Covers(const PageMapping& map) const;
    // Draws that part in place on the view's painter (set to the page's transform).
    void Draw(QPainter& painter, const PageMapping& map) const;
    const Frame& Latest() const { return m_frame; }

Q_SIGNALS:
    // A part was made: the view repaints.
    void FrameReady();

private:
    struct Source;
    struct Job {
        std::shared_ptr<Source> source;
        EffectParams record; // as applied: radii scaled, steps the version would skip left out
        EffectParams asked;
        uint64_t base = 0;
        double zoom = 0;
        QRect rect;

        bool SameAs(const Job& other) const;
    };

    // The part of the picture in view, in the frame's coordinates.
    QRect VisiblePart(const PageMapping& map) const;
    static Frame Compute(const Job& job);
    void Start(Job job);
    void Finished();

    std::shared_ptr<Source> m_source; // a copy of the base image, kept while it stays the same
    std::optional<Job> m_running, m_pending;
    bool m_active = false;
    Frame m_frame;
    QFutureWatcher<Frame> m_watcher;
};
