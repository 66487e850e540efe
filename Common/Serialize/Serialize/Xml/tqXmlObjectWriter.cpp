/*
 * Turns an object in memory into XML text, using its class description to find each member's
 * offset, type and array size. The public write calls gather text in a buffer that is passed to
 * the stream writer in pieces, and they report success only after a last flush. The member walk
 * recurses into structs and arrays held by value, while pointers to objects are written as names
 * obtained from the name lookup. The indent string belongs to the writer object and is shared by
 * reference with the walk, so each push needs its matching pop. Raw bytes take a separate path, as
 * base64 inside a CDATA section.
 */
#include "Common/Serialize/Serialize/Xml/tqXmlObjectWriter.h"

#include <cstdarg>

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"
#include "Common/Base/Reflection/tqReflectionLimits.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"

namespace
{
const char* const REPORT_FILE = ".\\Serialize\\Xml\\tqXmlObjectWriter";
// Written unescaped in place of a null string, which keeps null apart from an empty string. Text
// passed through escape can't yield this reference, because the numbers escape writes stop at 255
// and a literal ampersand becomes &amp;.
const char* const NULL_STRING = "&#9216;";
const int NAME_BUFFER_SIZE = 256;
const int VALUES_PER_LINE = 16;
const int VALUES_BEFORE_BREAK = 50;
// Must be a multiple of 4, because writeRaw adds 4 characters at a time and tests the column for
// equality. 76 characters hold 19 groups, or 57 source bytes.
const int BASE64_LINE = 76;

typedef tqClassMember M;

// A member that isn't a C array has size 0 here and counts as one value, so callers can loop over
// the result without a special case.
int countOf(const tqClassMember& m)
{
    return m.m_cArraySize > 0 ? m.m_cArraySize : 1;
}

// Relies on the order of the type enum: whatever lies between TYPE_BOOL and TYPE_REAL is treated
// as a number. A type added inside that range also needs a case in writeElementValue, or it
// produces no text.
tqBool isPlainNumber(int type)
{
    return type >= M::TYPE_BOOL && type <= M::TYPE_REAL;
}

// Also a range test on the enum order. Types in the range are written as parenthesised groups of
// reals.
tqBool isMath(int type)
{
    return type >= M::TYPE_VECTOR4 && type <= M::TYPE_TRANSFORM;
}

// Copies the bytes instead of casting the pointer, so p needs no particular alignment and the read
// breaks no aliasing rule. The caller must ensure that sizeof(T) bytes are readable at p.
template <typename T> T load(const char* p)
{
    T v;
    tqCharString::memCpy(&v, p, int(sizeof(T)));
    return v;
}

// Text collected in a buffer and handed to the writer in large pieces.
class XmlText
{
public:
    explicit XmlText(tqStreamWriter* writer) : m_writer(writer), m_ok(true) {}
    ~XmlText() { flush(); }

    void append(const char* s, int n)
    {
        if (n <= 0)
        {
            return;
        }
        // Reserves n more characters and returns where they start. If that fails, the text is
        // dropped and the failure is remembered, so callers can go on appending and ask once at
        // the end.
        char* at = m_buffer.expandBy(n);
        if (at == nullptr)
        {
            m_ok = false;
            return;
        }
        tqCharString::memCpy(at, s, n);
        if (m_buffer.getSize() >= FLUSH_SIZE)
        {
            flush();
        }
    }
    void append(const char* s) { append(s, tqCharString::strLen(s)); }
    void append(char c) { append(&c, 1); }

    void appendf(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char line[512];
        va_list args;
        va_start(args, format);
        const int n = tqCharString::vsnprintf(line, int(sizeof(line)), format, args);
        va_end(args);
        append(line, n < 0 ? tqCharString::strLen(line) : n);
    }

    // Escapes straight into the buffer without a temporary copy. Because this bypasses append, the
    // flush threshold has to be tested here as well.
    void appendEscaped(const char* s, int n)
    {
        if (tqXmlObjectWriter::escape(s, n, m_buffer) != TQ_SUCCESS)
        {
            m_ok = false;
        }
        if (m_buffer.getSize() >= FLUSH_SIZE)
        {
            flush();
        }
    }
    void appendEscaped(const char* s) { appendEscaped(s, tqCharString::strLen(s)); }

