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
// latest request: requests made meanwhile replace each other, so nothing piles up. A request
// made while a part is being made (a slider moving faster than parts are made) is made at half
// the scale; once the settings stay, the part follows in full.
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
        // From the picture's top-left: screen pixels below 100 %, image pixels from 100 %, both
        // divided by shrink.
        QRect rect;
        int shrink = 1;      // 2 for a part made at half the scale
        std::shared_ptr<const void> pixels; // what picture reads, when it does not own its pixels
    };

    explicit CorrectionPreview(QObject* parent = nullptr);
    ~CorrectionPreview() override;

    // Asks for the record applied to the base image where the mapping shows it; nothing when
    // that part is made or being made.
    void Request(const EffectParams& record, const CMyImage& base, const PageMapping& map);
    // No preview: the frame is dropped and the part under way is dropped when it ends. The
    // copy of the base image and its reduced levels are kept for the next drag.
    void Clear();
    // The same, and the copy goes too (another document).
    void Forget();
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
        QRect visible;       // the part in view it is for, at full scale
        int shrink = 1;
        QRect rect;          // what it makes, at its scale

        // Whether this job's part does for other's: the same request, made as finely.
        bool Serves(const Job& other) const;
    };

    // The part of the picture in view, in the frame's coordinates.
    QRect VisiblePart(const PageMapping& map) const;
    static Frame Compute(const Job& job);
    // Where a frame goes, at full scale.
    static QRect Shown(const Frame& frame);
    void Start(Job job);
    void Finished();

    std::shared_ptr<Source> m_source; // a copy of the base image, kept while it stays the same
    std::optional<Job> m_running, m_pending;
    bool m_active = false;
    Frame m_frame;
    QFutureWatcher<Frame> m_watcher;
};
