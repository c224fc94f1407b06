#pragma once
// What the module's two kinds of work share.
#include "imaging/ImagingBackend.h"

#include <opencv2/core.hpp>

#include <atomic>

// The caller's pixels as a matrix, without a copy.
inline cv::Mat SeriesMat(const SeriesPicture& picture)
{
    return cv::Mat(picture.height, picture.width, CV_8UC3, const_cast<unsigned char*>(picture.bits), picture.stride);
}

inline SeriesResult SeriesOutcome(SeriesStatus status, std::string detail = {})
{
    SeriesResult result;
    result.status = status;
    result.detail = std::move(detail);
    return result;
}

// Counts the steps done out of those planned and tells the caller; safe from any thread.
class SeriesSteps {
public:
    SeriesSteps(const SeriesControl& control, double planned) : m_control(control), m_planned(planned) {}
    bool Cancelled() const { return m_control.cancel && m_control.cancel->load(); }
    void Advance(double steps = 1)
    {
        double done = m_done.load();
        while (!m_done.compare_exchange_weak(done, done + steps)) {
        }
        if (m_control.progress)
            m_control.progress(std::min(1.0, (done + steps) / m_planned));
    }

private:
    const SeriesControl& m_control;
    const double m_planned;
    std::atomic<double> m_done{0};
};

// The result (8-bit, or float rounded to it) copied into the caller's rows.
inline SeriesResult WriteSeriesResult(const cv::Mat& picture, const SeriesAllocate& allocate)
{
    std::size_t stride = 0;
    unsigned char* bits = allocate(picture.cols, picture.rows, stride);
    if (!bits)
        return SeriesOutcome(SeriesStatus::NoMemory);
    cv::Mat target(picture.rows, picture.cols, CV_8UC3, bits, stride);
    picture.convertTo(target, CV_8UC3);
    SeriesResult result = SeriesOutcome(SeriesStatus::Done);
    result.width = picture.cols;
    result.height = picture.rows;
    return result;
}

SeriesResult StackFocusSeries(const std::vector<SeriesPicture>& slices, const SeriesAllocate& allocate,
                              const SeriesControl& control);
SeriesResult StitchMosaicFields(const std::vector<SeriesPicture>& fields, const SeriesAllocate& allocate,
                                const SeriesControl& control);
