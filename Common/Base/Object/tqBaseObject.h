#pragma once
// Root of the library's class tree: gives every object a virtual destructor and nothing else.

class tqBaseObject
{
public:
    virtual ~tqBaseObject() {}
};
