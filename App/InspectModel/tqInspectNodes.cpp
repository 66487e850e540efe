// The object data bar's items for each member kind, and the write-back of an edited item.

#include <cstdio>
#include <cstring>

#include "App/InspectModel/tqInspectImage.h"
#include "App/InspectModel/tqInspectItemValues.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"

typedef tqClassMember M;

namespace
{
// Names are passed as arguments and never as the pattern, so a percent sign in one is harmless.
// The result is cut at 511 characters.
std::string format(const char* pattern, const char* a, const char* b = "")
{
    char text[512];
    std::snprintf(text, sizeof(text), pattern, a, b);
    return text;
}

// Pointers and structs have no case here because build writes their captions from the class name.
const char* typeTag(int type)
{
    switch (type)
    {
    case M::TYPE_BOOL:
        return "[tqBool]";
    case M::TYPE_CHAR:
        return "[tqChar]";
    case M::TYPE_INT8:
        return "[tqInt8]";
    case M::TYPE_UINT8:
        return "[tqUint8]";
    case M::TYPE_INT16:
        return "[tqInt16]";
    case M::TYPE_UINT16:
        return "[tqUint16]";
    case M::TYPE_INT32:
        return "[tqInt32]";
    case M::TYPE_UINT32:
        return "[tqUint32]";
    case M::TYPE_INT64:
        return "[tqInt64]";
    case M::TYPE_UINT64:
        return "[tqUint64]";
    case M::TYPE_ULONG:
        return "[tqUlong]";
    case M::TYPE_REAL:
        return "[tqReal]";
    case M::TYPE_VECTOR4:
        return "[tqVector4]";
    case M::TYPE_QUATERNION:
        return "[tqQuaternion]";
    case M::TYPE_MATRIX3:
        return "[tqMatrix3]";
    case M::TYPE_ROTATION:
        return "[tqRotation]";
    case M::TYPE_QSTRANSFORM:
        return "[tqQsTransform]";
    case M::TYPE_MATRIX4:
        return "[tqMatrix4]";
    case M::TYPE_TRANSFORM:
        return "[tqTransform]";
    case M::TYPE_CSTRING:
        return "[cstring]";
    case M::TYPE_ARRAY:
    case M::TYPE_SIMPLEARRAY:
        return "[array]";
    case M::TYPE_ENUM:
        return "[tqEnum]";
    case M::TYPE_VARIANT:
        return "[tqVariant]";
    default:
        return "[not serialized]";
    }
}

// Bytes and sign of the plain integer kinds; 0 for others.
int integerSize(int type, bool& isSigned)
{
    // Set on each call, also when the size returned is 0. Bool, char and enum are left out on
    // purpose of the sizes below, so callers go on to their own handling of them.
    isSigned =
        type == M::TYPE_INT8 || type == M::TYPE_INT16 || type == M::TYPE_INT32 || type == M::TYPE_INT64;
    switch (type)
    {
    case M::TYPE_INT8:
    case M::TYPE_UINT8:
        return 1;
    case M::TYPE_INT16:
    case M::TYPE_UINT16:
        return 2;
    case M::TYPE_INT32:
    case M::TYPE_UINT32:
        return 4;
    case M::TYPE_ULONG:
        return int(sizeof(tqUlong));
    case M::TYPE_INT64:
    case M::TYPE_UINT64:
        return 8;
    default:
        return 0;
    }
}

// The columns or parts of the matrix kinds; 0 for others.
int rowCount(int type)
{
    // Each of these parts takes 16 bytes, the three of a TYPE_QSTRANSFORM included, so fillRows
    // and stepDown can both reach part k at 16 * k.
    switch (type)
    {
    case M::TYPE_MATRIX3:
    case M::TYPE_ROTATION:
    case M::TYPE_QSTRANSFORM:
        return 3;
    case M::TYPE_MATRIX4:
    case M::TYPE_TRANSFORM:
        return 4;
    default:
        return 0;
    }
}

// Any size other than 2 or 4 counts as 1, so the result never exceeds the four-byte variables that
// fillEnum and writeEnum copy through.
int enumSize(const tqClassMember& member)
{
    const int size = member.getSizeInBytes();
    return size == 2 || size == 4 ? size : 1;
}

// Builds the item tree for one walk: addStruct and fillArray call build for each child, and build
// calls fillValue, which may call them again. m_nodes counts over the whole recursion, so use a
// new Builder for each walk. It keeps references to the image and the lookup, which must outlive
// it.
class Builder
{
public:
    Builder(const tqInspectImage& image, const tqInspectIdOf& idOf) : m_image(image), m_idOf(idOf) {}

