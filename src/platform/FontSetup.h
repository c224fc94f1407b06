#pragma once
// The system's font configuration (fontconfig's files and caches) is read on a
// thread of its own from the start of the process, while the application object
// and its display plug-in load: it is the longest single step before the first
// text can be drawn, and it needs nothing of Qt.

// Starts reading it; only the first call does anything.
void StartFontSetup();
// Returns once it has been read, reading it here when the thread has not begun
// (on a busy machine a new thread may wait for a processor longer than the
// reading takes); at once when it was never started.
void WaitForFontSetup();
