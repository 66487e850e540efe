#pragma once
// Bounds on the recursive walks over descriptors. Descriptors built from files or servers may nest
// structs inside structs without end (a class that embeds itself); the walks stop descending at this
// depth instead of exhausting the stack. Real class tables nest a handful of levels.

enum
{
    TQ_REFLECTION_MAX_NESTING = 64
};
