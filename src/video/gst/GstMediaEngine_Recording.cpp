// Recording: a branch added to the camera's tee that scales the frames, encodes them
// as H.264 and hands the access units to the ASF writer from its streaming thread.
// The branch never holds the camera up: a short queue that drops its oldest frame
// when the encoder falls behind, so a stop waits for a few frames only.
#include "video/gst/GstMediaEngine_Session.h"

#include "video/AsfWriter.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace {
// Raw frames waiting for the encoder: enough to ride out a slow frame, few enough that
// a stop drains them at once and that a 5 Mpx camera's frames take little memory.
constexpr int kRawQueueFrames = 4;
}

GstPadProbeReturn CameraFrameNumbers::OnFrame(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    CameraFrameNumbers& numbers = **static_cast<std::shared_ptr<CameraFrameNumbers>*>(data);
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buffer || !GST_BUFFER_OFFSET_IS_VALID(buffer))
        return GST_PAD_PROBE_OK;
    const guint64 number = GST_BUFFER_OFFSET(buffer);
    // A number that goes back is a stream started again, not a loss.
    if (numbers.last != GST_BUFFER_OFFSET_NONE && number > numbers.last + 1)
        numbers.skipped += qint64(number - numbers.last - 1);
    numbers.last = number;
    numbers.numbered = true;
    return GST_PAD_PROBE_OK;
}

void GstMediaEngine::Recording::StopCountingNumbers()
{
    if (numbersProbe)
        gst_pad_remove_probe(numbersPad.get(), numbersProbe);
    numbersProbe = 0;
}

GstPadProbeReturn GstMediaEngine::Recording::OnFrameIn(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto* recording = static_cast<Recording*>(data);
    ++recording->queuedIn;
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buffer || !GST_BUFFER_PTS_IS_VALID(buffer))
        return GST_PAD_PROBE_OK;
    const GstClockTime stamp = GST_BUFFER_PTS(buffer);
    if (!GST_CLOCK_TIME_IS_VALID(recording->lastStamp)) {
        recording->firstStamp = stamp;
    } else if (!recording->numbers->numbered && recording->frameInterval > 0 && stamp > recording->lastStamp) {
        // A camera that does not number its frames stamps them when it takes them: a
        // longer gap holds frames it missed. A camera that slows down by itself (a longer
        // exposure in low light) makes the same gaps, so numbers, where there are, win.
        const qint64 frames = std::llround(double(stamp - recording->lastStamp) / double(recording->frameInterval));
        if (frames > 1)
            recording->missed += frames - 1;
    }
    recording->lastStamp = stamp;
    return GST_PAD_PROBE_OK;
}

GstFlowReturn GstMediaEngine::Recording::OnSample(GstAppSink* sink, gpointer data)
{
    auto* recording = static_cast<Recording*>(data);
    GstMiniRef<GstSample> sample(gst_app_sink_pull_sample(sink));
    GstBuffer* buffer = sample ? gst_sample_get_buffer(sample.get()) : nullptr;
    if (!buffer)
        return GST_FLOW_OK;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return GST_FLOW_OK;
    const qint64 pts = GST_BUFFER_PTS_IS_VALID(buffer) ? qint64(GST_BUFFER_PTS(buffer)) : -1;
    const qint64 dts = GST_BUFFER_DTS_IS_VALID(buffer) ? qint64(GST_BUFFER_DTS(buffer)) : pts;
    const bool key = !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
    const bool written = recording->writer->Write(map.data, qsizetype(map.size), pts, dts, key);
    gst_buffer_unmap(buffer, &map);
    // The interface thread hears of the writer's news through the bus.
    bool news = !written && recording->writer->Outcome().end == RecordingEnd::CutShort
                && !recording->cutShortPosted.exchange(true);
    news = (recording->writer->LowOnSpace() && !recording->lowSpacePosted.exchange(true)) || news;
    if (news)
        gst_element_post_message(GST_ELEMENT(sink),
                                 gst_message_new_application(GST_OBJECT(sink), gst_structure_new_empty("recording")));
    return GST_FLOW_OK;
}

