#pragma once
#include <functional>

// Runs the event loop (and with it the media engine's bus watches) until the condition
// holds; false when it did not within the time given. For programs without a window
// of their own, such as the companion's camera commands.
bool PumpEventsUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
