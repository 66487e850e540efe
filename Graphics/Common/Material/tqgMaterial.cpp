#include "Graphics/Common/Material/tqgMaterial.h"

tqgMaterial* (*tqgMaterial::s_create)() = nullptr;

tqgMaterial::tqgMaterial() {}

tqgMaterial::~tqgMaterial() {}

void tqgMaterial::apply(tqgDisplayContext*, tqUint32) {}