bool GstMediaEngine::AddRecordingBranch(const QString& path)
{
    if (!m_pipeline || !m_tee || m_recording || m_currentFormat < 0)
        return false;
    const VideoFormat& format = m_formats[m_currentFormat];
    const QSize size = RecordingFrameSize(format.width, format.height);
    const int fpsNum = format.fpsNumerator > 0 ? format.fpsNumerator : 15;
    const int fpsDen = format.fpsDenominator > 0 ? format.fpsDenominator : 1;
    const int keyInterval = std::max(1, int(std::lround(2.0 * fpsNum / fpsDen)));
    auto recording = std::make_unique<Recording>();
    recording->frameInterval = gst_util_uint64_scale_int(GST_SECOND, fpsDen, fpsNum);
    recording->writer = m_host.CreateRecordingWriter();
    if (size.isEmpty() || !recording->writer->Open(path, size.width(), size.height(), fpsNum, fpsDen)) {
        m_lastRecording = RecordingOutcome();
        m_lastRecording.error = recording->writer->Error();
        return false;
    }
    // ultrafast is the preset that keeps 15 frames a second of 5 Mpx on two cores.
    const QByteArray description =
        QStringLiteral("queue name=raw leaky=downstream max-size-buffers=%4 max-size-bytes=0 max-size-time=0"
                       " ! videoscale ! videoconvert"
                       " ! video/x-raw,format=I420,width=%1,height=%2"
                       " ! x264enc bitrate=20000 speed-preset=ultrafast tune=zerolatency key-int-max=%3"
                       " ! h264parse config-interval=-1 ! video/x-h264,stream-format=byte-stream,alignment=au"
                       " ! appsink name=encoded sync=false async=false")
            .arg(size.width())
            .arg(size.height())
            .arg(keyInterval)
            .arg(kRawQueueFrames)
            .toUtf8();
    GError* error = nullptr;
    GstElement* branch = gst_parse_bin_from_description(description.constData(), TRUE, &error);
    if (error) {
        g_clear_error(&error);
        if (branch)
            gst_object_unref(gst_object_ref_sink(branch));
        return false;
    }
    recording->branch = AdoptFloating(branch);
    GstRef<GstElement> sink(gst_bin_get_by_name(GST_BIN(branch), "encoded"));
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = Recording::OnSample;
    callbacks.eos = Recording::OnEos;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks, recording.get(), nullptr);
    recording->queue.reset(gst_bin_get_by_name(GST_BIN(branch), "raw"));
    GstRef<GstPad> queueIn(gst_element_get_static_pad(recording->queue.get(), "sink"));
    gst_pad_add_probe(queueIn.get(), GST_PAD_PROBE_TYPE_BUFFER, Recording::OnFrameIn, recording.get(), nullptr);
    GstRef<GstPad> queueOut(gst_element_get_static_pad(recording->queue.get(), "src"));
    gst_pad_add_probe(queueOut.get(), GST_PAD_PROBE_TYPE_BUFFER, Recording::OnFrameOut, recording.get(), nullptr);

    // The numbers are read before the decoder, which drops them, and before the branch
    // is linked, so its every frame has been seen.
    GstRef<GstElement> formatFilter(gst_bin_get_by_name(GST_BIN(m_pipeline.get()), "format"));
    if (formatFilter) {
        recording->numbersPad.reset(gst_element_get_static_pad(formatFilter.get(), "src"));
        recording->numbersProbe = gst_pad_add_probe(
            recording->numbersPad.get(), GST_PAD_PROBE_TYPE_BUFFER, CameraFrameNumbers::OnFrame,
            new std::shared_ptr<CameraFrameNumbers>(recording->numbers),
            [](gpointer data) { delete static_cast<std::shared_ptr<CameraFrameNumbers>*>(data); });
    }

    gst_bin_add(GST_BIN(m_pipeline.get()), GST_ELEMENT(gst_object_ref(branch)));
    // The branch plays before it is linked, so no frame finds it still starting, and its
    // sink starts without waiting for a first frame: a sink that prerolls takes the
    // running pipeline's state away, and a live camera gives no frame while it waits.
    const bool running = gst_element_sync_state_with_parent(branch);
    if (running)
        recording->teePad.reset(gst_element_request_pad_simple(m_tee.get(), "src_%u"));
    GstRef<GstPad> branchPad(gst_element_get_static_pad(branch, "sink"));
    if (!recording->teePad || gst_pad_link(recording->teePad.get(), branchPad.get()) != GST_PAD_LINK_OK) {
        if (recording->teePad)
            gst_element_release_request_pad(m_tee.get(), recording->teePad.get());
        recording->StopCountingNumbers();
        gst_element_set_state(branch, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(m_pipeline.get()), branch);
        recording->writer->Finish();
        return false;
    }
    m_recording = std::move(recording);
    m_recordingPath = path;
    return true;
}

