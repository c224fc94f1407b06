#include "widgets/ProgramImages.h"

#include "app/SharedResources.h"
#include "pixels/PngPicture.h"

#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>

namespace {

// The reading under way. Whoever comes first starts: the reading, or the first
// picture asked for while the reading has not had a processor yet (a busy machine
// runs a new thread late), which then reads the pictures one by one as asked.
struct ReadingAhead {
    QFuture<QHash<QString, QImage>> images;
    std::shared_ptr<std::atomic<bool>> started;
};
ReadingAhead g_readingAhead;
// The pictures read ahead and not taken yet, by their path.
QHash<QString, QImage> g_readAhead;

void TakeReadingAhead()
{
    if (g_readingAhead.started && g_readingAhead.started->exchange(true))
        g_readAhead.insert(g_readingAhead.images.result());
    g_readingAhead = {};
}

} // namespace

QString ProgramImagePath(const QString& relativePath)
{
    return g_programDir.isEmpty() ? relativePath : g_programDir + u'/' + relativePath;
}

QImage ReadProgramImage(const QString& relativePath)
{
    const QString path = ProgramImagePath(relativePath);
    TakeReadingAhead();
    if (const auto found = g_readAhead.constFind(path); found != g_readAhead.cend()) {
        QImage image = *found;
        g_readAhead.erase(found);
        return image;
    }
    return ReadPng(path);
}

void ReadProgramImagesAhead(const QStringList& relativePaths)
{
    QStringList paths;
    for (const QString& relativePath : relativePaths)
        paths.append(ProgramImagePath(relativePath));
    TakeReadingAhead();
    auto started = std::make_shared<std::atomic<bool>>(false);
    g_readingAhead = {QtConcurrent::run([paths, started] {
                          QHash<QString, QImage> images;
                          if (!started->exchange(true))
                              for (const QString& path : paths)
                                  images.insert(path, ReadPng(path));
                          return images;
                      }),
                      started};
}

void ForgetProgramImagesReadAhead()
{
    g_readingAhead = {};
    g_readAhead.clear();
}

QPixmap LoadProgramImage(const QString& relativePath, const QColor& background)
{
    const QImage image = ReadProgramImage(relativePath);
    if (image.isNull())
        return {};
    QImage flattened(image.size(), QImage::Format_RGB32);
    flattened.fill(QColor(background.red(), background.green(), background.blue()));
    {
        QPainter painter(&flattened);
        painter.drawImage(0, 0, image);
    }
    return QPixmap::fromImage(std::move(flattened));
}

namespace {

// Adds to its icon the picture that the request needs (the greyed one for the
// disabled look, the normal one for the rest), so that what is drawn is exactly
// what an icon holding both pictures would draw.
class ProgramIconEngine : public DeferredIconEngine {
public:
    ProgramIconEngine(const QString& normalFile, const QString& greyFile, const QColor& background)
        : m_files{normalFile, greyFile}
        , m_background(background)
    {
    }

    QString key() const override { return QStringLiteral("ProgramIconEngine"); }
    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }

private:
    ProgramIconEngine(const ProgramIconEngine&) = default;

    const QIcon& IconFor(QIcon::Mode mode) override
    {
        // Without its greyed picture, the disabled look is made from the normal one.
        if (mode != QIcon::Disabled || !Read(1))
            Read(0);
        return m_icon;
    }

    bool Read(int which)
    {
        if (!m_read[which]) {
            m_read[which] = true;
            const QPixmap picture
                = m_files[which].isEmpty() ? QPixmap() : LoadProgramImage(m_files[which], m_background);
            m_found[which] = !picture.isNull();
            if (m_found[which])
                m_icon.addPixmap(picture, which == 1 ? QIcon::Disabled : QIcon::Normal);
        }
        return m_found[which];
    }

    QString m_files[2];
    QColor m_background;
    bool m_read[2] = {false, false};
    bool m_found[2] = {false, false};
    QIcon m_icon;
};

} // namespace

void DeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    IconFor(mode).paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return IconFor(mode).pixmap(size, 1.0, mode, state);
}

QPixmap DeferredIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    return IconFor(mode).pixmap(size / scale, scale, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return IconFor(mode).actualSize(size, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return IconFor(mode).availableSizes(mode, state);
}

QIcon LoadProgramIcon(const QString& normalFile, const QString& greyFile, const QColor& background)
{
    // A button without its picture shows its text instead.
    if (!QFileInfo::exists(ProgramImagePath(normalFile)))
        return {};
    return QIcon(new ProgramIconEngine(normalFile, greyFile, background));
}
