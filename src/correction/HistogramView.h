#pragma once
#include "document/Histogram.h"

#include <QWidget>

// The picture's histogram: red, green, blue and brightness as curves over the 256 values,
// each scaled to the tallest count so that the four shapes compare.
class HistogramView : public QWidget {
    Q_OBJECT
public:
    explicit HistogramView(QWidget* parent = nullptr);

    void SetHistogram(const Histogram& histogram);
    const Histogram& Shown() const { return m_histogram; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Histogram m_histogram;
};
