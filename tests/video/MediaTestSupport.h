#pragma once
// Small media made on the spot and a pump for the engine's timer.
#include <QString>

class MediaPlayer;
#include <functional>

// Runs the event loop (and so the engine's 10 ms pump) until the condition holds;
// false when it did not within the time given.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Encodes `frames` frames of a moving test picture at `fps` into `path` with the
// GStreamer elements named by `encoderAndMuxer` (e.g. "x264enc ! mp4mux").
bool MakeTestVideo(const QString& path, int width, int height, int fps, int frames,
                   const QString& encoderAndMuxer = QStringLiteral("x264enc speed-preset=ultrafast key-int-max=15 ! mp4mux"));

// Starts the engine with the synthetic camera plugged in and files played without a
// sound device; the camera's index, -1 when the engine or the camera is missing.
int StartOnSyntheticCamera(MediaPlayer& player);
