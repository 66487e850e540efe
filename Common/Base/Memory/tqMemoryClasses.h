#pragma once
// Memory-class tags: every allocation and release names what the memory is for.
// The allocators pass the tag on unchanged and keep no accounting by it.

enum tqMemoryClass
{
    TQ_MEMORY_CLASS_RELEASED_BATCH = 0,  // batches given back by releaseCachedMemory
    TQ_MEMORY_CLASS_BASE = 1,            // reference lock, local frames, XML parser nodes, main stack area
    TQ_MEMORY_CLASS_EXPORT = 5,          // objects built for or loaded from packfiles
    TQ_MEMORY_CLASS_SERIALIZE = 6,       // packfile writers/readers, parsers, version and registry tables
    TQ_MEMORY_CLASS_GRAPHICS = 8,        // graphics objects and their buffers, some client handlers
    TQ_MEMORY_CLASS_EXPORT_TEMP = 10,    // temporary buffers of the display-object export
    TQ_MEMORY_CLASS_DISPLAY_STREAM = 13, // display serialize streams of the debug protocol
    TQ_MEMORY_CLASS_TIMELINE_IMAGE = 20, // pixel array of a timer timeline image
    TQ_MEMORY_CLASS_SYSTEM = 22,         // singletons and system objects, critical sections
    TQ_MEMORY_CLASS_STRING = 23,         // string storage
    TQ_MEMORY_CLASS_ARRAY = 24,          // array and hash-map storage, stack blocks, scratch memory
    TQ_MEMORY_CLASS_STREAM = 27,         // stream readers, writers, archives and their buffers
    TQ_MEMORY_CLASS_MONITOR = 28,        // monitor streams, timer trees, timer colour table
    TQ_MEMORY_CLASS_RELOCATION = 29,     // name pools of relocation lists
    TQ_MEMORY_CLASS_TREE = 30,           // ordered-tree nodes
    TQ_MEMORY_CLASS_GEOMETRY = 40,       // display geometries and the geometry they build
    TQ_MEMORY_CLASS_LUMO = 54,           // client handlers, object-serialize registry, received blocks
    TQ_MEMORY_CLASS_UPDATE_57 = 57,      // working memory of version-update steps
    TQ_MEMORY_CLASS_UPDATE_60 = 60,
    TQ_MEMORY_CLASS_UPDATE_67 = 67
};
