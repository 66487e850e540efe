#include "Graphics/Common/Viewport/tqgViewport.h"

tqgViewport::tqgViewport(tqgWindow* owner) : m_owner(owner), m_stateBits(0x3B), m_cullMode(2), m_blendMode(1)
{
}

tqgViewport::~tqgViewport() {}
