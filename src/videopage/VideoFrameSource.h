#pragma once
// What the video area needs from whatever produces the picture: its size, the
// latest frame and the transport. The engine is one; tests give a still picture.
#include "video/MediaTypes.h"
#include "video/VideoFrame.h"

#include <QSize>
#include <optional>

class VideoFrameSource {
public:
    virtual ~VideoFrameSource() = default;
    virtual std::optional<QSize> NativeSize() const = 0;
    virtual VideoFrame Frame() const = 0;
    virtual PlayerState State() const = 0;
    virtual void TogglePlayPause() = 0;
};
