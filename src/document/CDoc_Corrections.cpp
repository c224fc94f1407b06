/*
 * Computes a corrected copy from the first image rather than the current one, so successive
 * corrections do not add up.
 */
#include "document/CDoc.h"

#include "document/BitmapEffectsCommand.h"
#include "document/ImageCorrections.h"
#include "platform/WaitCursor.h"

void CDoc::ApplyCorrections(const EffectParams& params)
{
    const WaitCursor wait;
    const CMyImage* base = BaseImage();
    if (!CurrentImage() || !base || base->IsEmpty())
        return;
    auto version = std::make_unique<CMyImage>();
    if (!ApplyCorrectionSteps(*version, *base, params))
        return;
    // The document must own the image before the command is made, since the command holds only a
    // plain pointer.
    CMyImage* adopted = AdoptImage(std::move(version));
    if (!adopted)
        return;
    ExecuteAndRecord(std::make_unique<BitmapEffectsCommand>(adopted));
}
