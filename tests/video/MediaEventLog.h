#pragma once
// What a player told its listeners, in order, with the state at each state change.
#include "video/MediaPlayer.h"

#include <QObject>
#include <algorithm>
#include <vector>

class MediaEventLog {
public:
    explicit MediaEventLog(MediaPlayer& player)
    {
        for (const MediaPlayerSignal& told : kMediaPlayerSignals)
            QObject::connect(&player, told.signal, &m_context, [this, &player, event = told.event] {
                events.push_back(event);
                if (event == MediaEvent::StateChanged)
                    states.push_back(player.Session().State());
            });
    }
    int Count(MediaEvent event) const { return int(std::count(events.begin(), events.end(), event)); }
    void Clear()
    {
        events.clear();
        states.clear();
    }

    std::vector<MediaEvent> events;
    std::vector<PlayerState> states;

private:
    QObject m_context;  // the connections end with the log
};
