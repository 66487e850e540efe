#include "Graphics/Common/Texture/tqgTexture.h"

tqgTexture* (*tqgTexture::s_create)(tqgDisplayContext* context) = nullptr;

tqgTexture::tqgTexture(tqgDisplayContext* context) : m_context(context) {}

tqgTexture::~tqgTexture() {}

tqBool tqgTexture::realize(tqBool)
{
    return false;
}

void tqgTexture::release() {}

void tqgTexture::bind(tqInt32, tqInt32) {}

void tqgTexture::unbind(tqInt32) {}