    // A short write counts as failure. The buffer is cleared either way, so text that failed to go
    // out is not sent again and later appends start from an empty buffer.
    void flush()
    {
        const int n = m_buffer.getSize();
        if (n > 0 && m_writer->write(m_buffer.begin(), n) < n)
        {
            m_ok = false;
        }
        m_buffer.clear();
    }

    // Flushes first, since an error in the last piece would otherwise surface only in the
    // destructor, where no caller could see it. The destructor then finds an empty buffer.
    tqBool isOk()
    {
        flush();
        return m_ok && m_writer->isOk();
    }

private:
    enum
    {
        FLUSH_SIZE = 8192
    };
    tqStreamWriter* m_writer;
    // After an append the buffer holds less than FLUSH_SIZE, since reaching that size triggers a
    // flush. The extra 1024 leaves room for the next piece: 8191 characters plus 1024 is 9215,
    // still below 9216.
    tqInplaceArray<char, FLUSH_SIZE + 1024> m_buffer;
    // Sticky: once false it stays false, so one failed append or write makes the whole result a
    // failure even if later ones succeed.
    tqBool m_ok;
};

// Walks the members of one object and writes each as a tqparam element. It keeps references to the
// text buffer and the indent string, so both must outlive it. The depth passed along counts nested
// objects and bounds the recursion.
class MemberWriter
{
public:
    MemberWriter(XmlText& out, tqXmlObjectWriter::NameFromAddress* names, tqInplaceArray<char, 16>& indent)
        : m_out(out), m_names(names), m_indent(indent)
    {
    }

    void writeMembers(const char* object, const tqClass& klass, int depth)
    {
        const int n = klass.getNumMembers();
        for (int i = 0; i < n; ++i)
        {
            writeMember(object, klass.getMember(i), depth);
        }
    }

    // The last character of the indent is its terminating zero. It is overwritten with a tab and a
    // new zero is added, so the array remains a valid C string: one tab plus zero becomes two tabs
    // plus zero.
    void pushIndent()
    {
        m_indent.back() = '\t';
        m_indent.pushBack(0);
    }
    // Drops the old terminator and turns the last tab into the new one. The size test keeps the
    // final zero in place, so a surplus pop at level zero does nothing.
    void popIndent()
    {
        if (m_indent.getSize() > 1)
        {
            m_indent.popBack();
            m_indent.back() = 0;
        }
    }
    // Fetched afresh for each line instead of being kept, because a push can grow the array and
    // move its storage.
    const char* indent() const { return m_indent.begin(); }

    void writeName(const void* address)
    {
        char name[NAME_BUFFER_SIZE];
        // Makes the buffer a valid empty string before the lookup, so a lookup that writes nothing
        // results in empty text and not in stray stack bytes.
        name[0] = 0;
        if (address == nullptr || m_names == nullptr)
        {
            m_out.append("null");
            return;
        }
        m_names->nameFromAddress(address, name, NAME_BUFFER_SIZE);
        m_out.appendEscaped(name);
    }

private:
    // Writes one member: opening tag, element count for array types, value, closing tag. Ignored
    // members, and char pointers that are all null, leave only an XML comment, so a parser finds
    // no tqparam for them.
    void writeMember(const char* object, const tqClassMember& m, int depth)
    {
        const char* at = object + m.getOffset();
        const int type = m.m_type;
        if ((m.m_flags & M::SERIALIZE_IGNORED) != 0)
        {
            m_out.appendf("\n%s<!-- %s SERIALIZE_IGNORED -->", indent(), m.getName());
            return;
        }
        // Applies only if every entry of the member is null. With one non-null string in a C
        // array, the element is written and its null entries appear as NULL_STRING.
        if (type == M::TYPE_POINTER && m.m_subtype == M::TYPE_CHAR && allNull(at, countOf(m)))
        {
            m_out.appendf("\n%s<!-- <tqparam name=\"%s\">(null)</tqparam> -->", indent(), m.getName());
            return;
        }
        m_out.appendf("\n%s<tqparam name=\"", indent());
        m_out.appendEscaped(m.getName() != nullptr ? m.getName() : "");
        m_out.append("\"");
        switch (type)
        {
        case M::TYPE_ARRAY:
        case M::TYPE_INPLACEARRAY:
        case M::TYPE_SIMPLEARRAY:
            // These array types start with the data pointer, followed by the 32-bit count. With
            // 8-byte pointers the count is read at offset 8.
            m_out.appendf(" numelements=\"%i\"", arraySize(at + sizeof(void*)));
            break;
        case M::TYPE_HOMOGENEOUSARRAY:
            // This array type has a class pointer before the data pointer, so the count lies one
            // pointer further on, at offset 16 with 8-byte pointers.
            m_out.appendf(" numelements=\"%i\"", arraySize(at + 2 * sizeof(void*)));
            break;
        default:
            break;
        }
        m_out.append(">");
        writeValue(at, m, depth);
        m_out.append("</tqparam>");
    }

