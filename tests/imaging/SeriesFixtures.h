#pragma once
// Made-up picture series: a textured field, focus slices blurred away from the band
// each one is focused on, and overlapping fields cut from a larger picture.
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

// Three box blurs of that radius, close to a Gaussian; radius 0 leaves the picture.
inline QImage Blurred(const QImage& source, int radius)
{
    QImage image = source.convertToFormat(QImage::Format_RGB888);
    if (radius <= 0)
        return image;
    const int w = image.width(), h = image.height();
    std::vector<int> line;
    for (int pass = 0; pass < 6; ++pass) {
        const bool rows = pass % 2 == 0;
        const int lines = rows ? h : w, length = rows ? w : h;
        for (int l = 0; l < lines; ++l)
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int i) -> uchar& {
                    const int x = rows ? i : l, y = rows ? l : i;
                    return image.scanLine(y)[3 * x + c];
                };
                line.assign(length, 0);
                for (int i = 0; i < length; ++i)
                    line[i] = at(i);
                int sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += line[std::clamp(i, 0, length - 1)];
                for (int i = 0; i < length; ++i) {
                    at(i) = uchar(sum / (2 * radius + 1));
                    sum += line[std::min(i + radius + 1, length - 1)] - line[std::max(i - radius, 0)];
                }
            }
    }
    return image;
}

// Coloured blobs of several sizes over noise: features everywhere, as a stained slide has.
inline QImage Texture(int width, int height, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                image.scanLine(y)[3 * x + c] = uchar(random.bounded(256));
    image = Blurred(image, 1);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < width * height / 600; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(random.bounded(256), random.bounded(256), random.bounded(256)));
        const double r = 2 + random.bounded(10.0);
        painter.drawEllipse(QPointF(random.bounded(double(width)), random.bounded(double(height))), r, r);
    }
    return image;
}

// The picture moved by (dx, dy) and scaled about its centre, as refocusing moves it.
inline QImage Moved(const QImage& picture, double dx, double dy, double scale)
{
    QImage moved(picture.size(), QImage::Format_RGB888);
    moved.fill(Qt::black);
    QPainter painter(&moved);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre(picture.width() / 2.0, picture.height() / 2.0);
    painter.setTransform(QTransform().translate(centre.x() + dx, centre.y() + dy).scale(scale, scale).translate(-centre.x(), -centre.y()));
    painter.drawImage(0, 0, picture);
    return moved;
}

// Slice i of `count` is sharp in vertical band i and blurred elsewhere by the distance
// in bands; every slice but the middle one is moved a little.
inline std::vector<QImage> FocusSeries(const QImage& sharp, int count)
{
    std::vector<QImage> blurs;
    for (int d = 0; d < count; ++d)
        blurs.push_back(Blurred(sharp, 2 * d));
    std::vector<QImage> slices;
    const int band = sharp.width() / count;
    for (int i = 0; i < count; ++i) {
        QImage slice(sharp.size(), QImage::Format_RGB888);
        QPainter painter(&slice);
        for (int b = 0; b < count; ++b) {
            const QRect area(b * band, 0, b == count - 1 ? sharp.width() - b * band : band, sharp.height());
            painter.drawImage(area.topLeft(), blurs[std::abs(b - i)], area);
        }
        painter.end();
        const int offset = i - count / 2;
        slices.push_back(offset == 0 ? slice : Moved(slice, 3.0 * offset, -2.0 * offset, 1 + 0.01 * offset));
    }
    return slices;
}

// Peak signal-to-noise ratio of a against b inside the rectangle, in dB.
inline double Psnr(const QImage& a, const QImage& b, const QRect& inside)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = inside.top(); row <= inside.bottom(); ++row)
        for (int col = inside.left(); col <= inside.right(); ++col)
            for (int c = 0; c < 3; ++c) {
                const double d = double(x.scanLine(row)[3 * col + c]) - y.scanLine(row)[3 * col + c];
                sum += d * d;
            }
    const double mse = sum / (3.0 * inside.width() * inside.height());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}