    void addStruct(std::vector<tqInspectNode>& out, const char* address, const tqClass& klass, int depth)
    {
        for (int i = 0; i < klass.getNumMembers() && m_nodes < tqInspectImage::MAX_NODES; i++)
        {
            const tqClassMember& member = klass.getMember(i);
            // The item id is the member's index in klass, the same number tqInspectWriteEdited
            // expects in its path.
            out.push_back(build(address + member.getOffset(), member.getType(), member.getSubType(),
                                member.getName(), member, i, depth));
        }
    }

    tqInspectNode build(const char* address, int type, int subtype, const char* name,
                        const tqClassMember& member, int itemId, int depth);

private:
    void fillValue(tqInspectNode& node, const char* address, int type, int subtype,
                   const tqClassMember& member, int depth);
    void fillInteger(tqInspectNode& node, const char* address, int size, bool isSigned) const;
    void fillPointer(tqInspectNode& node, const char* address, int type, int subtype) const;
    void fillArray(tqInspectNode& node, const char* address, int subtype, const tqClassMember& member,
                   int depth);
    void fillEnum(tqInspectNode& node, const char* address, const tqClassMember& member) const;
    void fillRows(tqInspectNode& node, const char* address, int type, int depth);

    const tqInspectImage& m_image;
    const tqInspectIdOf& m_idOf;
    int m_nodes = 0;
};

// Makes one item with its caption, description and value. For an array element, type is the
// array's subtype while member is still the array's, so the class name comes from the array's
// member and the description repeats the array's offset and size.
tqInspectNode Builder::build(const char* address, int type, int subtype, const char* name,
                             const tqClassMember& member, int itemId, int depth)
{
    // Counted before the children are built, so a parent uses up its share of MAX_NODES first.
    m_nodes++;
    tqInspectNode node;
    node.type = type;
    node.itemId = itemId;
    name = name != nullptr ? name : "";
    if (rowCount(type) > 0 && type != M::TYPE_QSTRANSFORM)
    {
        node.caption = format("m_%s %s", name, typeTag(type));
    }
    else if ((type == M::TYPE_POINTER && subtype != M::TYPE_CHAR) || type == M::TYPE_STRUCT)
    {
        // For these two kinds the class says more than the type does. A member "next" pointing to
        // a class "Node" reads "m_next [Node]", and one without a class ends in "[pointer]" or
        // "[struct]".
        const tqClass* klass = member.getClass();
        node.caption = format("m_%s [%s]", name,
                              klass != nullptr         ? klass->getName()
                              : type == M::TYPE_STRUCT ? "struct"
                                                       : "pointer");
    }
    else
    {
        // A pointer that gets here points to characters, as the branch above took the others.
        node.caption = format("m_%s %s", name, type == M::TYPE_POINTER ? "[cstring]" : typeTag(type));
    }
    char description[128];
    std::snprintf(description, sizeof(description), "LOCAL: Offset:%d, Alignment:%d, Size:%d",
                  member.getOffset(), member.getAlignment(), member.getSizeInBytes());
    node.description = description;
    fillValue(node, address, type, subtype, member, depth);
    return node;
}

void Builder::fillRows(tqInspectNode& node, const char* address, int type, int depth)
{
    static const char* const columns[] = {"col0", "col1", "col2", "col3"};
    static const char* const parts[] = {"translation", "rotation", "scale"};
    const char* const* names = type == M::TYPE_QSTRANSFORM ? parts : columns;
    for (int k = 0; k < rowCount(type); k++)
    {
        tqInspectNode row;
        row.kind = tqInspectNode::KIND_VECTOR;
        row.type = M::TYPE_VECTOR4;
        row.itemId = k;
        row.caption = format("m_%s %s", names[k], typeTag(M::TYPE_VECTOR4));
        // A row that leaves the image keeps its zeros, but it is still added so that the ids of
        // the rows stay fixed.
        m_image.read(address + 16 * k, row.floats, sizeof(row.floats));
        node.children.push_back(row);
        m_nodes++;
    }
    (void)depth;
}

// Chooses the item's kind and reads its value. Results of the reads are mostly not checked,
// because a read outside the image leaves the zero or empty default in place.
void Builder::fillValue(tqInspectNode& node, const char* address, int type, int subtype,
                        const tqClassMember& member, int depth)
{
    bool isSigned = false;
    const int intSize = integerSize(type, isSigned);
    if (intSize > 0)
    {
        fillInteger(node, address, intSize, isSigned);
        return;
    }
    switch (type)
    {
    case M::TYPE_BOOL:
    {
        tqUint8 byte = 0;
        m_image.read(address, &byte, 1);
        node.kind = tqInspectNode::KIND_BOOL;
        // Any byte other than 0 shows as true.
        node.boolValue = byte != 0;
        return;
    }
    case M::TYPE_CHAR:
    {
        char c = 0;
        m_image.read(address, &c, 1);
        node.kind = tqInspectNode::KIND_TEXT;
        node.text = std::string(1, c);
        return;
    }
    case M::TYPE_REAL:
        node.kind = tqInspectNode::KIND_FLOAT;
        m_image.read(address, node.floats, sizeof(float));
        return;
    case M::TYPE_VECTOR4:
    case M::TYPE_QUATERNION:
        node.kind = tqInspectNode::KIND_VECTOR;
        m_image.read(address, node.floats, sizeof(node.floats));
        return;
    case M::TYPE_CSTRING:
    case M::TYPE_POINTER:
        fillPointer(node, address, type, subtype);
        return;
    case M::TYPE_ARRAY:
    case M::TYPE_SIMPLEARRAY:
        fillArray(node, address, subtype, member, depth);
        return;
    case M::TYPE_ENUM:
        fillEnum(node, address, member);
        return;
    case M::TYPE_STRUCT:
        // Depth grows by one for each struct or array entered. At MAX_DEPTH the item stays but
        // gets no children, which ends a struct class that contains itself.
        if (member.getStructClass() != nullptr && depth < tqInspectImage::MAX_DEPTH)
        {
            addStruct(node.children, address, *member.getStructClass(), depth + 1);
        }
        return;
    case M::TYPE_VARIANT:
        return;
    default:
        // Matrix kinds keep the text kind without a value and show their numbers in the rows
        // below.
        if (rowCount(type) > 0)
        {
            fillRows(node, address, type, depth);
            return;
        }
        node.kind = tqInspectNode::KIND_READONLY;
        return;
    }
}

void Builder::fillInteger(tqInspectNode& node, const char* address, int size, bool isSigned) const
{
    node.kind = tqInspectNode::KIND_INT;
    // Starts at zero because only size bytes are read into the low end, which relies on
    // little-endian order.
    tqUint64 bits = 0;
    // Sign extension: an 8-bit 0xFE has bit 7 set, so all bits from 8 up are set and the result is
    // -2. Eight-byte values are left out, since they need none and a shift by 64 is undefined.
    if (m_image.read(address, &bits, size_t(size)) && isSigned && size < 8 && (bits >> (size * 8 - 1)) != 0)
    {
        bits |= ~tqUint64(0) << (size * 8);
    }
    // The 32 bits of unsigned 32-bit kinds show as a signed number, as they always have.
    node.intValue = size == 4 && !isSigned ? tqInt64(tqInt32(tqUint32(bits))) : tqInt64(bits);
}

void Builder::fillPointer(tqInspectNode& node, const char* address, int type, int subtype) const
{
    const void* pointer = nullptr;
    m_image.read(address, &pointer, sizeof(pointer));
    // Both forms hold a pointer to characters. If the text does not end inside the image, readText
    // leaves node.text empty.
    if (type == M::TYPE_CSTRING || subtype == M::TYPE_CHAR)
    {
        node.kind = tqInspectNode::KIND_TEXT;
        if (pointer != nullptr)
        {
            m_image.readText(pointer, node.text);
        }
        return;
    }
    // The copy holds host addresses; the item shows the low 32 bits of the object's id instead.
    node.kind = tqInspectNode::KIND_HEX;
    // An id of 0x100000005 shows as 0x00000005, so the shown number alone does not identify an
    // object.
    node.hexValue = pointer != nullptr ? tqUint32(m_idOf(pointer)) : 0;
}

void Builder::fillArray(tqInspectNode& node, const char* address, int subtype, const tqClassMember& member,
                        int depth)
{
    // Set even when the array is empty or too deep to show elements.
    node.isArray = true;
    const char* elements = nullptr;
    const int size = member.getArrayMemberSize();
    // arrayCount has already cut the count to the elements inside the image, so the loop below
    // needs no bounds check of its own.
    const tqInt32 count = depth < tqInspectImage::MAX_DEPTH ? m_image.arrayCount(address, size, elements) : 0;
    for (tqInt32 i = 0; i < count && m_nodes < tqInspectImage::MAX_NODES; i++)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "%d", int(i));
        // The index serves as both name and id, so the captions of the elements start with "m_0",
        // "m_1" and so on. The subtype describes the elements, which leaves none to pass further
        // down: hence TYPE_VOID.
        node.children.push_back(
            build(elements + i * size, subtype, M::TYPE_VOID, name, member, int(i), depth + 1));
    }
}

