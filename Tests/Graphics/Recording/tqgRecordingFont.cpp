/*
 * Logs the calls made on a font and a cube-map texture, drawing no text and loading no image. The
 * cube map reports success from each realize, so its caller carries on as with a realized texture.
 */
#include "Tests/Graphics/Recording/tqgRecordingFont.h"

typedef tqgRecordingLog L;

tqgRecordingFont::tqgRecordingFont() : m_name("font", this) {}

tqgFont* tqgRecordingFont::create()
{
    return new tqgRecordingFont();
}

void tqgRecordingFont::drawText(tqgDisplayContext* context, const char* text, float x, float y,
                                const float colour[4])
{
    // The text is written without quotes or escapes, so a comma in it looks like a separator:
    // "a,b" at (1, 2) gives "a,b,1,2" after the context's name. Null is replaced first, since a
    // std::string must not be built from a null pointer.
    m_name.record("drawText", tqgRecordedNameOf(context) + "," +
                                  std::string(text != nullptr ? text : "(null)") + "," + L::real(x) + "," +
                                  L::real(y) + "," + L::reals(colour, 4));
}

tqgRecordingCubemapTexture::tqgRecordingCubemapTexture(tqgDisplayContext* context)
    : tqgCubemapTexture(context), m_name("cubemap", this)
{
}

tqgCubemapTexture* tqgRecordingCubemapTexture::create(tqgDisplayContext* context)
{
    return new tqgRecordingCubemapTexture(context);
}

tqBool tqgRecordingCubemapTexture::realize(tqBool keepImage)
{
    m_name.record("realize", keepImage ? "1" : "0");
    return true;
}

void tqgRecordingCubemapTexture::release()
{
    m_name.record("release");
}

void tqgRecordingCubemapTexture::bind(tqInt32 stage, tqInt32 mode)
{
    m_name.record("bind", L::number(stage) + "," + L::number(mode));
}

void tqgRecordingCubemapTexture::unbind(tqInt32 stage)
{
    m_name.record("unbind", L::number(stage));
}
