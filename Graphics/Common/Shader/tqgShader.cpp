#include "Graphics/Common/Shader/tqgShader.h"

tqgShader* (*tqgShader::s_createVertexShader)(tqgDisplayContext* context) = nullptr;
tqgShader* (*tqgShader::s_createPixelShader)(tqgDisplayContext* context) = nullptr;

tqgShader::tqgShader() : m_preBindCallback(nullptr) {}

tqgShader::~tqgShader() {}

tqBool tqgShader::bind()
{
    if (m_preBindCallback != nullptr)
    {
        m_preBindCallback(this);
    }
    return false;
}

void tqgShader::constantsSet() {}

tqBool tqgShader::unbind()
{
    return false;
}
