#include "library/ThumbnailLoader.h"

#include "document/CDoc.h"
#include "document/CMyImage.h"
#include "document/DocumentFiles.h"
#include "library/NativePath.h"
#include "platform/DibImage.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImageReader>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// About 480 thumbnails of 256 × 192: several screens, whatever the folder holds.
constexpr int kCacheKiB = 96 * 1024;
// Below the thumbnails' own jobs (priority 0) in the pool's queue.
constexpr int kStorePriority = -1;

QString KeyOf(const QString& path, qint64 modified)
{
    return path + u'\n' + QString::number(modified);
}

// What a file is at a moment: modification time (whole seconds, and exactly) and size.
// Time -1 unless it is a regular file. A pipe, a device or a socket is never opened:
// opening one may block, or act on the device.
struct FileState {
    qint64 seconds = -1;
    qint64 nanoseconds = 0;
    qint64 size = 0;
    bool operator==(const FileState&) const = default;
};

FileState RegularFileState(const QByteArray& native)
{
    struct stat status {};
    if (::stat(native.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return {qint64(status.st_mtim.tv_sec), qint64(status.st_mtim.tv_nsec), qint64(status.st_size)};
}

// The whole file, read through its bytes so that any name serves; refused unless what
// was opened is still a regular file.
bool ReadRegularFile(const QByteArray& native, QByteArray& content)
{
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat status {};
    QFile file;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    content = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// A picture of that size as its thumbnail shows it: whole, within size × size, never enlarged.
QSize FitSize(QSize full, int size)
{
    if (full.width() <= size && full.height() <= size)
        return full;
    return full.scaled(size, size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage Scaled(const QImage& image, QSize target)
{
    if (image.isNull() || image.size() == target)
        return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// JPEG decodes straight at half, a quarter or an eighth of its size, with the same colours
// and orientation as the full decode; the rest of the way is scaled smoothly here (the
// reader's own scaling samples pixels, and aliases). Other readers asked for a reduced
// size give wrong pictures for some kinds (PNG's), or gain nothing: they decode in full.
QImage ReducedJpeg(const QByteArray& content, int size)
{
    QBuffer buffer;
    buffer.setData(content);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (reader.format() != "jpeg")
        return {};
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (!full.isValid() || !CMyImage::WithinLimits(full.width(), full.height(), 32))
        return {};
    // Upright, the picture is turned a quarter when its orientation says so.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize wanted = FitSize(turned ? full.transposed() : full, size);
    // The largest reduction that keeps twice the wanted pixels across (closer, the smooth
    // scaling that follows only interpolates and the picture drifts from the full decode's),
    // at the size the decoder gives for it (rounded up), so that the reader scales nothing
    // itself. Not for thin pictures: reduced blocks only a pixel or two across come out wrong.
    for (const int denominator : {8, 4, 2}) {
        const QSize reduced((full.width() + denominator - 1) / denominator,
                            (full.height() + denominator - 1) / denominator);
        const QSize upright = turned ? reduced.transposed() : reduced;
        if (upright.width() >= 2 * wanted.width() && upright.height() >= 2 * wanted.height()
            && qMin(reduced.width(), reduced.height()) >= 8) {
            reader.setScaledSize(reduced);
            break;
        }
    }
    return Scaled(reader.read(), wanted);
}

} // namespace

ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent)
    , m_cache(kCacheKiB)
{
    // At the end of the event loop's turn: the requests of one paint start together.
    m_start.setSingleShot(true);
    m_start.setInterval(0);
    connect(&m_start, &QTimer::timeout, this, &ThumbnailLoader::StartWanted);
    m_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
}

ThumbnailLoader::~ThumbnailLoader()
{
    Clear();
    m_pool.waitForDone();
    StartStores(); // those of the jobs that were running
    m_pool.waitForDone();
}

void ThumbnailLoader::Clear()
{
    // Cancelled jobs end as they start; thumbnails made but not yet stored still reach the
    // disk cache.
    StartStores();
    for (const auto& cancelled : std::as_const(m_running))
        *cancelled = true;
    m_running.clear();
    m_runningPath.clear();
    m_wanted.clear();
    m_cache.clear();
    m_failed.clear();
}

ThumbnailLoader::State ThumbnailLoader::Lookup(const QString& path, qint64 modified, QImage& thumbnail)
{
    const PathKind kind = ClassifyPath(path);
    if (kind != PathKind::Image && kind != PathKind::Document)
        return State::NoPicture;
    const QString key = KeyOf(path, modified);
    if (const QImage* found = m_cache.object(key)) {
        thumbnail = *found;
        return State::Ready;
    }
    if (m_failed.contains(key))
        return State::NoPicture;
    if (!m_running.contains(key)
        && std::none_of(m_wanted.cbegin(), m_wanted.cend(), [&](const Request& r) { return r.key == key; })) {
        m_wanted.append({path, key});
        if (!m_start.isActive())
            m_start.start();
    }
    return State::Waiting;
}

bool ThumbnailLoader::Holds(const QString& path, qint64 modified) const
{
    return m_cache.contains(KeyOf(path, modified));
}

void ThumbnailLoader::Reconsider()
{
    if ((!m_wanted.isEmpty() || !m_running.isEmpty()) && !m_start.isActive())
        m_start.start();
}

void ThumbnailLoader::StartWanted()
{
    // What scrolled away is not made: queued jobs are cancelled before they decode.
    for (auto it = m_running.begin(); it != m_running.end();) {
        if (m_stillWanted && !m_stillWanted(m_runningPath.value(it.key()))) {
            *it.value() = true;
            m_runningPath.remove(it.key());
            it = m_running.erase(it);
        } else {
            ++it;
        }
    }
    const QList<Request> wanted = std::exchange(m_wanted, {});
    const ThumbnailCache cache = ThumbnailCache::FromEnvironment();
    for (const Request& request : wanted) {
        if (m_stillWanted && !m_stillWanted(request.path))
            continue;
        auto cancelled = std::make_shared<std::atomic_bool>(false);
        m_running.insert(request.key, cancelled);
        m_runningPath.insert(request.key, request.path);
        m_pool.start([this, request, cancelled, cache, stores = m_stores] {
            if (*cancelled)
                return;
            const QByteArray native = NativePath(request.path);
            const FileState before = RegularFileState(native);
            const qint64 modified = before.seconds;
            QImage image;
            Outcome outcome = Outcome::NotAFile;
            bool made = false;
            if (modified >= 0) {
                image = cache.Read(request.path, modified);
                // A picture known to be undecodable, unchanged since, is not tried again.
                if (image.isNull() && !cache.HasFailed(request.path, modified)) {
                    image = Make(request.path, kSize, &outcome);
                    made = true;
                }
            }
            // Stored once the pictures still to make are made (see StartStores). A file that
            // changed while it was read (still being written, or copied in) may have given a
            // picture of half its bytes: shown, but never stored as its own.
            if (made && (outcome == Outcome::Made || outcome == Outcome::Undecodable)
                && RegularFileState(native) == before) {
                const QMutexLocker lock(&stores->mutex);
                stores->stores.append({request.path, modified, image});
            }
            QMetaObject::invokeMethod(
                this, [this, request, image, cancelled] {
                    if (!*cancelled)
                        Finish(request.path, request.key, image);
                    else if (m_wanted.isEmpty() && m_running.isEmpty())
                        StartStores();
                },
                Qt::QueuedConnection);
        });
    }
    if (m_running.isEmpty())
        StartStores(); // everything left was cancelled
}

void ThumbnailLoader::Finish(const QString& path, const QString& key, const QImage& image)
{
    m_running.remove(key);
    m_runningPath.remove(key);
    if (image.isNull())
        m_failed.insert(key);
    else
        m_cache.insert(key, new QImage(image), int(qMax<qsizetype>(1, image.sizeInBytes() / 1024)));
    Q_EMIT Ready(path);
    if (m_wanted.isEmpty() && m_running.isEmpty())
        StartStores();
}

void ThumbnailLoader::StartStores()
{
    QList<Store> stores;
    {
        const QMutexLocker lock(&m_stores->mutex);
        stores.swap(m_stores->stores);
    }
    // A cache that cannot be written costs the next visit its speed, nothing more.
    const ThumbnailCache cache = ThumbnailCache::FromEnvironment();
    for (Store& store : stores)
        m_pool.start(
            [cache, store = std::move(store)] {
                if (store.image.isNull())
                    cache.WriteFailure(store.path, store.modified);
                else
                    cache.Write(store.path, store.modified, store.image);
            },
            kStorePriority);
}

QImage ThumbnailLoader::Make(const QString& path, int size, Outcome* outcome)
{
    Outcome ignored;
    Outcome& result = outcome ? *outcome : ignored;
    result = Outcome::NotAFile;
    const QByteArray native = NativePath(path);
    if (RegularFileState(native).seconds < 0)
        return {};
    QByteArray content;
    if (!ReadRegularFile(native, content))
        return {};
    result = Outcome::Undecodable;
    if (ClassifyPath(path) == PathKind::Document) {
        // The page as it prints: image, margins and shapes. A document of its own, never g_doc.
        CDoc document;
        CMyImage page;
        if (!document.ReadBytes(content) || !document.RenderToImage(page))
            return {};
        result = Outcome::Made;
        const QSize target = FitSize(QSize(page.Width(), page.Height()), size);
        return Scaled(DibToImage(page.Header(), page.Bits()), target).convertToFormat(QImage::Format_RGB32);
    }
    QImage image = ReducedJpeg(content, size);
    if (image.isNull()) {
        // Every other kind (and a JPEG the quick read refused) as the document decodes it.
        CMyImage picture;
        if (!picture.LoadFromBytes(content))
            return {};
        image = Scaled(DibToImage(picture.Header(), picture.Bits()), FitSize(QSize(picture.Width(), picture.Height()), size));
    }
    if (image.isNull())
        return {};
    result = Outcome::Made;
    // Drawn as it is, without a conversion on the interface thread.
    return image.convertToFormat(QImage::Format_RGB32);
}
