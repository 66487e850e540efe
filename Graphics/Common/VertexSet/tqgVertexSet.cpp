#include "Graphics/Common/VertexSet/tqgVertexSet.h"

tqgVertexSet* (*tqgVertexSet::s_create)(tqgDisplayContext* context) = nullptr;

tqgVertexSet::tqgVertexSet(tqgDisplayContext* context) : m_context(context) {}

tqgVertexSet::~tqgVertexSet() {}

void tqgVertexSet::unbind() {}