void Builder::fillEnum(tqInspectNode& node, const char* address, const tqClassMember& member) const
{
    node.kind = tqInspectNode::KIND_ENUM;
    const tqClassEnum* values = member.getEnumClass();
    // Without an enum class the item is still an enum, with no text and no choices.
    if (values == nullptr)
    {
        return;
    }
    // Zeroed first, since an enum of one or two bytes fills only the low part.
    tqUint32 value = 0;
    m_image.read(address, &value, size_t(enumSize(member)));
    const char* itemName = "";
    values->getNameOfValue(int(value), &itemName);
    char text[256];
    std::snprintf(text, sizeof(text), "%d:%s", int(value), itemName != nullptr ? itemName : "");
    node.text = text;
    for (int i = 0; i < values->getNumItems(); i++)
    {
        const tqClassEnumItem& item = values->getItem(i);
        // The choices have the same "number:name" form as the current value's text, and writeEnum
        // depends on that form to find the name.
        std::snprintf(text, sizeof(text), "%d:%s", item.getValue(),
                      item.getName() != nullptr ? item.getName() : "");
        node.choices.push_back(text);
    }
}
} // namespace

std::vector<tqInspectNode> tqInspectBuildStruct(const tqInspectImage& image, const void* address,
                                                const tqClass& klass, const tqInspectIdOf& idOf)
{
    std::vector<tqInspectNode> nodes;
    Builder builder(image, idOf);
    // The top level starts at depth 0 and node count 0. The address is the object's own and each
    // member lies at its offset from there.
    builder.addStruct(nodes, static_cast<const char*>(address), klass, 0);
    return nodes;
}

