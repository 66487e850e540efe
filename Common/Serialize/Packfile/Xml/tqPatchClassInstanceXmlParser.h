#pragma once
// The parser under the XML packfile reader. Files of three releases wrote data objects into their types
// section and "attributes" members into their class descriptions that no later reader can use; while
// patching is on (inside such a "__types__" section) this parser drops both before the reader sees
// them. Otherwise it is the plain parser.

#include "Common/Serialize/Serialize/Xml/tqXmlParser.h"

class tqPatchClassInstanceXmlParser : public tqXmlParser
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SERIALIZE);

    tqPatchClassInstanceXmlParser() : m_depth(0), m_inTypes(false), m_disable(1) {}

    tqResult nextNode(Node*& node, tqStreamReader* reader) override;
    void putBack(Node* node) override;
    // Without patching inside: a dropped or skipped element is read as it is.
    tqResult parse(Node* start, TreeWithDestroy& tree, tqStreamReader* reader) override;

    // Patching happens only while the disable counter is 0.
    void setInTypes(tqBool inTypes) { m_inTypes = inTypes; }
    void setDisableCount(tqInt32 count) { m_disable = count; }
    tqInt32 getDisableCount() const { return m_disable; }
    tqUint32 getDepth() const { return m_depth; }

private:
    // Reads the element that start opened and throws it away.
    tqResult drop(Node* start, tqStreamReader* reader);

    tqUint32 m_depth; // levels inside a class description
    tqBool m_inTypes;
    tqInt32 m_disable;
};
