#pragma once
#include "document/CCommand.h"

class CMyImage;

// A corrected image version added to the history; undo shows the previous version again.
class BitmapEffectsCommand : public CCommand {
public:
    explicit BitmapEffectsCommand(CMyImage* image) : m_image(image) {}

    void Execute(CDoc& doc) override;
    void Undo(CDoc& doc) override;

    CMyImage* m_image;
};
