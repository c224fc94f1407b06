#pragma once
// What a finished recording left, in the interface language, for the Video page and
// zelvio-tool's record alike.
#include "video/AsfBackend.h"

#include <QString>

// "mm:ss" of a time of day of that many seconds (3725 s reads 02:05); "--:--" when negative.
QString ClockText(double seconds);
// Why the recording was cut short; `folder` is where it was written.
QString WhyRecordingWasCut(const RecordingOutcome& outcome, const QString& folder);
// What a recording cut short kept: its length and file, or that nothing was kept.
QString WhatRecordingKept(const RecordingOutcome& outcome);