    static tqBool allNull(const char* at, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            if (load<const char*>(at + i * sizeof(void*)) != nullptr)
            {
                return false;
            }
        }
        return true;
    }

    // A negative stored count becomes 0, so both the numelements attribute and the element loops
    // treat it as an empty array.
    static tqInt32 arraySize(const char* at)
    {
        const tqInt32 n = load<tqInt32>(at);
        return n > 0 ? n : 0;
    }

    // Chooses the text form by member type. Values in the object itself are read at the given
    // address; for array types that address holds the header, and the elements are reached through
    // its data pointer.
    void writeValue(const char* at, const tqClassMember& m, int depth)
    {
        const int type = m.m_type;
        const int n = countOf(m);
        // Must come before the number test: a char array is one run of text of n characters, not a
        // list of separate values.
        if (type == M::TYPE_CHAR)
        {
            m_out.appendEscaped(at, n);
            return;
        }
        if (isPlainNumber(type) || isMath(type) || type == M::TYPE_ULONG)
        {
            writeNumbers(at, type, n);
            return;
        }
        switch (type)
        {
        case M::TYPE_CSTRING:
            for (int i = 0; i < n; ++i)
            {
                writeString(load<const char*>(at + i * sizeof(void*)));
            }
            break;
        case M::TYPE_POINTER:
            writePointers(at, m, n);
            break;
        case M::TYPE_FUNCTIONPOINTER:
            for (int i = 0; i < n; ++i)
            {
                m_out.append("null");
            }
            break;
        case M::TYPE_ENUM:
        case M::TYPE_FLAGS:
            writeEnumValues(at, m, n);
            break;
        case M::TYPE_STRUCT:
            // At the nesting limit the struct's contents are left out and the element stays empty.
            // The limit stops the recursion between writeValue, writeEmbedded and writeMembers.
            if (m.m_class != nullptr && depth < TQ_REFLECTION_MAX_NESTING)
            {
                pushIndent();
                for (int i = 0; i < n; ++i)
                {
                    // The index is widened before the multiplication, so a large array can't
                    // overflow a 32-bit offset. Consecutive structs lie getObjectSize bytes apart.
                    writeEmbedded(at + tqInt64(i) * m.m_class->getObjectSize(), *m.m_class, depth);
                }
                popIndent();
                // Runs after the pop, so the closing tqparam tag lines up with its opening tag.
                m_out.appendf("\n%s", indent());
            }
            break;
        // Only the member's name is recorded, in an XML comment; its stored value is not read.
        case M::TYPE_ZERO:
            m_out.appendf("<!-- zero %s -->", m.getName());
            break;
        case M::TYPE_ARRAY:
        case M::TYPE_INPLACEARRAY:
        case M::TYPE_SIMPLEARRAY:
            writeArray(load<const char*>(at), arraySize(at + sizeof(void*)), m, depth);
            break;
        case M::TYPE_HOMOGENEOUSARRAY:
            writeHomogeneous(at, depth);
            break;
        case M::TYPE_VARIANT:
            writeVariants(at, n);
            break;
        default:
            TQ_ERROR(0x40A18B57, REPORT_FILE, __LINE__, "Unhandled member type found!");
            break;
        }
    }

