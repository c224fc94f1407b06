#pragma once
#include <QObject>
#include <QString>

class QSocketNotifier;

// The changes of one folder as the kernel reports them through inotify: names added,
// removed or renamed, and files being written and then closed. One watch serves the
// whole folder whatever it holds; a watch per file would spend the user's inotify
// watches (a few thousand on many systems) on a single folder and have to follow the
// listing. Qt's folder watch reports no file written in place, and falls back to
// polling when inotify is refused; this one never polls: it sleeps until the kernel
// has something to say.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // Watches that folder from now on (none for an empty name); false, with the
    // system's reason in Error(), when it cannot be watched.
    bool SetFolder(const QString& folder);
    const QString& Error() const { return m_error; }

Q_SIGNALS:
    // Names came, went or were renamed, or a file's details changed: the folder is to
    // be listed again.
    void ListChanged();
    // The kernel dropped events (its queue was full): nothing said since can be relied
    // on, a write's end included; the folder is to be listed again.
    void Overflowed();
    // A file of the folder got its first bytes of a write; Written follows when it is closed.
    void Writing(const QString& name);
    // A file was written and closed, or another one renamed over it: its content is new.
    void Written(const QString& name);

private:
    void Read();
    void Close();

    int m_fd = -1;
    int m_watch = -1;
    QSocketNotifier* m_notifier = nullptr;
    QString m_error;
};
