/*
 * Registers the factory through which the dummy singleton object is created.
 */
#include "Common/Base/Object/tqDummySingleton.h"

tqReferencedObject* tqDummySingleton::create()
{
    return new tqDummySingleton();
}

TQ_SINGLETON_REGISTER(tqDummySingleton, TQ_SINGLETON_RANK_DUMMY, &tqDummySingleton::create);