    // n values of a number or math type (or tqUlong), a line break after every VALUES_BEFORE_BREAK.
    void writeNumbers(const char* at, int type, int n)
    {
        const int size = type == M::TYPE_ULONG ? int(sizeof(tqUlong)) : M::getTypeProperties(type).m_size;
        for (int i = 0; i < n; ++i)
        {
            if (i > 0)
            {
                // The separator goes before each value but the first, so none trails. The value at
                // index 50 is preceded by a line break in place of a space, and so is the one at
                // index 100.
                m_out.append(i % VALUES_BEFORE_BREAK == 0 ? '\n' : ' ');
            }
            writeElementValue(at + i * size, type);
        }
    }

    // Pointers to char are strings; other pointers are the names of their objects.
    void writePointers(const char* at, const tqClassMember& m, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const void* p = load<const void*>(at + i * sizeof(void*));
            // The pointer is followed only for char. Other targets are written by name, so objects
            // that point at each other don't send the walk round in circles.
            if (m.m_subtype == M::TYPE_CHAR)
            {
                writeString(static_cast<const char*>(p));
                continue;
            }
            if (i > 0)
            {
                m_out.append(' ');
            }
            writeName(p);
        }
    }

    void writeEnumValues(const char* at, const tqClassMember& m, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            if (i > 0)
            {
                m_out.append(' ');
            }
            if (m.m_type == M::TYPE_FLAGS)
            {
                writeFlags(at, m, i);
            }
            else
            {
                writeEnum(at, m, i);
            }
        }
    }

    // Variants without an object or a class are left out.
    void writeVariants(const char* at, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            // A variant is a pair of pointers, object then class, which makes the stride two
            // pointers.
            const char* v = at + tqInt64(i) * 2 * sizeof(void*);
            const void* object = load<const void*>(v);
            const void* klass = load<const void*>(v + sizeof(void*));
            if (object != nullptr && klass != nullptr)
            {
                writeVariant(object, klass, i + 1 < n);
            }
        }
    }

    void writeVariant(const void* object, const void* klass, tqBool more)
    {
        m_out.append('(');
        writeName(object);
        m_out.append(' ');
        writeName(klass);
        if (more)
        {
            m_out.append(' ');
        }
        m_out.append(')');
    }

    void writeString(const char* s)
    {
        // Uses append, not appendEscaped, since escaping would turn the reference's ampersand into
        // &amp; and make it ordinary text.
        if (s == nullptr)
        {
            m_out.append(NULL_STRING);
            return;
        }
        m_out.appendEscaped(s);
    }

    // Writes one value without any separator; the callers place spaces and line breaks. Small
    // integers are widened so that they print as numbers, and reals use %f with six decimals, so a
    // third becomes 0.333333.
    void writeElementValue(const char* p, int type)
    {
        switch (type)
        {
        case M::TYPE_BOOL:
            m_out.append(*p != 0 ? "true" : "false");
            break;
        case M::TYPE_INT8:
            m_out.appendf("%i", int(load<tqInt8>(p)));
            break;
        case M::TYPE_INT16:
            m_out.appendf("%i", int(load<tqInt16>(p)));
            break;
        case M::TYPE_INT32:
            m_out.appendf("%i", int(load<tqInt32>(p)));
            break;
        case M::TYPE_UINT8:
            m_out.appendf("%u", unsigned(load<tqUint8>(p)));
            break;
        case M::TYPE_UINT16:
            m_out.appendf("%u", unsigned(load<tqUint16>(p)));
            break;
        case M::TYPE_UINT32:
            m_out.appendf("%u", unsigned(load<tqUint32>(p)));
            break;
        case M::TYPE_ULONG:
            // The file form keeps 32 bits.
            m_out.appendf("%u", unsigned(tqUint32(load<tqUlong>(p))));
            break;
        case M::TYPE_INT64:
            m_out.appendf("%lld", static_cast<long long>(load<tqInt64>(p)));
            break;
        case M::TYPE_UINT64:
            m_out.appendf("%llu", static_cast<unsigned long long>(load<tqUint64>(p)));
            break;
        case M::TYPE_REAL:
            m_out.appendf("%f", double(load<tqReal>(p)));
            break;
        case M::TYPE_VECTOR4:
        case M::TYPE_QUATERNION:
            writeGroup(p, 4);
            break;
        case M::TYPE_MATRIX3:
        case M::TYPE_ROTATION:
            // The three groups start 16 bytes apart, although only three 4-byte reals are taken
            // from each. The fourth real of each row is padding and is skipped.
            writeGroup(p, 3);
            writeGroup(p + 16, 3);
            writeGroup(p + 32, 3);
            break;
        case M::TYPE_QSTRANSFORM:
            // Three parts at 16-byte steps: three reals, then four, then three. The order and the
            // group lengths are part of the text form.
            writeGroup(p, 3);
            writeGroup(p + 16, 4);
            writeGroup(p + 32, 3);
            break;
        case M::TYPE_MATRIX4:
            for (int c = 0; c < 4; ++c)
            {
                writeGroup(p + c * 16, 4);
            }
            break;
        case M::TYPE_TRANSFORM:
            for (int c = 0; c < 4; ++c)
            {
                writeGroup(p + c * 16, 3);
            }
            break;
        default:
            break;
        }
    }

    void writeGroup(const char* p, int n)
    {
        if (n == 4)
        {
            m_out.appendf("(%f %f %f %f)", double(load<tqReal>(p)), double(load<tqReal>(p + 4)),
                          double(load<tqReal>(p + 8)), double(load<tqReal>(p + 12)));
        }
        else
        {
            m_out.appendf("(%f %f %f)", double(load<tqReal>(p)), double(load<tqReal>(p + 4)),
                          double(load<tqReal>(p + 8)));
        }
    }

    // Reads entry i using the storage size of the member's subtype, which may be smaller than int.
    // A size other than 1, 2 or 4 gives 0. The sign choice matters only for the narrow sizes: a
    // byte 0xFF reads as -1 when signed and as 255 when unsigned.
    static int enumValue(const char* at, const tqClassMember& m, int i, tqBool isSigned)
    {
        const int size = M::getTypeProperties(m.m_subtype).m_size;
        const char* p = at + i * (size > 0 ? size : 0);
        switch (size)
        {
        case 1:
            return isSigned ? int(load<tqInt8>(p)) : int(load<tqUint8>(p));
        case 2:
            return isSigned ? int(load<tqInt16>(p)) : int(load<tqUint16>(p));
        case 4:
            return int(load<tqInt32>(p));
        default:
            return 0;
        }
    }

    void writeEnum(const char* at, const tqClassMember& m, int i)
    {
        // Read as signed so that a negative enumerator kept in a narrow field still matches: a
        // stored byte 0xFF is looked up as -1.
        const int value = enumValue(at, m, i, true);
        const char* name = nullptr;
        if (m.m_enum != nullptr && m.m_enum->getNameOfValue(value, &name) == TQ_SUCCESS && name != nullptr)
        {
            m_out.appendEscaped(name);
            return;
        }
        // Keeps the number in the text when there is no enum description or no name for the value.
        m_out.appendf("INVALID_VALUE_%i", value);
    }

    void writeFlags(const char* at, const tqClassMember& m, int i)
    {
        // Read as unsigned because sign extension would add bits that aren't stored. A byte 0x80
        // must stay 0x80 and not become 0xFFFFFF80, whose upper bits would be reported as unknown.
        const int value = enumValue(at, m, i, false);
        if (value == 0)
        {
            m_out.append("0");
            return;
        }
        tqArray<const char*> names;
        // Starts as the full value, so without an enum description all the bits are reported as
        // unknown in hexadecimal.
        int bitsLeft = value;
        if (m.m_enum != nullptr)
        {
            m.m_enum->decomposeFlags(value, names, bitsLeft);
        }
        for (int k = 0; k < names.getSize(); ++k)
        {
            if (k > 0)
            {
                m_out.append('|');
            }
            m_out.appendEscaped(names[k] != nullptr ? names[k] : "");
        }
        if (bitsLeft != 0)
        {
            // The leading bar is added only after a name. If a value of 5 yields the name A and
            // leaves bit 4, the text is A, a bar, the XML comment and 0x4.
            m_out.appendf("%s<!-- UNKNOWN BITS -->0x%x", names.getSize() > 0 ? "|" : "", unsigned(bitsLeft));
        }
    }

    // Writes a struct held by value as a nested tqobject element. This is where depth grows by
    // one; the callers check the limit before calling.
    void writeEmbedded(const char* object, const tqClass& klass, int depth)
    {
        m_out.appendf("\n%s<tqobject>", indent());
        pushIndent();
        writeMembers(object, klass, depth + 1);
        popIndent();
        m_out.appendf("\n%s</tqobject>", indent());
    }

    // Writes the elements one indent level deeper, in a layout chosen by the subtype. An empty
    // array returns before the push, so its closing tag follows directly on the same line.
    void writeArray(const char* data, tqInt32 size, const tqClassMember& m, int depth)
    {
        if (size <= 0 || data == nullptr)
        {
            return;
        }
        const int sub = m.m_subtype;
        pushIndent();
        if (isPlainNumber(sub) || sub == M::TYPE_ULONG || sub == M::TYPE_POINTER)
        {
            writeNumberElements(data, size, sub);
        }
        else if (isMath(sub))
        {
            const int size1 = M::getTypeProperties(sub).m_size;
            for (tqInt32 i = 0; i < size; ++i)
            {
                m_out.appendf("\n%s", indent());
                writeElementValue(data + tqInt64(i) * size1, sub);
            }
        }
        else if (sub == M::TYPE_CSTRING)
        {
            for (tqInt32 i = 0; i < size; ++i)
            {
                m_out.appendf("\n%s<tqcstring>", indent());
                writeString(load<const char*>(data + tqInt64(i) * sizeof(void*)));
                m_out.append("</tqcstring>");
            }
        }
        else if (sub == M::TYPE_STRUCT)
        {
            if (m.m_class != nullptr && depth < TQ_REFLECTION_MAX_NESTING)
            {
                for (tqInt32 i = 0; i < size; ++i)
                {
                    writeEmbedded(data + tqInt64(i) * m.m_class->getObjectSize(), *m.m_class, depth);
                }
            }
        }
        else if (sub == M::TYPE_VARIANT)
        {
            m_out.appendf("\n%s", indent());
            for (tqInt32 i = 0; i < size; ++i)
            {
                const char* v = data + tqInt64(i) * 2 * sizeof(void*);
                // Unlike writeVariants, this writes entries with null pointers too, as the word
                // null, so the number of entries agrees with numelements.
                writeVariant(load<const void*>(v), load<const void*>(v + sizeof(void*)), i + 1 < size);
            }
        }
        else if (sub == M::TYPE_ZERO)
        {
            m_out.appendf("<!-- zero array %s -->", m.getName());
        }
        popIndent();
        m_out.appendf("\n%s", indent());
    }

    // Elements of a number type, tqUlong or pointers (by name), VALUES_PER_LINE to a line.
    void writeNumberElements(const char* data, tqInt32 size, int sub)
    {
        const int size1 = sub == M::TYPE_ULONG || sub == M::TYPE_POINTER ? int(sizeof(void*))
                                                                         : M::getTypeProperties(sub).m_size;
        for (tqInt32 i = 0; i < size; ++i)
        {
            // Each line starts with a break and the indent, and the other values follow a space.
            // With 40 elements the lines hold 16, 16 and 8 values.
            m_out.append(i % VALUES_PER_LINE == 0 ? "\n" : " ");
            if (i % VALUES_PER_LINE == 0)
            {
                m_out.append(indent());
            }
            const char* p = data + tqInt64(i) * size1;
            if (sub == M::TYPE_POINTER)
            {
                writeName(load<const void*>(p));
            }
            else if (sub == M::TYPE_CHAR)
            {
                m_out.appendEscaped(p, 1);
            }
            else
            {
                writeElementValue(p, sub);
            }
        }
    }

    void writeHomogeneous(const char* at, int depth)
    {
        // The element class comes from the array itself, not from the member description, so it is
        // known only at run time. It supplies both the element size and the member list.
        const tqClass* klass = load<const tqClass*>(at);
        const char* data = load<const char*>(at + sizeof(void*));
        const tqInt32 size = arraySize(at + 2 * sizeof(void*));
        pushIndent();
        m_out.appendf("\n%s<!-- Homogeneous Class -->", indent());
        if (klass == nullptr)
        {
            m_out.append("null");
            // This early return has to undo the push itself, or the lines that follow would be
            // indented one level too deep.
            popIndent();
            return;
        }
        writeName(klass);
        if (data != nullptr && depth < TQ_REFLECTION_MAX_NESTING)
        {
            for (tqInt32 i = 0; i < size; ++i)
            {
                writeEmbedded(data + tqInt64(i) * klass->getObjectSize(), *klass, depth);
            }
        }
        popIndent();
    }

    XmlText& m_out;
    tqXmlObjectWriter::NameFromAddress* m_names;
    tqInplaceArray<char, 16>& m_indent;
};

