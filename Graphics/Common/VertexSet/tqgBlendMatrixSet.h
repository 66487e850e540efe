#pragma once
// Base of the back ends' blend matrix sets (the matrices of skinned vertices). Its content is the back
// end's business; the display context only uploads the set it makes current.

#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgDisplayContext;

class tqgBlendMatrixSet : public tqgReferencedObject
{
public:
    explicit tqgBlendMatrixSet(tqgDisplayContext* context);
    ~tqgBlendMatrixSet() override;

    // Hands the matrices to the device for the draws that follow.
    virtual void upload() = 0;

    // The back end's creator; takes the display context.
    static tqgBlendMatrixSet* (*s_create)(tqgDisplayContext* context);

    tqgDisplayContext* m_context;
};
