#pragma once
// Base of the back ends' vertex and pixel shaders. A shader lists the constants it reads, in
// registration order, each tagged with one semantic bit of the shader context (a matrix or a state
// value), and carries a feature word that the shader collection matches against the drawing state.
// The display context binds the shader it makes current and then has its shader context fill the
// constants through setShaderConstants, one entry at a time.
//
// Registers: an entry registered with a negative register follows the previous entry, at its register
// plus its size / 4. The Direct3D 9 back end registers sizes in floats (4 per register, from the
// compiled shader) with explicit registers, for which the rule gives the register after the entry;
// m_sizeInBytes keeps its name, and a reader that wants bytes takes floats x 4.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqClass;
class tqIstream;
class tqgDisplayContext;

// One constant a shader reads: a matrix constant has m_matrixSemantic set and m_stateSemantic 0, a
// state constant the other way round.
struct tqgShaderConstant
{
    tqUint32 m_matrixSemantic;
    tqUint32 m_stateSemantic;
    tqUint32 m_sizeInBytes;
    tqInt32 m_register;
};

extern const tqClass tqgShaderClass;

class tqgShader : public tqgReferencedObject
{
public:
    typedef void (*PreBindCallback)(tqgShader* shader);

    // Bits of m_featureFlags; a pair's two words are matched as their union and intersection.
    enum FeatureFlags
    {
        FEATURE_LIGHT_COUNT_MASK = 0x0007, // number of lights handled, 0 to 7
        FEATURE_STAGE_MODULATE = 0x0010,   // << stage, stages 0 to 3
        FEATURE_STAGE_DECAL = 0x0100,      // << stage
        FEATURE_STAGE_MASK = 0x0FF0,
        FEATURE_VERTEX_COLORS = 0x1000,
        FEATURE_BLEND_WEIGHTS = 0x2000,
        FEATURE_TANGENTS = 0x4000,
        FEATURE_VERTEX_MASK = 0x7000,
        FEATURE_SHADOW_PASS = 0x10000,
        FEATURE_SHADOW_PASS_MODE8 = 0x20000,
        FEATURE_SHADOW_PASS_MASK = 0x30000,
        FEATURE_RECEIVE_SHADOWS = 0x40000, // shadow modes other than 2 and 8
        FEATURE_RECEIVE_SHADOWS_MODE2 = 0x80000,
        FEATURE_RECEIVE_SHADOWS_MODE8 = 0x100000,
        FEATURE_RECEIVE_MASK = 0x140000 // the receivers of every mode but 2
    };

    tqgShader();
    // Frees the constant entries.
    ~tqgShader() override;
    const tqClass* getClassType() const override;

    // Null in the base: the file extension of the back end's compiled shaders.
    virtual const char* getDefaultFileExtension();
    // False in the base.
    virtual tqBool loadCompiled(tqIstream& stream, tqUint32 flags);
    // False in the base. defines is a null-terminated list of names, or null.
    virtual tqBool compileFromStream(tqIstream& stream, const char* entryPoint, const char* profile,
                                     const char* sourceName, const char* const* defines);
    // Opens the file and compiles it under sourceName, or under its file name when sourceName is null;
    // false when the file cannot be read.
    virtual tqBool compileFromFile(const char* fileName, const char* entryPoint, const char* profile,
                                   const char* sourceName, const char* const* defines);
    // Calls the pre-bind callback when one is set; false in the base. The back ends call the base first
    // and then bind the device shader.
    virtual tqBool bind();
    // Called after the shader context has set the shader's constants; nothing in the base.
    virtual void constantsSet();
    // False in the base.
    virtual tqBool unbind();
    // Frees the device shader; nothing in the base.
    virtual void release();

    // Append an entry (register < 0: after the previous entry, 0 for the first) and OR its semantic into
    // the mask of its kind. Return the register used.
    virtual tqInt32 registerConstant(tqUint32 stateSemantic, tqUint32 sizeInBytes, tqInt32 reg);
    virtual tqInt32 registerExtendedConstant(tqUint32 matrixSemantic, tqUint32 sizeInBytes, tqInt32 reg);
    virtual tqInt32 registerConstantEntry(const tqgShaderConstant& entry);

    // Back end: loads the value of entry entryIndex. data holds 16 floats; the back end reads no more
    // of them than the entry's size.
    virtual void setShaderConstants(tqInt32 entryIndex, const float* data) = 0;
    // Nothing in the base.
    virtual void setConstantByName(const char* name, const float* value);

    // The back end's creators; they take the display context.
    static tqgShader* (*s_createVertexShader)(tqgDisplayContext* context);
    static tqgShader* (*s_createPixelShader)(tqgDisplayContext* context);

    PreBindCallback m_preBindCallback;
    tqArray<tqgShaderConstant> m_constants;
    tqUint32 m_stateSemanticMask;
    tqUint32 m_matrixSemanticMask;
    tqUint32 m_featureFlags;

private:
    tqInt32 nextRegister() const;
};
