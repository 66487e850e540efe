#include "Common/Base/Types/LocalFrame/tqLocalFrame.h"

void tqLocalFrame::getLocalPosition(tqVector4& position) const
{
    tqTransform local;
    getLocalTransform(local);
    position = local.getTranslation();
}

void tqLocalFrame::getTransformToRoot(tqTransform& transform) const
{
    // Composed from the root down, as a recursion through the parents would compose it, but without
    // recursing: the ancestor at each level is found by walking up from this frame.
    int depth = 0;
    for (const tqLocalFrame* f = getParentFrame(); f != nullptr && depth < MAX_FRAME_DEPTH;
         f = f->getParentFrame())
    {
        depth++;
    }
    tqTransform result;
    tqTransform local;
    for (int level = depth; level >= 0; --level)
    {
        const tqLocalFrame* frame = this;
        for (int i = 0; i < level; ++i)
        {
            frame = frame->getParentFrame();
        }
        frame->getLocalTransform(local);
        if (level == depth)
        {
            result = local;
        }
        else
        {
            tqTransform product;
            product.setMul(result, local);
            result = product;
        }
    }
    transform = result;
}

void tqLocalFrame::getPositionInRoot(tqVector4& position) const
{
    getLocalPosition(position);
    tqTransform local;
    int depth = 0;
    for (const tqLocalFrame* f = getParentFrame(); f != nullptr && depth < MAX_FRAME_DEPTH;
         f = f->getParentFrame())
    {
        f->getLocalTransform(local);
        tqVector4 inParent;
        inParent.setTransformedPoint(local, position);
        position = inParent;
        depth++;
    }
}
