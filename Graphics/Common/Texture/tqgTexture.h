#pragma once
// Base of the back ends' textures: one image in memory plus the settings a back end needs to make a
// device texture from it. The display context binds textures to hardware stages through bind and
// unbind. The image, its loading and its settings join this class with the texture work; here it
// carries what the display context relies on.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgDisplayContext;

class tqgTexture : public tqgReferencedObject
{
public:
    // The texture belongs to the context's device; the context is not referenced.
    explicit tqgTexture(tqgDisplayContext* context);
    ~tqgTexture() override;

    // Device slots, without effect in the base: make or free the device texture, and bind it to a
    // hardware stage (mode 1 modulates, any other mode decals) or take it off again.
    virtual tqBool realize(tqBool keepImage);
    virtual void release();
    virtual void bind(tqInt32 stage, tqInt32 mode);
    virtual void unbind(tqInt32 stage);

    // The back end's creator; takes the display context.
    static tqgTexture* (*s_create)(tqgDisplayContext* context);

    tqgDisplayContext* m_context;
};
