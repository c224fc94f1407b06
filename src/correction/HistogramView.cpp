#include "correction/HistogramView.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

HistogramView::HistogramView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("histogram"));
}

void HistogramView::SetHistogram(const Histogram& histogram)
{
    m_histogram = histogram;
    update();
}

void HistogramView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().mid().color());
    painter.drawRect(area);
    if (m_histogram.pixels == 0)
        return;
    uint32_t tallest = 1;
    for (const auto& channel : m_histogram.counts)
        tallest = std::max(tallest, *std::max_element(channel.begin(), channel.end()));
    const QColor colours[Histogram::kChannels] = {QColor(220, 40, 40), QColor(30, 160, 50), QColor(40, 80, 230),
                                                  palette().text().color()};
    painter.setRenderHint(QPainter::Antialiasing);
    for (int c = 0; c < Histogram::kChannels; ++c) {
        QPainterPath curve;
        for (int value = 0; value < 256; ++value) {
            const QPointF point(area.left() + area.width() * value / 255.0,
                                area.bottom() - area.height() * m_histogram.counts[size_t(c)][size_t(value)] / tallest);
            if (value == 0)
                curve.moveTo(point);
            else
                curve.lineTo(point);
        }
        painter.setPen(QPen(colours[c], 1.0));
        painter.drawPath(curve);
    }
}