namespace
{
// Where an edited item lies in the copy: its address, its kind, and the member it belongs to (an
// array element's is the array's member).
struct EditTarget
{
    char* address;
    // Differs from the member's own type once the walk has entered an array or a matrix.
    int type;
    const tqClassMember* member;
};

// The kinds that hold a value of their own rather than items below them.
bool isLeafKind(int type)
{
    bool isSigned = false;
    // Keep this list in step with the cases of writeLeaf: the walk in tqInspectWriteEdited stops
    // at these kinds. Strings, pointers and variants are absent, so a path to one fails in
    // stepDown.
    return integerSize(type, isSigned) > 0 || type == M::TYPE_BOOL || type == M::TYPE_CHAR ||
           type == M::TYPE_REAL || type == M::TYPE_VECTOR4 || type == M::TYPE_QUATERNION ||
           type == M::TYPE_ENUM;
}

// One step down the item's path: to the array element, the struct member or the matrix row with id
// k. False when there is none of that id, or the kind has no items below it.
bool stepDown(const tqInspectImage& image, EditTarget& target, int k)
{
    switch (target.type)
    {
    case M::TYPE_ARRAY:
    case M::TYPE_SIMPLEARRAY:
    {
        const char* elements = nullptr;
        const int size = target.member->getArrayMemberSize();
        // Uses the same cut count as fillArray, so an element the image does not hold cannot be
        // reached. When the count is 0 this returns before elements, then null, is used.
        if (k >= image.arrayCount(target.address, size, elements))
        {
            return false;
        }
        target.address = const_cast<char*>(elements) + k * size;
        target.type = target.member->getSubType();
        return true;
    }
    case M::TYPE_STRUCT:
    {
        const tqClass* inner = target.member->getStructClass();
        if (inner == nullptr || k >= inner->getNumMembers())
        {
            return false;
        }
        // The member is replaced first, because the offset and the type below must come from the
        // inner member.
        target.member = &inner->getMember(k);
        target.address += target.member->getOffset();
        target.type = target.member->getType();
        return true;
    }
    default:
        // rowCount is 0 for kinds that have no rows, so any k fails for them.
        if (k >= rowCount(target.type))
        {
            return false;
        }
        target.address += 16 * k;
        // A row is a leaf, so the walk ends here. For a TYPE_MATRIX4 member, path {3, 1} leads to
        // the 16 bytes that start 16 past member 3.
        target.type = M::TYPE_VECTOR4;
        return true;
    }
}

bool writeEnum(const tqInspectImage& image, const EditTarget& target, const std::string& text,
               tqInspectWritten& written)
{
    const tqClassEnum* values = target.member->getEnumClass();
    if (values == nullptr)
    {
        return false;
    }
    const size_t colon = text.find(':');
    // Only the name counts: for "2:NAME" the value of NAME is looked up and the 2 is ignored. A
    // text without a colon is taken as the name itself.
    const std::string name = colon == std::string::npos ? text : text.substr(colon + 1);
    int number = 0;
    if (values->getValueOfName(name.c_str(), &number) != TQ_SUCCESS)
    {
        // A name the enum does not know writes 0, whatever the failed lookup left in number.
        number = 0;
    }
    const int size = enumSize(*target.member);
    // The type sent must match the number of bytes written below, so both follow from size.
    written = {target.address, size == 2 ? M::TYPE_INT16 : size == 4 ? M::TYPE_INT32 : M::TYPE_INT8};
    return image.write(target.address, &number, size_t(size));
}

// The edited value into a leaf of the kinds isLeafKind names.
bool writeLeaf(const tqInspectImage& image, const EditTarget& target, const tqInspectEdit& value,
               tqInspectWritten& written)
{
    char* address = target.address;
    const int type = target.type;
    bool isSigned = false;
    const int intSize = integerSize(type, isSigned);
    if (intSize > 0)
    {
        const tqInt64 number = value.intValue;
        written = {address, type};
        // Copies the low bytes of the 64-bit number, which relies on little-endian order. Values
        // that do not fit are cut: 300 written to a TYPE_UINT8 becomes 44.
        return image.write(address, &number, size_t(intSize));
    }
    switch (type)
    {
    case M::TYPE_BOOL:
    case M::TYPE_CHAR:
    {
        // A bool is stored as exactly 0 or 1. A char takes the first character of the text, and an
        // empty text stores 0.
        const char byte = type == M::TYPE_BOOL ? char(value.boolValue ? 1 : 0)
                                               : (value.text.empty() ? char(0) : value.text[0]);
        written = {address, type};
        return image.write(address, &byte, 1);
    }
    case M::TYPE_REAL:
        written = {address, type};
        return image.write(address, &value.floats[0], sizeof(float));
    case M::TYPE_VECTOR4:
    case M::TYPE_QUATERNION:
        written = {address, M::TYPE_VECTOR4};
        return image.write(address, value.floats, sizeof(value.floats));
    case M::TYPE_ENUM:
        return writeEnum(image, target, value.text, written);
    default:
        return false;
    }
}
} // namespace

// Finds the edited value by the ids that Builder gave the items, then writes it. For path {2, 5,
// 1}, where member 2 is an array of structs, it goes to element 5 and then to that struct's member
// 1.
bool tqInspectWriteEdited(const tqInspectImage& image, void* data, const tqClass& klass,
                          const std::vector<tqUint16>& path, const tqInspectEdit& value,
                          tqInspectWritten& written)
{
    if (path.empty() || path[0] >= klass.getNumMembers())
    {
        return false;
    }
    const tqClassMember& member = klass.getMember(path[0]);
    // The address is only computed here; image.write checks it before a byte changes.
    EditTarget target{static_cast<char*>(data) + member.getOffset(), member.getType(), &member};
    // Ids past the leaf's are not looked at.
    for (size_t position = 1; !isLeafKind(target.type); position++)
    {
        // Each turn uses up one id, so the loop ends even for a struct class that contains itself.
        // A path that runs out above a leaf fails here.
        if (position >= path.size() || !stepDown(image, target, path[position]))
        {
            return false;
        }
    }
    return writeLeaf(image, target, value, written);
}
