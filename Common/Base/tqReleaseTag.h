#pragma once
// The release this library is, as files, servers and reports name it: packfile writers stamp it on
// what they write, version checks compare with it, the class lists of the release carry it. A string
// literal, so that texts can be joined with it at compile time.

#define TQ_RELEASE_TAG "Tarqo-6.5.0-r1"
