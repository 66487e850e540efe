#pragma once
// Writes reflected objects as the elements of an XML packfile: a tqobject element whose tqparam children
// give the member values, pointers written as the names of the objects they lead to. Names come from a
// name-from-address object, so that the same writer serves whole packfiles and single objects.
//
// Every text that comes from data (strings, characters, attribute values) is escaped so that the
// document stays well-formed: the five markup characters as named entities, control bytes and bytes of
// 127 and above as numeric references.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Serialize/Serialize/tqObjectWriter.h"

class tqClass;
class tqClassMember;
class tqStreamWriter;

class tqXmlObjectWriter : public tqObjectWriter
{
public:
    class NameFromAddress
    {
    public:
        virtual ~NameFromAddress() {}
        // Writes the name of the object at address into buffer (always terminated when bufferSize is
        // above 0) and returns the length of the whole name.
        virtual int nameFromAddress(const void* address, char* buffer, int bufferSize) = 0;
    };

    // names is not owned.
    explicit tqXmlObjectWriter(NameFromAddress* names);

    // The member lines of the object, at the current indentation; relocations are not used.
    tqResult writeObject(tqStreamWriter* writer, const void* object, const tqClass& klass,
                         tqRelocationInfo& relocations) override;
    // The bytes in Base64 inside a tqrawdata element.
    tqResult writeRaw(tqStreamWriter* writer, const void* data, int size) override;
    // A line break, the indentation and the tqobject start tag with the attributes name (when given) and
    // class, then attributes, a list of name and value texts ended by a null name; then the members one
    // level deeper and the end tag on its own line.
    virtual tqResult writeObjectWithElement(tqStreamWriter* writer, const void* object, const tqClass& klass,
                                            const char* name, const char* const* attributes);

    // Indentation in tabs.
    void adjustIndent(int delta);
    int getIndent() const { return m_indent.getSize() - 1; }

    // Appends text escaped for character data or attribute values.
    // TQ_FAILURE when out could not grow to take all of it.
    [[nodiscard]] static tqResult escape(const char* text, int length, tqArray<char>& out);

protected:
    tqInplaceArray<char, 16> m_indent; // tabs, kept zero-terminated
    NameFromAddress* m_names;
};
