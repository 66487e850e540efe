#pragma once
// Picks the fixed vertex layout for the components an exporter asks for, and declares where each asked
// component lies in it.

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Serialize/SceneData/tqxVertexDescription.h"

class tqClass;

class tqxVertexFormatUtil
{
public:
    // usages: one tqxVertexDescription::DataUsage value per requested component (several texture
    // coordinates or colours are asked for by repeating the bit). Returns the vertex class, and fills
    // decls for it; the stride is left to the caller.
    static const tqClass* chooseVertexClass(const tqArray<tqUint32>& usages,
                                            tqArray<tqxVertexDescriptionElementDecl>& decls);
    // The same, filling the description's declarations.
    static const tqClass* chooseVertexClass(const tqArray<tqUint32>& usages,
                                            tqxVertexDescription& description);

    // Declarations of the members of klass that the usages ask for, in member order: u/v pairs make one
    // FLOAT2, four bytes one UINT8 declaration.
    static void buildElementDecls(const tqClass& klass, const tqArray<tqUint32>& usages,
                                  tqArray<tqxVertexDescriptionElementDecl>& decls);
};
