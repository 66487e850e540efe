#pragma once
// Base of the back ends' vertex sets. The display context makes one set at a time the source of the
// next draws through bind and unbind. The vertex layout, locking and component access join this class
// with the vertex set work.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgDisplayContext;

class tqgVertexSet : public tqgReferencedObject
{
public:
    // The set belongs to the context's device; the context is not referenced.
    explicit tqgVertexSet(tqgDisplayContext* context);
    ~tqgVertexSet() override;

    virtual void bind() = 0;
    // Nothing in the base.
    virtual void unbind();

    // The back end's creator; takes the display context.
    static tqgVertexSet* (*s_create)(tqgDisplayContext* context);

    tqgDisplayContext* m_context;
};
