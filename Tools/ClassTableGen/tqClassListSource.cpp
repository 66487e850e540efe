/*
 * Turns a parsed and analysed release into C++ source text holding its class tables, and writes a
 * second source that constructs the registries over such tables. writeReleaseSource checks the
 * tag, then lets one Writer fill a string stream: declarations first, then enums, then the
 * members, defaults and descriptor of each class, and last the class list. The two sources meet
 * only at link time, through the names that namespaceOf derives from the release tag. Names are
 * looked up without a check that they exist, so the Analysis must come from the same Release and
 * have its references resolved.
 */
#include "tqClassListSource.h"

#include <cstdio>
#include <set>
#include <sstream>

#include "tqClassListDefaults.h"

namespace tqClassList
{
namespace
{
// Plain ASCII ranges instead of std::isalnum, so the locale cannot change which characters go into
// an identifier unescaped.
bool isAlnum(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Makes a quoted C++ literal of arbitrary bytes. The question mark is escaped as well, so that no
// trigraph can form.
std::string literal(const std::string& bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes)
    {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?')
        {
            out += char(c);
        }
        else
        {
            char buf[8];
            // An octal escape ends after three digits, so a digit that follows is not drawn into
            // it: byte 10 followed by '1' becomes \0121, which reads back as the two characters. A
            // hex escape would go on reading digits.
            std::snprintf(buf, sizeof(buf), "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

// Writes the half-open range from..to, 16 values a line counted from the start of the range. Each
// line begins with its line break, so the caller ends the last one. The cast to unsigned makes the
// stream print a number instead of a character.
void writeBytes(std::ostream& out, const std::vector<std::uint8_t>& block, std::size_t from, std::size_t to)
{
    for (std::size_t b = from; b < to; ++b)
    {
        out << ((b - from) % 16 == 0 ? "\n    " : " ") << unsigned(block[b]) << ",";
    }
}

// Writes one release. It keeps only references to its arguments, which must outlive it, and
// m_structDefaults carries a fact from writeDefaults to writeDescriptor, so a Writer serves a
// single run.
class Writer
{
public:
    Writer(const Release& r, const Analysis& a, std::ostringstream& out, std::string& error)
        : m_release(r), m_analysis(a), m_out(out), m_error(error)
    {
    }

    bool run(const std::string& dataName);

private:
    const Class& cls(int i) const { return m_release.m_classes[i]; }
    // A class gets a descriptor when it is complete or when something refers to it by name only;
    // run leaves the others out.
    bool emitted(int i) const { return m_analysis.m_complete[i] || m_analysis.m_nameOnlyTarget[i]; }
    std::string descriptor(int i) const { return escapeName(cls(i).m_name) + "Class"; }
    std::string classPointer(const std::string& name) const;
    std::string enumPointer(const EnumRef& ref) const;
    const Enum* enumOf(const EnumRef& ref) const;
    void writeEnumArrays(const std::string& prefix, const std::vector<const Enum*>& enums,
                         const std::vector<std::string>& enumPrefixes);
    void writeEnums();
    void writeMembers(int i);
    bool writeDefaults(int i);
    void writeDescriptor(int i);

    const Release& m_release;
    const Analysis& m_analysis;
    std::ostringstream& m_out;
    std::string& m_error;
    std::set<int> m_structDefaults; // classes whose defaults block is a packed struct
};

std::string Writer::classPointer(const std::string& name) const
{
    if (name.empty())
    {
        return "nullptr";
    }
    // The name must be in m_classIndex, and the class must be one that emitted() accepts, since
    // only those descriptors are declared in the output.
    return "&" + descriptor(m_analysis.m_classIndex.at(name));
}

// Null both for a member without an enum and for an enum whose items are not known. Otherwise the
// result points into the release and stays valid as long as that is unchanged.
const Enum* Writer::enumOf(const EnumRef& ref) const
{
    if (ref.m_kind == EnumRef::NONE)
    {
        return nullptr;
    }
    const std::vector<Enum>& list = ref.m_kind == EnumRef::FREE_ENUM
                                        ? m_release.m_freeEnums
                                        : cls(m_analysis.m_classIndex.at(ref.m_owner)).m_enums;
    // The result of findEnum is used as an index unchecked: the enum must exist in the list chosen
    // above.
    const Enum& e = list[findEnum(list, ref.m_name)];
    return e.m_itemsKnown ? &e : nullptr;
}

// Members point straight at the enum records, so no member array needs completing at start-up.
std::string Writer::enumPointer(const EnumRef& ref) const
{
    if (ref.m_kind == EnumRef::NONE)
    {
        return "nullptr";
    }
    if (ref.m_kind == EnumRef::FREE_ENUM)
    {
        // A free enum is written as an array of its own with one record, hence the fixed index 0.
        return "&_f" + escapeName(ref.m_name) + "Enums[0]";
    }
    const int owner = m_analysis.m_classIndex.at(ref.m_owner);
    // The index counts within the written array, which holds the enums of m_declaredEnums and not
    // all of m_enums, so the position in m_enums cannot be used directly.
    const int position = declaredEnumPosition(m_analysis, owner, findEnum(cls(owner).m_enums, ref.m_name));
    return "&" + escapeName(ref.m_owner) + "Enums[" + std::to_string(position) + "]";
}

// enums and prefixes run in parallel, one prefix for each enum. The item arrays come first because
// the records below them refer to them by name.
void Writer::writeEnumArrays(const std::string& arrayName, const std::vector<const Enum*>& enums,
                             const std::vector<std::string>& prefixes)
{
    for (std::size_t e = 0; e < enums.size(); ++e)
    {
        // C++ has no arrays of length zero, so an enum without items gets no array; its record
        // holds nullptr and a count of 0 instead.
        if (enums[e]->m_items.empty())
        {
            continue;
        }
        // A const object at namespace scope has internal linkage unless it is declared extern, so
        // the word is needed for other sources to reach these tables.
        m_out << "extern const tqInternalClassEnumItem " << prefixes[e] << "EnumItems[] = {\n";
        for (const EnumItem& item : enums[e]->m_items)
        {
            m_out << "    {" << item.m_value << ", " << literal(item.m_name) << "},\n";
        }
        m_out << "};\n";
    }
    m_out << "extern const tqInternalClassEnum " << arrayName << "[] = {\n";
    for (std::size_t e = 0; e < enums.size(); ++e)
    {
        const std::string items = enums[e]->m_items.empty() ? "nullptr" : prefixes[e] + "EnumItems";
        m_out << "    {" << literal(enums[e]->m_name) << ", " << items << ", " << enums[e]->m_items.size()
              << ", nullptr, 0},\n";
    }
    m_out << "};\n";
    // Gives each enum a pointer under its own name, so that users need not know its position in
    // the array.
    for (std::size_t e = 0; e < enums.size(); ++e)
    {
        m_out << "extern const tqClassEnum* const " << prefixes[e] << "Enum = &" << arrayName << "[" << e
              << "];\n";
    }
    m_out << "\n";
}

// Must run before members and descriptors are written, as both name these arrays. Whether a class
// gets an enum array depends on m_declaredEnums alone, not on emitted().
void Writer::writeEnums()
{
    for (const Enum& e : m_release.m_freeEnums)
    {
        if (e.m_itemsKnown)
        {
            const std::string prefix = "_f" + escapeName(e.m_name);
            // For a free enum "Kind" this gives _fKindEnumItems, _fKindEnums and _fKindEnum.
            writeEnumArrays(prefix + "Enums", {&e}, {prefix});
        }
    }
    for (int i = 0; i < int(m_release.m_classes.size()); ++i)
    {
        std::vector<const Enum*> enums;
        std::vector<std::string> prefixes;
        for (int e : m_analysis.m_declaredEnums[i])
        {
            enums.push_back(&cls(i).m_enums[e]);
            // For class "A_b" and enum "Kind" the prefix is A_ub_eKind, so the items are
            // A_ub_eKindEnumItems and the pointer A_ub_eKindEnum, while the array of the class is
            // A_ubEnums.
            prefixes.push_back(escapeName(cls(i).m_name) + "_e" + escapeName(cls(i).m_enums[e].m_name));
        }
        if (!enums.empty())
        {
            writeEnumArrays(escapeName(cls(i).m_name) + "Enums", enums, prefixes);
        }
    }
}

// Called only for a class with members, since the array may not be empty. The values are
// positional and must keep the field order of tqInternalClassMember.
void Writer::writeMembers(int i)
{
    m_out << "tqInternalClassMember " << descriptor(i) << "_Members[] = {\n";
    for (const Member& m : cls(i).m_members)
    {
        // A member names a class that is not complete only through a pointer; it gets the name-only
        // descriptor.
        m_out << "    {" << literal(m.m_name) << ", " << classPointer(m.m_className) << ", "
              << enumPointer(m.m_enum) << ", M::TYPE_" << typeNameOf(m.m_type) << ", M::TYPE_"
              << typeNameOf(m.m_subtype) << ", " << m.m_arraySize << ", " << m.m_flags << ", 0, nullptr},\n";
    }
    m_out << "};\n";
}

// Writes the block of default values, if the class has one. True also when there is nothing to
// write; false, with the reason in m_error, ends the whole run.
bool Writer::writeDefaults(int i)
{
    std::vector<const Enum*> memberEnums;
    for (const Member& m : cls(i).m_members)
    {
        // One entry for each member, in member order, null entries included, so that the list
        // stays in step with m_members.
        memberEnums.push_back(enumOf(m.m_enum));
    }
    std::vector<std::uint8_t> block;
    std::vector<std::size_t> strings;
    if (!buildDefaultsBlock(cls(i), memberEnums, block, m_error, &strings))
    {
        return false;
    }
    // writeDescriptor does not see the block and goes by the members' m_default texts. The two
    // must agree, or the descriptor would name a block that was never written.
    if (block.empty())
    {
        return true;
    }
    if (m_release.m_classVersion == 1)
    {
        // The first generation keeps its has-vtable flag in the slot of the defaults pointer.
        m_error = "class '" + cls(i).m_name + "': a class version 1 release has no defaults";
        return false;
    }
    const std::string name = escapeName(cls(i).m_name) + "_Default";
    if (strings.empty())
    {
        m_out << "alignas(4) extern const unsigned char " << name << "[] = {";
        writeBytes(m_out, block, 0, block.size());
        m_out << "\n};\n";
        return true;
    }
    // A string default is an address, which only a pointer field can hold in constant data; the packed
    // struct keeps the byte offsets of the block, where such a slot is aligned to 4 only.
    m_structDefaults.insert(i);
    // Declarations and initialisers are collected side by side in one pass, so field n of the
    // struct always meets value n. The offsets in strings must be ascending. With 8-byte pointers,
    // a block of 24 bytes and a string slot at 8 give m_0[8], the pointer m_1 and m_2[8].
    std::ostringstream fields;
    std::ostringstream values;
    std::size_t at = 0;
    int field = 0;
    // The block's end acts as a last slot, so the bytes after the final string go through the same
    // loop.
    strings.push_back(block.size());
    for (std::size_t slot : strings)
    {
        // Skipped when a slot lies at the start or directly after another one, where the byte
        // array would have length zero.
        if (slot > at)
        {
            fields << "    unsigned char m_" << field++ << "[" << slot - at << "];\n";
            values << "{";
            writeBytes(values, block, at, slot);
            values << "\n    }, ";
        }
        if (slot < block.size())
        {
            fields << "    const char* m_" << field++ << ";\n";
            values << "\"\", ";
            // This is the pointer size of the generator itself. The static_assert written below
            // stops the output from compiling for a target whose pointers differ in size.
            at = slot + sizeof(void*);
        }
    }
    m_out << "struct __attribute__((packed)) " << name << "Struct\n{\n"
          << fields.str() << "};\n"
          << "static_assert(sizeof(" << name << "Struct) == " << block.size() << ");\n"
          << "alignas(4) extern const " << name << "Struct " << name << " = {" << values.str() << "};\n";
    return true;
}

// Must follow writeDefaults for the same class, which records in m_structDefaults whether the
// block is a struct. A class that is only named gets no parent, members or defaults, but keeps its
// enums.
void Writer::writeDescriptor(int i)
{
    const Class& c = cls(i);
    const bool complete = m_analysis.m_complete[i];
    const std::size_t numEnums = m_analysis.m_declaredEnums[i].size();
    // A byte array turns into a pointer by itself, while a struct needs its address taken. In the
    // output, constinit makes the compiler reject a descriptor that would need construction at
    // start-up.
    const std::size_t numMembers = complete ? c.m_members.size() : 0;
    bool hasDefaults = false;
    for (const Member& m : c.m_members)
    {
        hasDefaults = hasDefaults || !m.m_default.empty();
    }
    const std::string name = escapeName(c.m_name);
    m_out << "constinit tqClass " << descriptor(i) << "(" << literal(c.m_name) << ", "
          << (complete ? classPointer(c.m_parent) : "nullptr") << ", 0, nullptr, " << c.m_interfaces << ", "
          << (numEnums != 0 ? name + "Enums" : "nullptr") << ", " << numEnums << ", "
          << (numMembers != 0 ? descriptor(i) + "_Members" : "nullptr") << ", " << numMembers << ", "
          << (complete && hasDefaults ? (m_structDefaults.count(i) != 0 ? "&" : "") + name + "_Default"
                                      : "nullptr")
          << ", nullptr, 0, " << c.m_describedVersion << ");\n";
}

// On false the stream is left with part of the source, which the caller must discard.
bool Writer::run(const std::string& dataName)
{
    const std::string ns = namespaceOf(m_release.m_tag);
    m_out << "// Generated by tqClassTableGen from " << dataName
          << ". Edit the data file, not this source.\n\n"
          << "#include \"Common/Base/Reflection/tqInternalClass.h\"\n\n"
          << "typedef tqClassMember M;\n\n"
          << "namespace " << ns << "\n{\n"
          << "extern const char VersionString[] = " << literal(m_release.m_tag) << ";\n"
          << "extern const int ClassVersion = " << m_release.m_classVersion << ";\n\n";
    // Every descriptor is declared before any is defined, because parents and members may point to
    // classes that come later or back to the class itself.
    for (int i = 0; i < int(m_release.m_classes.size()); ++i)
    {
        if (emitted(i))
        {
            m_out << "extern tqClass " << descriptor(i) << ";\n";
        }
    }
    m_out << "\n";
    writeEnums();
    for (int i = 0; i < int(m_release.m_classes.size()); ++i)
    {
        if (!emitted(i))
        {
            continue;
        }
        if (m_analysis.m_complete[i])
        {
            if (!cls(i).m_members.empty())
            {
                writeMembers(i);
            }
            if (!writeDefaults(i))
            {
                return false;
            }
        }
        writeDescriptor(i);
        m_out << "\n";
    }
    // The closing nullptr ends the list for its readers and keeps the array valid even with no
    // classes. Each index in m_listOrder must be of a class that emitted() accepts.
    m_out << "extern const tqClass* const Classes[] = {\n";
    for (int i : m_analysis.m_listOrder)
    {
        m_out << "    &" << descriptor(i) << ",\n";
    }
    m_out << "    nullptr};\n} // namespace " << ns << "\n";
    return true;
}
} // namespace

// Example: "3D_a" becomes _x33D_ua. The digit is escaped only because it comes first.
std::string escapeName(const std::string& name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        // Unsigned, so that a byte above 0x7F prints as two hex digits and is not sign-extended to
        // eight.
        const unsigned char c = (unsigned char)name[i];
        if (c == '_')
        {
            out += "_u";
        }
        else if (isAlnum(c) && !(i == 0 && c >= '0' && c <= '9'))
        {
            out += char(c);
        }
        else
        {
            char buf[8];
            std::snprintf(buf, sizeof(buf), "_x%02x", c);
            out += buf;
        }
    }
    return out;
}

std::string namespaceOf(const std::string& tag)
{
    // rfind with position 0 tests for a prefix. The prefix is optional: "4.0.0-b1" gives the same
    // namespace as the tag with it.
    std::string rest = tag.rfind("Tarqo", 0) == 0 ? tag.substr(5) : tag;
    std::string token;
    for (unsigned char c : rest)
    {
        if (c == '.' || c == '-')
        {
            continue;
        }
        if (!isAlnum(c))
        {
            // Other characters, the underscore among them, make the whole tag unusable instead of
            // being dropped.
            return std::string();
        }
        token += char(c);
    }
    return token.empty() ? std::string() : "tqTarqo" + token + "Classes";
}

bool writeReleaseSource(const Release& release, const Analysis& analysis, const std::string& dataName,
                        std::string& source, std::string& error)
{
    // Checked before anything is written, as run puts the name into the text without looking at
    // it.
    if (namespaceOf(release.m_tag).empty())
    {
        error = "release tag '" + release.m_tag + "' gives no namespace name";
        return false;
    }
    std::ostringstream out;
    Writer writer(release, analysis, out, error);
    if (!writer.run(dataName))
    {
        return false;
    }
    // source is assigned only on success; after a failure it keeps what the caller had in it.
    source = out.str();
    return true;
}

// Each tag must already give a namespace name, which writeReleaseSource checks and this function
// does not.
std::string writeRegistriesSource(const std::vector<Release>& releases, const std::string& listName)
{
    std::ostringstream out;
    out << "// Generated by tqClassTableGen. Edit the data files, not this source.\n\n"
        << "#include <new>\n\n"
        << "#include \"Common/Base/Reflection/Class/tqClass.h\"\n"
        << "#include \"Common/Serialize/Util/tqStaticClassNameRegistry.h\"\n\n"
        << "namespace\n{\n"
        << "// Runs a release's exit step when it is destroyed. Defined just before a registry, it is\n"
        << "// destroyed just after it.\n"
        << "struct ExitStep\n{\n"
        << "    explicit ExitStep(void (*step)()) : m_step(step) {}\n"
        << "    ~ExitStep() { m_step(); }\n"
        << "    void (*m_step)();\n"
        << "};\n"
        << "} // namespace\n\n"
        << "// Newest release first: static objects are destroyed in reverse order of construction, so at\n"
        << "// exit the oldest release goes first and the newest last. What a registry's destruction leaves\n"
        << "// is made a bare base object, explicitly: the stores a destructor makes into an object whose\n"
        << "// life ends may be dropped by the optimiser. Nothing is freed; the tables stay in place.\n";
    // Counts down without wrapping the unsigned index: three releases give 2, 1, 0, and an empty
    // list ends at once.
    for (std::size_t i = releases.size(); i-- > 0;)
    {
        const std::string ns = namespaceOf(releases[i].m_tag);
        // For releases A and B, oldest first, construction runs step B, registry B, step A,
        // registry A. Exit reverses it, so each step runs right after its registry is destroyed.
        // The extern declarations must match the definitions that Writer::run puts out.
        out << "namespace " << ns << "\n{\n"
            << "extern const char VersionString[];\n"
            << "extern const int ClassVersion;\n"
            << "extern const tqClass* const Classes[];\n"
            << "void destroyClassNameRegistry();\n"
            << "namespace\n{\nExitStep s_exitStep(&destroyClassNameRegistry);\n}\n"
            << "tqStaticClassNameRegistry ClassNameRegistry(Classes, ClassVersion, VersionString);\n"
            << "void destroyClassNameRegistry()\n{\n"
            << "    new (static_cast<void*>(&ClassNameRegistry)) tqBaseObject();\n}\n"
            << "} // namespace " << ns << "\n";
    }
    if (!listName.empty())
    {
        // The separate extern declaration gives the const array external linkage.
        out << "\nextern tqStaticClassNameRegistry* const " << listName << "[];\n"
            << "tqStaticClassNameRegistry* const " << listName << "[] = {\n";
        // Oldest first, the opposite of the definitions above; the order here has no effect on
        // construction.
        for (const Release& r : releases)
        {
            out << "    &" << namespaceOf(r.m_tag) << "::ClassNameRegistry,\n";
        }
        out << "    nullptr};\n";
    }
    return out.str();
}
} // namespace tqClassList
