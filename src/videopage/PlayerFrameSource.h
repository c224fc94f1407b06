#pragma once
// The media engine as the video area's frame source.
#include "video/MediaPlayer.h"
#include "videopage/VideoFrameSource.h"

class PlayerFrameSource final : public VideoFrameSource {
public:
    explicit PlayerFrameSource(MediaPlayer& player) : m_player(player) {}
    std::optional<QSize> NativeSize() const override { return m_player.GetNativeVideoSize(); }
    // Nothing while the frame in the slot is one held back before the page showed again.
    VideoFrame Frame() const override
    {
        return m_player.Session().FrameSerial() > m_staleUpTo ? m_player.Session().LatestVideoFrame() : VideoFrame();
    }
    // The frames up to `serial` are old news: the next one is shown, not those.
    void SkipFramesUpTo(quint64 serial) { m_staleUpTo = serial; }
    PlayerState State() const override { return m_player.Session().State(); }
    void TogglePlayPause() override { m_player.File().TogglePlayPause(); }

private:
    MediaPlayer& m_player;
    quint64 m_staleUpTo = 0;
};
