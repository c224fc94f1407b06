#pragma once
#include "document/CMyImage.h"

#include <opencv2/core.hpp>

#include <cstring>

// The same pixels as a bottom-up 24-bit picture, top-down as OpenCV keeps them.
inline cv::Mat TopDownMat(const CMyImage& picture)
{
    const int width = picture.Width(), height = picture.Height();
    cv::Mat mat(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        std::memcpy(mat.ptr(y), picture.Bits() + int64_t(height - 1 - y) * picture.RowBytes(), size_t(width) * 3);
    return mat;
}
