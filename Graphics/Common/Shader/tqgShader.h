#pragma once
// Base of the back ends' vertex and pixel shaders. The display context binds the shader it makes
// current and then has its shader context fill the shader's constants. The constant list, the feature
// flags and compiling join this class with the shader work.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgDisplayContext;

class tqgShader : public tqgReferencedObject
{
public:
    typedef void (*PreBindCallback)(tqgShader* shader);

    tqgShader();
    ~tqgShader() override;

    // Calls the pre-bind callback when one is set; false in the base. The back ends call the base first
    // and then bind the device shader.
    virtual tqBool bind();
    // Called after the shader context has set the shader's constants; nothing in the base.
    virtual void constantsSet();
    // False in the base.
    virtual tqBool unbind();

    // The back end's creators; they take the display context.
    static tqgShader* (*s_createVertexShader)(tqgDisplayContext* context);
    static tqgShader* (*s_createPixelShader)(tqgDisplayContext* context);

    PreBindCallback m_preBindCallback;
};
