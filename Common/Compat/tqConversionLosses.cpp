/*
 * Turns values lost in a conversion into warnings, by two routes that meet in
 * ConversionLossScope::report. Version functions use the reportIf functions, which look at the old
 * object and report at once. The copier's losses go through CopyLosses, whose calls must come in
 * the order memberLost, place, reportUnchanged, with the version functions run between the last
 * two. Both routes share the open load, s_openLoad, which holds the keys already warned of and the
 * current step's tags.
 */
#include "Common/Compat/tqConversionLosses.h"

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Compat/tqVersionMemberValues.h"

namespace
{
const char* const REPORT_FILE = ".\\Compat\\tqConversionLosses";
const tqUint32 LOST_VALUE_ID = 0x1D5E4A71;

// The outermost living scope, or null outside a load. It is not owned: the scope sets it and
// clears it in its destructor.
tqVersionUtil::ConversionLossScope* s_openLoad = nullptr;

tqCharString keyOf(const char* className, const char* memberName)
{
    tqCharString key(className != nullptr ? className : "");
    key += "::";
    key += memberName != nullptr ? memberName : "";
    return key;
}
} // namespace

// m_opened is settled before s_openLoad changes, so a nested scope gets false and leaves the outer
// load alone.
tqVersionUtil::ConversionLossScope::ConversionLossScope() : m_opened(s_openLoad == nullptr)
{
    if (m_opened)
    {
        s_openLoad = this;
    }
}

tqVersionUtil::ConversionLossScope::~ConversionLossScope()
{
    // Without this test the end of an inner scope would close the outer load, and later reports
    // would no longer be checked against its keys.
    if (m_opened)
    {
        s_openLoad = nullptr;
    }
}

// Writes to the open load, whichever scope that is, and does nothing outside one. Only the
// pointers are kept, so both strings must outlive the reports that follow.
void tqVersionUtil::ConversionLossScope::setStep(const char* fromVersion, const char* toVersion)
{
    if (s_openLoad != nullptr)
    {
        s_openLoad->m_fromVersion = fromVersion;
        s_openLoad->m_toVersion = toVersion;
    }
}

void tqVersionUtil::ConversionLossScope::report(const char* key, const char* reason)
{
    ConversionLossScope* load = s_openLoad;
    if (load != nullptr)
    {
        // The key alone decides: a second loss of the same member stays silent even if its reason
        // or step differs.
        for (const tqCharString& reported : load->m_reported)
        {
            if (reported == key)
            {
                return;
            }
        }
        load->m_reported.pushBack(tqCharString(key));
    }
    // The step is named only when both tags are set; a load without a setStep call gets the
    // general wording below.
    if (load != nullptr && load->m_fromVersion != nullptr && load->m_toVersion != nullptr)
    {
        TQ_WARN(LOST_VALUE_ID, REPORT_FILE, __LINE__,
                "From " << load->m_fromVersion << " to " << load->m_toVersion << ", " << key
                        << " loses its value: " << reason << ".");
    }
    else
    {
        TQ_WARN(LOST_VALUE_ID, REPORT_FILE, __LINE__,
                key << " loses its value in the conversion: " << reason << ".");
    }
}

void tqVersionUtil::reportLostValue(const char* className, const char* memberName, const char* reason)
{
    ConversionLossScope::report(keyOf(className, memberName).cString(), reason);
}

void tqVersionUtil::reportIfValueLost(const tqVariant& oldObject, const char* memberName, const char* reason)
{
    if (oldObject.m_object == nullptr || oldObject.m_class == nullptr)
    {
        return;
    }
    const int index = oldObject.m_class->getMemberIndexByName(memberName);
    // A member the old class lacks has nothing to lose. Testing the index first also keeps a
    // negative one from reaching holdsDefault.
    if (index < 0 || tqObjectCopier::holdsDefault(oldObject.m_object, *oldObject.m_class, index))
    {
        return;
    }
    reportLostValue(oldObject.m_class->getName(), memberName, reason);
}

void tqVersionUtil::reportIfValuesLost(const tqVariant& oldObject, const char* const* memberNames, int count,
                                       const char* reason)
{
    for (int i = 0; i < count; ++i)
    {
        reportIfValueLost(oldObject, memberNames[i], reason);
    }
}

void tqVersionUtil::reportIfElementValuesLost(const tqVariant& oldObject, const char* arrayName,
                                              const char* const* memberNames, int count, const char* reason)
{
    const tqVersionMembers::ArrayContents elements = tqVersionMembers::arrayOf(oldObject, arrayName);
    if (elements.m_elementType != tqClassMember::TYPE_STRUCT || elements.m_elementClass == nullptr)
    {
        return;
    }
    for (tqInt32 i = 0; i < elements.m_count; ++i)
    {
        // The index is widened before the multiplication: 100000 elements of 40000 bytes span
        // 4000000000 bytes, more than a 32-bit int holds.
        const tqVariant element(elements.m_data + std::ptrdiff_t(i) * elements.m_elementSize,
                                elements.m_elementClass);
        reportIfValuesLost(element, memberNames, count, reason);
    }
}

void tqVersionUtil::CopyLosses::memberLost(const Loss& loss)
{
    Pending* added = m_pending.expandBy(1);
    if (added == nullptr)
    {
        // No room to wait for the version functions: better a report too many than one too few.
        ConversionLossScope::report(keyOf(loss.m_sourceClass->getName(), loss.m_source->getName()).cString(),
                                    loss.m_reason);
        return;
    }
    Pending& pending = *added;
    // Key and reason are stored as strings of their own, since the entry outlives this call.
    pending.m_key = keyOf(loss.m_sourceClass->getName(), loss.m_source->getName());
    pending.m_reason = loss.m_reason;
    pending.m_position = loss.m_position;
    pending.m_size = loss.m_size;
    pending.m_address = nullptr;
}

// The block must stay where it is until reportUnchanged, which reads through the addresses stored
// here.
void tqVersionUtil::CopyLosses::place(const char* block, tqInt32 size)
{
    for (Pending& pending : m_pending)
    {
        // Subtracting avoids the overflow that position plus size could cause. With a block of 64
        // bytes and a member of 16, position 48 still fits and 49 does not.
        if (pending.m_position < 0 || pending.m_size < 0 || pending.m_position > size - pending.m_size)
        {
            continue; // not within the copies: reported as it is
        }
        if (pending.m_written.setSize(pending.m_size) != TQ_SUCCESS)
        {
            continue;
        }
        // Set only once the buffer has its size, so a non-null address means m_written can be
        // compared. A failed setSize leaves null, and the loss is reported.
        pending.m_address = block + pending.m_position;
        tqCharString::memCpy(pending.m_written.begin(), pending.m_address, pending.m_size);
    }
}

void tqVersionUtil::CopyLosses::reportUnchanged()
{
    for (const Pending& pending : m_pending)
    {
        // The comparison is by bytes, so a function that stores the very value the copier wrote
        // counts as not having filled the member.
        const tqBool unchanged =
            pending.m_address == nullptr ||
            tqCharString::memCmp(pending.m_written.begin(), pending.m_address, pending.m_size) == 0;
        if (unchanged)
        {
            ConversionLossScope::report(pending.m_key.cString(), pending.m_reason.cString());
        }
    }
    // Drops the addresses into this step's block, so the next step starts with no entries.
    m_pending.clear();
}