// The position of a character is the 6-bit value it encodes, from A for 0 to the slash for 63, so
// the order must not change.
const char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
} // namespace

// The single zero makes the indent a valid empty string. The indent code relies on it, since it
// reads and overwrites the last element.
tqXmlObjectWriter::tqXmlObjectWriter(NameFromAddress* names) : m_names(names)
{
    m_indent.pushBack(0);
}

// Moves the indent by delta levels, with negative values moving outwards. Going out stops at level
// zero: a delta of -5 at level 2 removes two tabs and ignores the rest.
void tqXmlObjectWriter::adjustIndent(int delta)
{
    for (; delta > 0; --delta)
    {
        m_indent.back() = '\t';
        m_indent.pushBack(0);
    }
    for (; delta < 0 && m_indent.getSize() > 1; ++delta)
    {
        m_indent.popBack();
        m_indent.back() = 0;
    }
}

// Appends the escaped text to out, leaving what is already there. It works byte by byte, so a
// character encoded in several bytes becomes several references. On failure, the part already
// appended remains in out.
tqResult tqXmlObjectWriter::escape(const char* text, int length, tqArray<char>& out)
{
    for (int i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const char* entity = nullptr;
        switch (c)
        {
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '&':
            entity = "&amp;";
            break;
        case '"':
            entity = "&quot;";
            break;
        case '\'':
            entity = "&apos;";
            break;
        default:
            break;
        }
        // The longest reference is for byte 255, six characters plus the terminating zero, which
        // fits in 8. The array is declared outside the if because entity still points into it
        // below.
        char reference[8];
        if (entity == nullptr && (c < 32 || c >= 127))
        {
            // Every control byte is a reference: raw ones would make the document ill-formed.
            tqCharString::snprintf(reference, int(sizeof(reference)), "&#%u;", unsigned(c));
            entity = reference;
        }
        if (entity == nullptr)
        {
            if (out.tryPushBack(char(c)) != TQ_SUCCESS)
            {
                return TQ_FAILURE;
            }
            continue;
        }
        const int n = tqCharString::strLen(entity);
        char* at = out.expandBy(n);
        if (at == nullptr)
        {
            return TQ_FAILURE;
        }
        tqCharString::memCpy(at, entity, n);
    }
    return TQ_SUCCESS;
}

