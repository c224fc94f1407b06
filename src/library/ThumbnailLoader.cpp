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
    for (const auto& job : std::as_const(m_running))
        job->cancelled = true;
    m_running.clear();
    m_runningPath.clear();
    m_wanted.clear();
    m_cache.clear();
    m_failed.clear();
    m_previous.clear();
}

void ThumbnailLoader::Refresh(const QStringList& paths)
{
    const QSet<QString> changed(paths.cbegin(), paths.cend());
    const auto pathOf = [](const QString& key) { return QStringView(key).first(key.lastIndexOf(u'\n')); };
    for (auto it = m_runningPath.begin(); it != m_runningPath.end();) {
        if (changed.contains(it.value())) {
            if (const std::shared_ptr<Job> job = m_running.take(it.key()))
                job->stale = true;
            it = m_runningPath.erase(it);
        } else {
            ++it;
        }
    }
    m_wanted.removeIf([&](const Request& request) { return changed.contains(request.path); });
    const QStringList keys = m_cache.keys();
    for (const QString& key : keys) {
        const QString path = pathOf(key).toString();
        if (!changed.contains(path))
            continue;
        // Kept for an item on screen only: one off screen shows nothing meanwhile.
        const std::unique_ptr<QImage> image(m_cache.take(key));
        if (image && m_stillWanted && m_stillWanted(path))
            m_previous.insert(path, *image);
    }
    m_failed.removeIf([&](const QString& key) { return changed.contains(pathOf(key).toString()); });
    {
        // A stale job files nothing once flagged (it looks under this lock); what one filed
        // before goes here.
        const QMutexLocker lock(&m_stores->mutex);
        m_stores->stores.removeIf([&](const Store& store) { return changed.contains(store.path); });
    }
    // The desktop's entry may carry the same time and size as the new content.
    const ThumbnailCache cache = ThumbnailCache::FromEnvironment();
    for (const QString& path : paths) {
        QFile::remove(cache.EntryOf(path));
        QFile::remove(cache.FailEntryOf(path));
    }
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
    thumbnail = m_previous.value(path);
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
            it.value()->cancelled = true;
            m_previous.remove(m_runningPath.value(it.key()));
            m_runningPath.remove(it.key());
            it = m_running.erase(it);
        } else {
            ++it;
        }
    }
    const QList<Request> wanted = std::exchange(m_wanted, {});
    const ThumbnailCache cache = ThumbnailCache::FromEnvironment();
    for (const Request& request : wanted) {
        if (m_stillWanted && !m_stillWanted(request.path)) {
            m_previous.remove(request.path);
            continue;
        }
        auto job = std::make_shared<Job>();
        m_running.insert(request.key, job);
        m_runningPath.insert(request.key, request.path);
        m_pool.start([this, request, job, cache, stores = m_stores] {
            if (job->cancelled || job->stale)
                return;
            const QByteArray native = NativePath(request.path);
            const FileState before = RegularFileState(native);
            const qint64 modified = before.seconds;
            QImage image;
            Outcome outcome = Outcome::NotAFile;
            bool made = false;
            if (modified >= 0) {
                image = cache.Read(request.path, modified, before.size);
                // A picture known to be undecodable, unchanged since, is not tried again.
                if (image.isNull() && !cache.HasFailed(request.path, modified, before.size)) {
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
                if (!job->stale)
                    stores->stores.append({request.path, before, image});
            }
            QMetaObject::invokeMethod(
                this, [this, request, image, job] {
                    if (!job->cancelled && !job->stale)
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
    m_previous.remove(path);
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
                // Rewritten since it was made: the entry would carry the old picture under the new time.
                if (RegularFileState(NativePath(store.path)) != store.made)
                    return;
                if (store.image.isNull())
                    cache.WriteFailure(store.path, store.made.seconds, store.made.size);
                else
                    cache.Write(store.path, store.made.seconds, store.image, store.made.size);
            },
            kStorePriority);
}

QImage ThumbnailLoader::Make(const QString& path, int size, Outcome* outcome)
{
    return MakeThumbnail(path, size, outcome);
}
