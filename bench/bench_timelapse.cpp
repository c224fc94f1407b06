// A time-lapse on the synthetic camera at its largest format (2592 x 1944 MJPEG): how
// late each picture is taken after its due time (aim: every one within 100 ms), with
// the JPEG encoding of the pictures before on the same thread.
// bench_timelapse [COUNT=60] [INTERVAL_SECONDS=1]
#include "video/EventPump.h"
#include "video/MediaPlayer.h"
#include "video/TimeLapse.h"
#include "video/gst/SyntheticCameraDevices.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    const double interval = argc > 2 ? std::max(0.05, atof(argv[2])) : 1.0;
    constexpr qint64 kAimMs = 100;

    SyntheticCamera::Enable();
    MediaPlayer player;
    if (!player.Create()) {
        std::fprintf(stderr, "the media engine cannot start: %s\n", qPrintable(player.LastErrorText()));
        return 1;
    }
    const int camera = player.FindSupportedCamera();
    player.Capture().EnumerateFormats(camera);
    // The largest size: the longest encoding before each next picture.
    const OfferedFormats offered = player.GetOfferedFormats();
    const int format = offered.indexes.empty() ? 0 : offered.indexes.front();
    if (camera < 0 || !player.Camera().StartPreview(camera, format)
        || !PumpEventsUntil([&] { return player.Session().State() == PlayerState::Started && player.Session().FrameSerial() > 4; }, 30000)) {
        std::fprintf(stderr, "the synthetic camera cannot be shown: %s\n", qPrintable(player.LastErrorText()));
        return 1;
    }
    QTemporaryDir dir;
    TimeLapse lapse(player);
    if (!lapse.Start(dir.path(), interval, count)) {
        std::fprintf(stderr, "the time-lapse cannot start\n");
        return 1;
    }
    PumpEventsUntil([&] { return !lapse.IsRunning(); }, INT_MAX);
    if (!lapse.FailedPath().isEmpty()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(lapse.FailedPath()));
        return 1;
    }
    std::vector<qint64> lateness = lapse.LatenessMs();
    std::sort(lateness.begin(), lateness.end());
    const qint64 worst = lateness.empty() ? 0 : lateness.back();
    const QSize size = player.GetNativeVideoSize().value_or(QSize());
    std::printf("time-lapse: %d pictures of %d x %d at %.2f s, %d due times passed over\n", lapse.Written(),
                size.width(), size.height(), interval, lapse.Skipped());
    std::printf("lateness: median %lld ms, worst %lld ms (aim %lld ms): %s\n",
                lateness.empty() ? 0LL : (long long)lateness[lateness.size() / 2], (long long)worst,
                (long long)kAimMs, worst <= kAimMs && lapse.Skipped() == 0 ? "met" : "missed");
    player.Destroy();
    return 0;
}
