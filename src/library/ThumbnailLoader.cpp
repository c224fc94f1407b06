#include "library/ThumbnailLoader.h"

#include "document/DocumentFiles.h"
#include "document/Thumbnails.h"
#include "platform/NativePath.h"

#include <QDateTime>
#include <QFile>

namespace {

// About 480 thumbnails of 256 × 192: several screens, whatever the folder holds.
constexpr int kCacheKiB = 96 * 1024;
// Below the thumbnails' own jobs (priority 0) in the pool's queue.
constexpr int kStorePriority = -1;

QString KeyOf(const QString& path, qint64 modified)
{
    return path + u'\n' + QString::number(modified);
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
    return MakeThumbnail(path, size, outcome);
}