// Writes only the members, without an enclosing element, starting at the current indent. The
// object must have the memory layout that klass describes.
tqResult tqXmlObjectWriter::writeObject(tqStreamWriter* writer, const void* object, const tqClass& klass,
                                        tqRelocationInfo& relocations)
{
    (void)relocations;
    if (writer == nullptr || object == nullptr)
    {
        return TQ_FAILURE;
    }
    XmlText out(writer);
    MemberWriter members(out, m_names, m_indent);
    members.writeMembers(static_cast<const char*>(object), klass, 0);
    return out.isOk() ? TQ_SUCCESS : TQ_FAILURE;
}

// Wraps the members in a tqobject element with the class name, an optional name and the caller's
// extra attributes. The attributes are a flat list of name and value pointers that ends with a
// null name.
tqResult tqXmlObjectWriter::writeObjectWithElement(tqStreamWriter* writer, const void* object,
                                                   const tqClass& klass, const char* name,
                                                   const char* const* attributes)
{
    if (writer == nullptr || object == nullptr)
    {
        return TQ_FAILURE;
    }
    XmlText out(writer);
    out.appendf("\n%s<tqobject", m_indent.begin());
    if (name != nullptr)
    {
        out.append(" name=\"");
        out.appendEscaped(name);
        out.append("\"");
    }
    out.append(" class=\"");
    out.appendEscaped(klass.getName() != nullptr ? klass.getName() : "");
    out.append("\"");
    // Only the name position is tested for the end, so a null value doesn't stop the list; it is
    // written as an empty attribute. Names go out as given, while values are escaped.
    for (const char* const* a = attributes; a != nullptr && a[0] != nullptr; a += 2)
    {
        out.append(" ");
        out.append(a[0]);
        out.append("=\"");
        out.appendEscaped(a[1] != nullptr ? a[1] : "");
        out.append("\"");
    }
    out.append(">");
    MemberWriter members(out, m_names, m_indent);
    // Changes the shared indent string, so the matching pop must come before the closing tag is
    // written from m_indent below.
    members.pushIndent();
    members.writeMembers(static_cast<const char*>(object), klass, 0);
    members.popIndent();
    out.appendf("\n%s</tqobject>", m_indent.begin());
    return out.isOk() ? TQ_SUCCESS : TQ_FAILURE;
}

