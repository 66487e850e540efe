#pragma once
// The billboard on OpenGL: one textured quad at its position, drawn in immediate mode, facing the
// camera, turned by its orientation mode or held on its own axes, with the display context's states
// as they were afterwards. With useShaders it draws only through the current Cg programs, and so draws
// nothing without Cg; without useShaders it draws by the fixed-function pipeline.
//
// Orientation 2 tilts the quad from its own facing (+z) toward the camera; orientation 1 first turns
// that facing about z toward the camera's horizontal direction and tilts from there.

#include "Graphics/Common/DisplayObject/tqgBillboardDisplayObject.h"
#include "Graphics/Ogl/Loader/tqgCgTypes.h"

class tqgCamera;

class tqgBillboardDisplayObjectOGL : public tqgBillboardDisplayObject
{
public:
    // A new billboard, one reference.
    static tqgBillboardDisplayObject* create();

    void render(tqgDisplayContext* context) override;

private:
    void drawQuad(tqgDisplayContext* context, tqgCgProgram vertexProgram, tqgCgProgram fragmentProgram);
    // The model-view turns of orientations 1 and 2 toward the camera at from.
    void turnTowards(const float from[3]);
};
