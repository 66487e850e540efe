#pragma once
// Base of the back ends' blend matrix sets (the matrices of skinned vertices). Its content is the back
// end's business; the display context only uploads the set it makes current.
//
// A skinned primitive holds its blend matrix set in its device index object slot: the count the set
// reports there (getCount) is its number of matrices, which the face set keeps as its largest.

#include "Graphics/Common/FaceSet/tqgPrimitive.h"

class tqgDisplayContext;

class tqgBlendMatrixSet : public tqgDeviceIndexObject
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