// Writes the bytes as base64, with the original byte count in the size attribute. Null data is
// accepted if size is 0. The base64 characters include no square bracket, so the content can't end
// the CDATA section early.
tqResult tqXmlObjectWriter::writeRaw(tqStreamWriter* writer, const void* data, int size)
{
    if (writer == nullptr || size < 0 || (data == nullptr && size > 0))
    {
        return TQ_FAILURE;
    }
    XmlText out(writer);
    out.appendf("\n%s<tqrawdata size=\"%i\"><![CDATA[\n", m_indent.begin(), size);
    const unsigned char* p = static_cast<const unsigned char*>(data);
    int column = 0;
    for (int i = 0; i < size; i += 3)
    {
        // The last group may have only one or two bytes. This count guards the reads of p[i + 1]
        // and p[i + 2] and decides how many padding signs are written.
        const int n = size - i < 3 ? size - i : 3;
        const unsigned v = (unsigned(p[i]) << 16) | (n > 1 ? unsigned(p[i + 1]) << 8 : 0u) |
                           (n > 2 ? unsigned(p[i + 2]) : 0u);
        // Splits the 24 bits into four 6-bit indexes. The bytes 4D 61 6E give 19, 22, 5 and 46,
        // which is TWFu; the single byte 4D gives 19 and 16 plus two padding signs, which is TQ==.
        char group[4] = {BASE64_ALPHABET[(v >> 18) & 63], BASE64_ALPHABET[(v >> 12) & 63],
                         n > 1 ? BASE64_ALPHABET[(v >> 6) & 63] : '=', n > 2 ? BASE64_ALPHABET[v & 63] : '='};
        out.append(group, 4);
        column += 4;
        if (column == BASE64_LINE)
        {
            out.append('\n');
            column = 0;
        }
    }
    out.append("\n]]></tqrawdata>");
    return out.isOk() ? TQ_SUCCESS : TQ_FAILURE;
}
