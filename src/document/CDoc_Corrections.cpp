#include "document/CDoc.h"

#include "document/BitmapEffectsCommand.h"
#include "document/ImageCorrections.h"
#include "platform/WaitCursor.h"

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <new>

void CDoc::ApplyCorrections(const EffectParams& params)
{
    const WaitCursor wait;
    const CMyImage* base = BaseImage();
    if (!CurrentImage() || !base || base->IsEmpty())
        return;
    auto version = std::make_unique<CMyImage>();
    TakeSpareBlock(*version, params);
    if (!ApplyCorrectionSteps(*version, *base, params))
        return;
    CMyImage* adopted = AdoptImage(std::move(version));
    if (!adopted)
        return;
    // A base that is itself made again (never so from the history's own steps) would need
    // its own making first: such a version simply keeps its pixels. So does one whose
    // recipe finds no memory.
    if (!m_recipes.contains(base)) {
        try {
            m_recipes.emplace(adopted, VersionRecipe{base, params});
        } catch (const std::bad_alloc&) {
        }
    }
    ExecuteAndRecord(std::make_unique<BitmapEffectsCommand>(adopted));
}

int CDoc::HeldBitmaps() const
{
    const auto held = [](const auto& images) {
        return int(std::count_if(images.begin(), images.end(), [](const auto& image) { return !image->IsEmpty(); }));
    };
    return held(m_images) + held(m_undoneImages);
}

bool CDoc::MakeShowable(CMyImage& image)
{
    if (!image.IsEmpty())
        return true;
    const auto recipe = m_recipes.find(&image);
    if (recipe == m_recipes.end())
        return true; // an image without pixels of its own, shown as it is
    TakeSpareBlock(image, recipe->second.params);
    if (ApplyCorrectionSteps(image, *recipe->second.base, recipe->second.params))
        return true;
    image.Clear();
    return false;
}

void CDoc::KeepVersion(CMyImage* image)
{
    if (!image || image->IsEmpty() || !m_recipes.contains(image))
        return;
    ForgetKept(image);
    try {
        m_keptVersions.push_back(image);
    } catch (const std::bad_alloc&) {
        image->Clear();
        return;
    }
    while (m_keptVersions.size() > size_t(kKeptVersions)) {
        m_keptVersions.front()->Clear();
        m_keptVersions.erase(m_keptVersions.begin());
    }
}

void CDoc::TakeSpareBlock(CMyImage& into, const EffectParams& params)
{
    if (m_keptVersions.size() < size_t(kKeptVersions) || m_keptVersions.empty())
        return;
    CMyImage* oldest = m_keptVersions.front();
    m_keptVersions.erase(m_keptVersions.begin());
    // A sketch is made in a block of its own: the spare one only goes first.
    if (params.sketch)
        oldest->Clear();
    else
        into.TakeBitmap(*oldest);
}

void CDoc::ReturnFreedPixels()
{
    // A picture's block freed in the middle of the heap stays resident with glibc: versions
    // of two sizes (colour and sketch) coming and going would hold a third picture's worth.
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void CDoc::ForgetKept(const CMyImage* image)
{
    std::erase(m_keptVersions, image);
}
