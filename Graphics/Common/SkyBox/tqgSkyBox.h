#pragma once
// Six squares around the camera, each textured or plainly coloured, drawn without lighting and
// without depth testing or depth writes so that the scene drawn afterwards covers them and they seem
// infinitely far away. Whoever uses a sky box fills and draws it; the library core does neither.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgCamera;
class tqgDisplayContext;
class tqgTexture;

class tqgSkyBox : public tqgReferencedObject
{
public:
    enum
    {
        NUM_FACES = 6,
        NUM_CORNERS = 8,
        INDICES_PER_FACE = 6
    };

    // No textures, every colour 0xFFFFFFFF, up (0, 1, 0).
    tqgSkyBox();
    // Releases every face texture.
    ~tqgSkyBox() override;

    // Draws the cube of half the camera's far distance around its from-point, turned so that the
    // cube's y axis lies along up. A face whose colour is not opaque (alpha byte below 0xFF) is never
    // drawn, and a face wholly outside one frustum plane is skipped. Takes the context's lock; leaves
    // the state bits as it found them.
    void render(tqgDisplayContext* context, tqgCamera* camera);

    // The shared creator, the same whichever back end is loaded: one reference for the caller.
    static tqgSkyBox* create();
    static tqgSkyBox* (*s_create)();

    // Face i: 0 top (y = 1), 1 bottom, 2 x = -1, 3 x = 1, 4 z = -1, 5 z = 1 before turning. Whoever
    // puts a texture here gives the sky box one reference to it.
    tqgTexture* m_faceTextures[NUM_FACES];
    tqUint32 m_faceColors[NUM_FACES]; // 0xAARRGGBB
    float m_up[3];

private:
    // The eight corners, turned, scaled and moved around the from-point.
    void computeCorners(const tqgCamera& camera, float corners[NUM_CORNERS][3]) const;
};
