/*
 * Defines the creator pointer, null until something sets it, and stores the given context.
 */
#include "Graphics/Common/VertexSet/tqgBlendMatrixSet.h"

tqgBlendMatrixSet* (*tqgBlendMatrixSet::s_create)(tqgDisplayContext* context) = nullptr;

tqgBlendMatrixSet::tqgBlendMatrixSet(tqgDisplayContext* context) : m_context(context) {}

tqgBlendMatrixSet::~tqgBlendMatrixSet() {}
