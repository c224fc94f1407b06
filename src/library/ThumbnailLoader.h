#pragma once
#include "document/Thumbnails.h"
#include "library/ThumbnailCache.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

// Makes the library's thumbnails on worker threads, or reads them there from the
// desktop's thumbnail cache, and keeps the recent ones in memory. The view asks for
// the items it paints; the requests of a paint start together once it is done, those
// that scrolled away meanwhile are dropped or cancelled, so the interface thread only
// ever draws finished pictures. What it makes is stored in the desktop's cache once
// nothing is left to make: the pictures on screen come first.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    static constexpr int kSize = ThumbnailCache::kSize;

    enum class State { Waiting, Ready, NoPicture };

    explicit ThumbnailLoader(QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    // The thumbnail of a file as it was at `modified` (milliseconds since the
    // epoch): a changed file gets a new one. While it is Waiting, it is asked for.
    State Lookup(const QString& path, qint64 modified, QImage& thumbnail);
    // Whether that thumbnail is in memory, without asking for it.
    bool Holds(const QString& path, qint64 modified) const;

    // Tells, as requests start, whether a path is still worth making.
    void SetStillWanted(std::function<bool(const QString&)> stillWanted) { m_stillWanted = std::move(stillWanted); }
    // Drops what is no longer wanted, as a scroll does, before the next requests start.
    void Reconsider();
    // The files' content changed, perhaps without their time: what was made of them is
    // remade, here and in the desktop's cache. Until then Lookup still gives the old
    // picture (while Waiting), so the item does not blink.
    void Refresh(const QStringList& paths);
    // Drops every remembered thumbnail and cancels the running ones.
    void Clear();

    // Requests waiting to start, plus those being made.
    int Busy() const { return int(m_wanted.size() + m_running.size()); }
    // Memory held by the remembered thumbnails, in bytes, and its bound.
    qint64 HeldBytes() const { return qint64(m_cache.totalCost()) * 1024; }
    qint64 MaxHeldBytes() const { return qint64(m_cache.maxCost()) * 1024; }

    using Outcome = ThumbnailOutcome;
    // MakeThumbnail at the Library's size.
    static QImage Make(const QString& path, int size = kSize, Outcome* outcome = nullptr);

Q_SIGNALS:
    // A thumbnail of the file was made (or found impossible).
    void Ready(const QString& path);

private:
    struct Request {
        QString path;
        QString key;
    };
    struct Job {
        // Scrolled away: not worth finishing, but what was made is still stored.
        std::atomic_bool cancelled = false;
        // Made of content since replaced: neither shown nor stored.
        std::atomic_bool stale = false;
    };
    // A thumbnail made, for the desktop's cache (null: the file cannot be decoded).
    struct Store {
        QString path;
        FileState made; // of the file the picture was made from
        QImage image;
    };
    // Made on workers, taken by the interface thread.
    struct PendingStores {
        QMutex mutex;
        QList<Store> stores;
    };
    void StartWanted();
    void Finish(const QString& path, const QString& key, const QImage& image);
    // Hands the stores made so far to the pool, below any thumbnail still to make.
    void StartStores();

    QCache<QString, QImage> m_cache; // cost in KiB
    QSet<QString> m_failed;
    // The pictures of files being remade, shown meanwhile: path -> picture.
    QHash<QString, QImage> m_previous;
    QList<Request> m_wanted;
    QHash<QString, std::shared_ptr<Job>> m_running; // key -> its job
    QHash<QString, QString> m_runningPath;                      // key -> path
    std::function<bool(const QString&)> m_stillWanted;
    QTimer m_start;
    std::shared_ptr<PendingStores> m_stores = std::make_shared<PendingStores>();
    QThreadPool m_pool;
};
