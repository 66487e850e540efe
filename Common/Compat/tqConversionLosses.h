#pragma once
// What a version conversion could not carry over. A member that held a value in the file and comes out
// of a step with its default (or a saturated value) is reported as a warning that names the class and
// the member, once per class and member for the whole load, so that no loss goes unsaid.
//
// A load is one updateBetweenVersions call, or one applyUpdateDescription called outside of one; the
// scope below marks it. Losses that the object copier reports while it lays an object out anew are held
// until the step's version functions have run: a function that fills the member (a REAL array grouped
// into vectors, an event id moved into a struct) has carried the value over, and only members that
// still hold what the copier wrote are reported.
//
// Threads: like the conversion itself, main thread only (the open load is a global).

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Serialize/Copier/tqObjectCopier.h"

namespace tqVersionUtil
{
// Opens a load when none is open and closes it again when it goes; inner scopes join the open load.
class ConversionLossScope
{
public:
    ConversionLossScope();
    ~ConversionLossScope();
    ConversionLossScope(const ConversionLossScope&) = delete;
    ConversionLossScope& operator=(const ConversionLossScope&) = delete;

    // The step whose losses are being reported, for the text of the warnings (tags are not copied).
    static void setStep(const char* fromVersion, const char* toVersion);

    // Warns unless the open load has warned of key ("Class::member") already; every call warns outside
    // a load.
    static void report(const char* key, const char* reason);

private:
    tqBool m_opened;
    tqArray<tqCharString> m_reported; // keys warned of in this load, when this scope opened it
    const char* m_fromVersion = nullptr;
    const char* m_toVersion = nullptr;
};

// Warns that className::memberName lost its value for reason, unless the open load has warned of that
// class and member already. Outside a load every call warns.
void reportLostValue(const char* className, const char* memberName, const char* reason);

// For version functions that must leave a member of the new object at its default: warns as above,
// naming the old object's class, when the old object's member held a value other than its default.
void reportIfValueLost(const tqVariant& oldObject, const char* memberName, const char* reason);
// The same for each of count members.
void reportIfValuesLost(const tqVariant& oldObject, const char* const* memberNames, int count,
                        const char* reason);

// The same for the members of every element of the old object's array (or simple array) of structs
// arrayName, each named with the element class.
void reportIfElementValuesLost(const tqVariant& oldObject, const char* arrayName,
                               const char* const* memberNames, int count, const char* reason);

// The losses of one step's layout copies, held until its version functions have run.
class CopyLosses : public tqObjectCopier::LossListener
{
public:
    void memberLost(const Loss& loss) override;
    // The copies now stand at block (the writer's position 0): remembers what each lost member holds.
    void place(const char* block, tqInt32 size);
    // Reports every lost member that still holds what the copy wrote, and forgets them all.
    void reportUnchanged();

private:
    struct Pending
    {
        tqCharString m_key; // "Class::member"
        tqCharString m_reason;
        tqInt32 m_position;
        tqInt32 m_size;
        const char* m_address; // set by place
        tqArray<char> m_written;
    };
    tqArray<Pending> m_pending;
};
} // namespace tqVersionUtil
