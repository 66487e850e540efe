#pragma once
// Writes an object described by one class descriptor in the structure layout of another descriptor and
// of another platform's layout rules. Members are matched by name and converted by their reflected type;
// what the object owns out of line (strings, array storage, the out-of-line data of embedded structs)
// follows the object in the stream. Pointers are written as zeros and recorded as relocations: local
// fixups for data the copier wrote itself, global fixups for other objects.
//
// The source is read in the source rules (pointer size and byte order) and written in the target rules,
// so the copier converts host objects into file layouts and objects received in another platform's
// layout into the host's.
//
// Between two releases' descriptions of a class a member may change its type. Integers (enums and
// flags taken as their stored integer) convert between widths and signedness keeping the value; a value
// that does not fit is saturated. Arrays and simple arrays are one family: the target takes the source's
// count in its own header form and each element is converted with its two descriptions. Any other change
// gives the member the target's default. A member that held a value and did not keep it is reported.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"

class tqClass;
class tqRelocationInfo;
class tqStreamWriter;
class tqTypeInfoRegistry;
class tqVtableClassRegistry;

class tqObjectCopier : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SYSTEM);

    enum ObjectCopierFlags
    {
        FLAG_NONE = 0,
        // A target member flagged SERIALIZE_IGNORED gets the target class's default.
        FLAG_DEFAULT_IGNORED_MEMBERS = 1,
        // Such a member is written as zeros and has no out-of-line data; wins over the flag above.
        FLAG_ZERO_IGNORED_MEMBERS = 2
    };

    // Gives the class in which the elements of a homogeneous array are written, for a class the source
    // names. Writers whose target layout differs from the source's convert the elements like every other
    // object; without one the elements keep their own class.
    class TargetClassSource
    {
    public:
        virtual ~TargetClassSource() {}
        // Null when no target class can be had; the elements are then not written.
        virtual const tqClass* getTargetClass(const tqClass& sourceClass) = 0;
    };

    // Hears of every target member that did not get its source's value although the source held one:
    // the member got the target's default, or a saturated value, or an enum value that the target's enum
    // does not name. Without a listener the copier warns of each itself.
    class LossListener
    {
    public:
        struct Loss
        {
            const tqClass* m_sourceClass; // the classes whose members they are (element classes in arrays)
            const tqClass* m_targetClass;
            const tqClassMember* m_source;
            const tqClassMember* m_target;
            int m_position; // the writer's position of the target member's body
            int m_size;     // the bytes the copier wrote there
            const char* m_reason;
        };
        virtual ~LossListener() {}
        virtual void memberLost(const Loss& loss) = 0;
    };

    tqObjectCopier(const tqStructureLayout::LayoutRules& sourceRules,
                   const tqStructureLayout::LayoutRules& targetRules, tqUint32 options);

    // Writes, from the writer's current position, the object in the target layout, zeros to a multiple
    // of 16, its out-of-line data, zeros to 16. Relocation offsets are positions of the writer, which
    // must support seek and tell. Fails only when the writer is not ok at the end; member problems are
    // reported and the copy goes on.
    virtual tqResult copyObject(const void* source, const tqClass& sourceClass, tqStreamWriter* writer,
                                const tqClass& targetClass, tqRelocationInfo& relocations);

    // Returns its argument.
    virtual void* passThrough(void* p);

    // The host address that a pointer value read from a source object names, where numBytes bytes (at
    // least one) will be read; null when the copier must not read there. Source pointers are host
    // addresses when the source rules have the host's pointer size; for a source of another pointer size
    // (an image received from another platform) a subclass maps its values into memory it holds, and
    // must make sure that a string it hands out ends within that memory.
    virtual const void* getSourceAddress(tqUint64 pointerValue, tqInt64 numBytes) const;

    void setTargetClassSource(TargetClassSource* source) { m_targetClassSource = source; }
    TargetClassSource* getTargetClassSource() const { return m_targetClassSource; }
    void setLossListener(LossListener* listener) { m_lossListener = listener; }
    LossListener* getLossListener() const { return m_lossListener; }

    const tqStructureLayout::LayoutRules& getSourceRules() const { return m_sourceRules; }
    const tqStructureLayout::LayoutRules& getTargetRules() const { return m_targetRules; }
    tqUint32 getOptions() const { return m_options; }
    tqBool getByteSwap() const { return m_byteSwap; }

    // Whether member index of klass's chain holds its default in the host object at object: the class's
    // declared default, else zeros; arrays without elements, null pointers, structs whose members all
    // hold theirs.
    static tqBool holdsDefault(const void* object, const tqClass& klass, int index);

    // Clones an object with everything it reaches through pointers into one block of thread memory
    // (tqThreadMemory::allocate, memory class 5) that belongs to the caller; null when nothing was
    // written. Objects already in copiedObjects are pointed at rather than copied again, and every
    // source object is entered there with its copy. Classes with a virtual table are resolved through
    // vtableRegistry (null only when no class met has one); copies are finished through
    // typeInfoRegistry when one is given.
    static void* deepCopyObject(const void* object, const tqClass& klass, tqPtrHashMap* copiedObjects,
                                const tqVtableClassRegistry* vtableRegistry,
                                const tqTypeInfoRegistry* typeInfoRegistry, tqUint32 options);

protected:
    tqStructureLayout::LayoutRules m_sourceRules;
    tqStructureLayout::LayoutRules m_targetRules;
    tqUint32 m_options;
    tqBool m_byteSwap;                      // the two rules' byte orders differ
    TargetClassSource* m_targetClassSource; // not owned
    LossListener* m_lossListener;           // not owned
};
