#pragma once
#include <QColor>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPixmap>
#include <QString>

// Where a picture that ships beside the program lies ("Images/gear.png").
QString ProgramImagePath(const QString& relativePath);

// Reads such a picture (PNG). A null image when the file is missing or unreadable.
// On the interface thread only, for the pictures read ahead.
QImage ReadProgramImage(const QString& relativePath);

// Starts reading these pictures on a thread of the pool, while the window is being
// made; ReadProgramImage then takes each from there once, waiting for the reading
// if need be, until ForgetProgramImagesReadAhead drops those not taken (once the
// window has painted: later readings see the files as they are then).
void ReadProgramImagesAhead(const QStringList& relativePaths);
void ForgetProgramImagesReadAhead();

// The same picture with its transparent parts laid on background.
QPixmap LoadProgramImage(const QString& relativePath, const QColor& background);

// A button's icon from its picture and its greyed picture (none: Qt greys the
// picture), both laid on background; a null icon when the picture is missing.
// Each is read the first time it is drawn: at start most buttons show only one of
// the two, and reading a picture costs far more than building the icon.
QIcon LoadProgramIcon(const QString& normalFile, const QString& greyFile, const QColor& background);

// An icon whose pictures are read when first drawn: hands every request to an
// ordinary icon that IconFor fills with what the look asked for needs.
class DeferredIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override { return false; }

protected:
    virtual const QIcon& IconFor(QIcon::Mode mode) = 0;
};
