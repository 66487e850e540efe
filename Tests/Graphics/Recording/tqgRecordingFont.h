#pragma once
// The recording back end's font and cube-map texture: the font logs each drawText with its arguments
// and the glyph rectangles it would draw; the cube map logs its device operations.

#include "Graphics/Common/Font/tqgFont.h"
#include "Graphics/Common/Texture/tqgCubemapTexture.h"
#include "Tests/Graphics/Recording/tqgRecordingLog.h"

class tqgRecordingFont : public tqgFont
{
public:
    tqgRecordingFont();
    static tqgFont* create();

    void drawText(tqgDisplayContext* context, const char* text, float x, float y,
                  const float colour[4]) override;

    tqgRecordedName m_name;
};

class tqgRecordingCubemapTexture : public tqgCubemapTexture
{
public:
    explicit tqgRecordingCubemapTexture(tqgDisplayContext* context);
    static tqgCubemapTexture* create(tqgDisplayContext* context);

    tqBool realize(tqBool keepImage) override;
    void release() override;
    void bind(tqInt32 stage, tqInt32 mode) override;
    void unbind(tqInt32 stage) override;

    tqgRecordedName m_name;
};
