#include "Graphics/Common/Shader/tqgShaderCollection.h"

tqgShaderCollection* (*tqgShaderCollection::s_create)() = nullptr;

tqgShaderCollection::tqgShaderCollection() {}

tqgShaderCollection::~tqgShaderCollection() {}

tqgShaderCollection* tqgShaderCollection::create()
{
    return new tqgShaderCollection();
}
