#pragma once
// Process-wide single instances and the list through which tqBaseSystem creates and releases them.
//
// Every singleton type T has one instance pointer, tqSingleton<T>::s_instance, holding one reference to
// a tqReferencedObject. A singleton that tqBaseSystem::init must create registers a start-up record
// (tqSingletonInitNode) on tqSingletonInitList.
//
// Order. The list is kept sorted by each node's rank, never by the order in which static initializers
// of different files happen to run: a node is linked as if the nodes had been pushed at the head in
// increasing rank. init creates the list from the head (highest rank first) and quit releases in
// reverse list order (lowest rank first). The ranks of this program's singletons are in
// tqSingletonRank, spaced so that a later subsystem can add its singleton between two others.
//
// Adding a singleton (in the .cpp file that defines the class's own methods, so that a program using
// the class also links the registration):
//
//     static tqReferencedObject* createMyRegistry() { return new tqMyRegistry(); } // null: "not yet"
//     TQ_SINGLETON_REGISTER(tqMyRegistry, TQ_SINGLETON_RANK_MY_REGISTRY, createMyRegistry);
//
// A create function may return null while another singleton it needs does not exist yet; init then
// retries it after the others. If it can never be created, init reports its name and fails.
// Ranks must be unique; a node of a rank already present goes in front of it, as a push at the head.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Object/tqReferencedObject.h"

template <class T> class tqSingleton
{
public:
    static T* s_instance;

    static T& getInstance() { return *s_instance; }

    // Installs instance (may be null) with a reference of its own; the previous instance loses the
    // reference the slot held.
    static void replaceInstance(T* instance)
    {
        if (instance != nullptr)
        {
            instance->addReference();
        }
        if (s_instance != nullptr)
        {
            s_instance->removeReference();
        }
        s_instance = instance;
    }

protected:
    tqSingleton() {}
    ~tqSingleton() {}
};

template <class T> T* tqSingleton<T>::s_instance = nullptr;

// Registration order of this program's singletons: 1st, 2nd, ... as the base system expects them.
enum tqSingletonRank
{
    TQ_SINGLETON_RANK_REFERENCE_LOCK = 100,
    TQ_SINGLETON_RANK_SYSTEM_CLOCK = 200,
    TQ_SINGLETON_RANK_BUILTIN_TYPE_REGISTRY = 300,
    TQ_SINGLETON_RANK_VERSION_REGISTRY = 400,
    TQ_SINGLETON_RANK_DX9_WINDOW_MANAGER = 500,
    TQ_SINGLETON_RANK_OGL_WINDOW_MANAGER = 600,
    TQ_SINGLETON_RANK_DEFAULT_CLASS_NAME_REGISTRY = 700,
    TQ_SINGLETON_RANK_TYPE_INFO_REGISTRY = 800,
    TQ_SINGLETON_RANK_VTABLE_CLASS_REGISTRY = 900,
    TQ_SINGLETON_RANK_DUMMY = 1000
};

struct tqSingletonInitNode
{
    typedef tqReferencedObject* (*CreateFunction)();
    typedef tqReferencedObject* (*GetFunction)();
    typedef void (*SetFunction)(tqReferencedObject* instance);

    CreateFunction m_createFunc;
    tqSingletonInitNode* m_next;
    // The instance slot tqSingleton<T>::s_instance, reached through functions because its type is T*.
    GetFunction m_getInstance;
    SetFunction m_setInstance;
    const char* m_name; // for reports
    tqInt32 m_rank;

    // Links the node at the place its rank gives; a node already on the list is left where it is.
    static void registerNode(tqSingletonInitNode* node);
    // Takes the node off the list (tests, and libraries that are unloaded).
    static void unregisterNode(tqSingletonInitNode* node);
    static tqBool isRegistered(const tqSingletonInitNode* node);
};

// Head of the list of start-up records.
extern tqSingletonInitNode* tqSingletonInitList;

template <class T> struct tqSingletonSlot
{
    static tqReferencedObject* get() { return tqSingleton<T>::s_instance; }
    static void set(tqReferencedObject* instance) { tqSingleton<T>::s_instance = static_cast<T*>(instance); }
};

// Registers the node at start-up.
struct tqSingletonRegistrar
{
    explicit tqSingletonRegistrar(tqSingletonInitNode* node) { tqSingletonInitNode::registerNode(node); }
};

#define TQ_SINGLETON_REGISTER(TYPE, RANK, CREATE_FUNCTION)                                                   \
    tqSingletonInitNode TYPE##_singletonInitNode = {(CREATE_FUNCTION),                                       \
                                                    nullptr,                                                 \
                                                    &tqSingletonSlot<TYPE>::get,                             \
                                                    &tqSingletonSlot<TYPE>::set,                             \
                                                    #TYPE,                                                   \
                                                    (RANK)};                                                 \
    static tqSingletonRegistrar TYPE##_singletonRegistrar(&TYPE##_singletonInitNode)
