/*
 * Keeps rasters from one paint to the next, found by the hash of their key. Find and Keep mark an
 * entry as used; EndPaint drops those left unmarked and clears the marks, so an entry lives only
 * while each paint asks for it.
 */
#include "platform/RasterCache.h"

#include <QHashFunctions>

size_t RasterCache::Hash(const Key& key)
{
    const QTransform& t = key.transform;
    const size_t seed = qHashMulti(0, key.what, key.argb, key.width, key.dashOn, key.dashOff, key.area.x(),
                                   key.area.y(), key.area.width(), key.area.height(), t.m11(), t.m12(), t.m21(),
                                   t.m22(), t.dx(), t.dy(), key.antialias);
    return qHashRange(key.points.begin(), key.points.end(), seed);
}

const RasterCache::Raster* RasterCache::Find(const Key& key)
{
    auto [first, last] = m_entries.equal_range(Hash(key));
    // Different keys can share a hash, so the full key decides.
    for (auto it = first; it != last; ++it) {
        if (it->second.key == key) {
            it->second.used = true;
            return &it->second.raster;
        }
    }
    return nullptr;
}

void RasterCache::Keep(Key&& key, const Raster& raster)
{
    const qsizetype bytes = raster.image.sizeInBytes();
    // Nothing is evicted to make room: a raster over the budget is just not kept.
    if (m_bytes + bytes > kMaxBytes)
        return;
    m_bytes += bytes;
    // Must come before the key is moved from.
    const size_t hash = Hash(key);
    m_entries.emplace(hash, Entry{std::move(key), raster, true});
}

void RasterCache::EndPaint()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!it->second.used) {
            m_bytes -= it->second.raster.image.sizeInBytes();
            it = m_entries.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}
