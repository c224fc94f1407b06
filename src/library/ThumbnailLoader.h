#pragma once
#include "document/Thumbnails.h"
#include "library/ThumbnailCache.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

// Makes the library's thumbnails on worker threads, or reads them there from the
// desktop's thumbnail cache, storing what it makes, and keeps the recent ones in
// memory. The view asks for the items it paints; after a short pause the
// requests still on screen are started, those that scrolled away are dropped
// or cancelled, so the interface thread only ever draws finished pictures.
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

    // Tells, when the pause ends, whether a path is still worth making.
    void SetStillWanted(std::function<bool(const QString&)> stillWanted) { m_stillWanted = std::move(stillWanted); }
    // Restarts the pause, as a scroll does: nothing new starts while the user moves.
    void Postpone();
    // Drops every remembered thumbnail and cancels the running ones.
    void Clear();

    // Requests waiting for the pause to end, plus those being made.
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
    void StartWanted();
    void Finish(const QString& path, const QString& key, const QImage& image);

    QCache<QString, QImage> m_cache; // cost in KiB
    QSet<QString> m_failed;
    QList<Request> m_wanted;
    QHash<QString, std::shared_ptr<std::atomic_bool>> m_running; // key -> cancelled
    QHash<QString, QString> m_runningPath;                      // key -> path
    std::function<bool(const QString&)> m_stillWanted;
    QTimer m_pause;
    QThreadPool m_pool;
};
