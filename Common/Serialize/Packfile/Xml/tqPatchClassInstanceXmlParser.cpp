/*
 * Filters the node stream of an XML packfile while patching is on. nextNode pulls nodes from the
 * base parser, tracks in m_depth how deep it is inside a class description, and hands elements
 * that must go to drop. drop reads such an element to its end through parse, which raises
 * m_disable so that the nested nextNode calls pass everything through. putBack undoes the depth
 * count, because the same node will be counted again when it is read next.
 */
#include "Common/Serialize/Packfile/Xml/tqPatchClassInstanceXmlParser.h"

#include "Common/Base/Container/String/tqCharString.h"

namespace
{
tqBool isMetadataClass(const char* name)
{
    static const char* const names[] = {"tqClass", "tqClassMember", "tqClassEnum", "tqClassEnumItem"};
    for (const char* n : names)
    {
        if (tqCharString::strCmp(name, n) == 0)
        {
            return true;
        }
    }
    return false;
}
} // namespace

tqResult tqPatchClassInstanceXmlParser::drop(Node* start, tqStreamReader* reader)
{
    TreeWithDestroy scratch;
    return parse(start, scratch, reader);
}

tqResult tqPatchClassInstanceXmlParser::nextNode(Node*& node, tqStreamReader* reader)
{
    // A loop rather than a call per dropped element: a types section may hold any number of them.
    for (;;)
    {
        const tqResult result = tqXmlParser::nextNode(node, reader);
        // A failure, a null node and every node read while patching is disabled pass through
        // uncounted, so m_depth moves here only while the disable counter is 0.
        if (result != TQ_SUCCESS || m_disable != 0 || node == nullptr)
        {
            return result;
        }
        if (node->getType() == END_ELEMENT)
        {
            if (m_depth > 0)
            {
                m_depth--;
            }
            return TQ_SUCCESS;
        }
        if (node->getType() != START_ELEMENT)
        {
            return TQ_SUCCESS;
        }
        const StartElement* start = static_cast<const StartElement*>(node);
        if (m_depth == 0)
        {
            if (start->getName() != "tqobject")
            {
                return TQ_SUCCESS;
            }
            const char* className = start->getAttribute("class", nullptr);
            if (className == nullptr || isMetadataClass(className))
            {
                // Counts the description's own element as level 1. A "tqparam" inside makes it 2
                // and its end 1 again, and the end of the description brings it back to 0.
                m_depth = 1;
                return TQ_SUCCESS;
            }
            if (!m_inTypes)
            {
                return TQ_SUCCESS;
            }
        }
        else
        {
            m_depth++;
            const char* memberName = start->getAttribute("name", nullptr);
            if (start->getName() != "tqparam" || memberName == nullptr ||
                tqCharString::strCmp(memberName, "attributes") != 0)
            {
                return TQ_SUCCESS;
            }
            // parse also consumes the end element, with counting off, so the level added above is
            // taken back here.
            m_depth--;
        }
        Node* dropped = node;
        // The caller gets no pointer to an element given to drop, not even when drop fails.
        node = nullptr;
        if (drop(dropped, reader) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
    }
}

void tqPatchClassInstanceXmlParser::putBack(Node* node)
{
    if (m_depth != 0 && node != nullptr)
    {
        if (node->getType() == START_ELEMENT)
        {
            m_depth--;
        }
        else if (node->getType() == END_ELEMENT)
        {
            m_depth++;
        }
    }
    tqXmlParser::putBack(node);
}

tqResult tqPatchClassInstanceXmlParser::parse(Node* start, TreeWithDestroy& tree, tqStreamReader* reader)
{
    m_disable++;
    const tqResult result = tqXmlParser::parse(start, tree, reader);
    m_disable--;
    return result;
}