void GstMediaEngine::Recording::OnEnd()
{
    const std::lock_guard lock(endMutex);
    ended = true;
    // An end of stream that came from the source while recording waits for the stop.
    if (!ending)
        return;
    FinishWriter();
    endReached.notify_all();
    wake();
}

void GstMediaEngine::Recording::FinishWriter()
{
    if (finished)
        return;
    finished = true;
    writer->Finish();
}

bool GstMediaEngine::EndRecording(RecordingCut cause)
{
    if (!m_recording)
        return false;
    std::unique_ptr<Recording> recording = std::move(m_recording);
    recording->cause = cause;
    recording->serial = ++m_recordingSerial;
    QObject* context = m_context.get();
    recording->wake = [this, context] {
        QMetaObject::invokeMethod(context, [this] { WhenFree([this] { FinishEndedRecordings(); }); }, Qt::QueuedConnection);
    };
    bool endedBefore = false;
    {
        const std::lock_guard lock(recording->endMutex);
        recording->ending = true;
        endedBefore = recording->ended;
    }
    // Cut the branch off the tee between two of the camera's buffers (the tee hands one
    // to each branch's queue, which never blocks, so this waits a moment at most), then
    // let the encoder drain: the end of stream goes into the branch only, the picture
    // goes on, and the branch tells when its file is done.
    GstRef<GstPad> branchPad(gst_element_get_static_pad(recording->branch.get(), "sink"));
    GstRef<GstPad> teeSink(gst_element_get_static_pad(m_tee.get(), "sink"));
    GST_PAD_STREAM_LOCK(teeSink.get());
    gst_pad_unlink(recording->teePad.get(), branchPad.get());
    GST_PAD_STREAM_UNLOCK(teeSink.get());
    recording->StopCountingNumbers();
    gst_pad_send_event(branchPad.get(), gst_event_new_eos());
    if (endedBefore)
        recording->wake();
    // An encoder that never drains is given up, with what the file got.
    const quint64 serial = recording->serial;
    QTimer::singleShot(m_recordingDrainLimitMs, context, [this, serial] { WhenFree([this, serial] { FinishEndedRecordings(serial); }); });
    m_recordingPath.clear();
    m_endingRecordings.push_back(std::move(recording));
    return true;
}

void GstMediaEngine::DetachEndingRecordings()
{
    // The pipeline is about to stop: the branches still draining go on by themselves.
    for (const std::unique_ptr<Recording>& recording : m_endingRecordings) {
        if (recording->detached)
            continue;
        recording->detached = true;
        gst_bin_remove(GST_BIN(m_pipeline.get()), recording->branch.get());
        gst_element_release_request_pad(m_tee.get(), recording->teePad.get());
    }
}

