#pragma once
// The billboard on Direct3D 9: one quad drawn as a four-vertex strip through the context's immediate
// drawing, turned by its orientation mode, with the context's states as they were afterwards.

#include "Graphics/Common/DisplayObject/tqgBillboardDisplayObject.h"

class tqgShader;

class tqgBillboardDisplayObjectDX9 : public tqgBillboardDisplayObject
{
public:
    static tqgBillboardDisplayObject* create();

    void render(tqgDisplayContext* context) override;

private:
    void drawQuad(tqgDisplayContext* context, tqgShader* vertexShader, tqgShader* pixelShader);
};
