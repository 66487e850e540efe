#pragma once
// Turns an object that a server sent, in the server's structure layout, into an object in the host's
// layout, with the object copier.
//
// The server's pointer slots mean nothing here, so before copying, every slot that a fixup of the block
// names gets a token in the server's width and byte order: slots that point into the object itself
// (local fixups) a token for their target offset, slots that refer to other objects (global fixups) a
// token for the fixup. The copier hands every pointer it follows back to getSourceAddress, which
// accepts only those tokens and only ranges that lie inside the received image; each range of the
// image is handed out once, so that a damaged image whose pointers form a cycle cannot make the copy
// repeat itself. The copier's global fixups come back as tokens and become references to the server's
// object ids.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Serialize/Copier/tqObjectCopier.h"
#include "Lumo/Protocol/tqLumoObjectBlock.h"

class tqLumoReceivedBlock;

class tqLumoRemoteObjectConverter : public tqObjectCopier, public tqObjectCopier::TargetClassSource
{
public:
    // How the converter finds the descriptors of classes that objects refer to (the element class of a
    // homogeneous array, the class of a variant).
    class ClassSource
    {
    public:
        virtual ~ClassSource() {}
        // The descriptor, in the server's layout, of the class whose server object id is given; null
        // unless that class is ready for use.
        virtual const tqClass* getServerClass(tqUint64 classId) const = 0;
        // The host-layout descriptor that belongs to a descriptor getServerClass gave.
        virtual const tqClass* getHostClass(const tqClass& serverClass) const = 0;
    };

    enum
    {
        // Tokens: a local target offset t is t + LOCAL_TOKEN_BASE, global fixup i is i + GLOBAL_TOKEN_BASE.
        // Images are smaller than a packet (at most 0x8000000 bytes), so the two never meet.
        LOCAL_TOKEN_BASE = 1,
        GLOBAL_TOKEN_BASE = 0x40000000
    };

    // classes may be null when no object met refers to other classes.
    tqLumoRemoteObjectConverter(const tqStructureLayout::LayoutRules& serverRules,
                                const ClassSource* classes);
    ~tqLumoRemoteObjectConverter();

    // Converts the block's image, described by sourceClass in the server's layout, into a new block of
    // thread memory (tqThreadMemory::allocate, memory class 54) laid out by targetClass for the host:
    // the object first, then what it owns. Pointers into the block are host addresses; every pointer to
    // another server object holds that object's id and is listed in fixups (host offsets). Null when
    // the image is smaller than the object or the copy fails. The block's image gets the tokens.
    void* convert(tqLumoReceivedBlock& block, const tqClass& sourceClass, const tqClass& targetClass,
                  tqInt32& sizeOut, tqArray<tqLumoGlobalFixup>& fixups);

    const void* getSourceAddress(tqUint64 pointerValue, tqInt64 numBytes) const override;
    const tqClass* getTargetClass(const tqClass& sourceClass) override;

private:
    void plantTokens(tqLumoReceivedBlock& block);

    const ClassSource* m_classes;
    tqLumoReceivedBlock* m_block;       // during convert
    tqPtrHashMap m_localTargets;        // token -> target offset
    mutable tqPtrHashMap m_usedTargets; // target offsets already handed out
};