void GstMediaEngine::FinishEndedRecordings(quint64 overdue)
{
    // Each may tell a listener who opens a dialog: take one at a time, from the list as it is then.
    for (;;) {
        auto done = std::find_if(m_endingRecordings.begin(), m_endingRecordings.end(),
                                 [overdue](const std::unique_ptr<Recording>& r) { return r->ended || r->serial == overdue; });
        if (done == m_endingRecordings.end())
            return;
        std::unique_ptr<Recording> recording = std::move(*done);
        m_endingRecordings.erase(done);
        FinishRecording(*recording);
        Send(MediaEvent::RecordingFinished);
    }
}

void GstMediaEngine::FinishRecording(Recording& recording)
{
    GstElement* branch = recording.branch.get();
    gst_element_set_state(branch, GST_STATE_NULL);
    if (!recording.detached) {
        gst_bin_remove(GST_BIN(m_pipeline.get()), branch);
        gst_element_release_request_pad(m_tee.get(), recording.teePad.get());
    }
    {
        // The branch has stopped: nothing else touches the writer.
        const std::lock_guard lock(recording.endMutex);
        recording.FinishWriter();
    }
    m_lastRecordingDropped = recording.Dropped();
    m_lastRecording = recording.writer->Outcome();
    if (m_lastRecording.end == RecordingEnd::Saved && recording.cause != RecordingCut::None) {
        m_lastRecording.end = RecordingEnd::CutShort;
        m_lastRecording.cut = recording.cause;
    }
}

void GstMediaEngine::FinishRecordingsNow()
{
    const QDeadlineTimer deadline(m_recordingDrainLimitMs);
    for (const std::unique_ptr<Recording>& recording : m_endingRecordings) {
        std::unique_lock lock(recording->endMutex);
        recording->endReached.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()),
                                       [&] { return recording->ended.load(); });
    }
    for (const std::unique_ptr<Recording>& recording : m_endingRecordings)
        FinishRecording(*recording);
    m_endingRecordings.clear();
}

qint64 GstMediaEngine::Recording::Dropped() const
{
    // Read while frames flow, the three counts are a moment apart: never below zero.
    // Once the branch has ended, nothing waits in the queue and the count is exact.
    guint waiting = 0;
    if (!ended)
        g_object_get(queue.get(), "current-level-buffers", &waiting, nullptr);
    return missed + numbers->skipped + std::max<qint64>(0, queuedIn - queuedOut - qint64(waiting));
}

qint64 GstMediaEngine::DroppedFrames() const
{
    return m_recording ? m_recording->Dropped() : m_lastRecordingDropped;
}

double GstMediaEngine::RecordedSeconds() const
{
    const GstClockTime first = m_recording ? m_recording->firstStamp.load() : GST_CLOCK_TIME_NONE;
    const GstClockTime now = GST_CLOCK_TIME_IS_VALID(first) ? RunningTimeNow(m_pipeline.get()) : GST_CLOCK_TIME_NONE;
    return GST_CLOCK_TIME_IS_VALID(now) && now > first ? (now - first) / 1e9 : 0;
}

void GstMediaEngine::WatchRecording()
{
    if (!m_recording || m_mode != PlayerMode::Recording)
        return;
    // Each notification may run a nested event loop (a message box): nothing of the
    // recording is held across one.
    // The writer stopped by itself: its file is as far as it goes, the picture goes on.
    if (m_recording->writer->IsOpen() && m_recording->writer->Outcome().end == RecordingEnd::CutShort) {
        StopRecording();  // the file is told once it is finished
        Send(MediaEvent::RecordingStopped);
        return;
    }
    if (m_recording->writer->LowOnSpace() && !m_recording->lowSpaceTold) {
        m_recording->lowSpaceTold = true;
        Send(MediaEvent::LowDiskSpace);
    }
}
