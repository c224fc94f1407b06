/*
 * Forwards each call straight to the player and keeps no copy, so every answer reflects the player
 * at the moment of asking.
 */
#pragma once
// The media engine as the video area's frame source.
#include "video/MediaPlayer.h"
#include "video/ui/VideoFrameSource.h"

class PlayerFrameSource final : public VideoFrameSource {
public:
    explicit PlayerFrameSource(MediaPlayer& player) : m_player(player) {}
    std::optional<QSize> NativeSize() const override { return m_player.GetNativeVideoSize(); }
    VideoFrame Frame() const override { return m_player.LatestVideoFrame(); }
    PlayerState State() const override { return m_player.State(); }
    void TogglePlayPause() override { m_player.TogglePlayPause(); }

private:
    // Held by reference, not owned: the player must outlive this object.
    MediaPlayer& m_player;
};
