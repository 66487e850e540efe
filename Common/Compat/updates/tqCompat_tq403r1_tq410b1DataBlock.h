#pragma once
// The one data block into which "Tarqo-4.1.0-b1" gathers the compressed data of delta and wavelet
// animations, built from the separate arrays of "Tarqo-4.0.3-r1".
//
// Parts follow each other in a fixed order, each starting on a 4-byte boundary (padding bytes are 0),
// and the new animation records where each starts. Every count comes from the file: a part whose
// source array holds fewer elements than the part's size asks for is filled up with zeros, and an
// animation whose parts would not fit one block of 2 GB gets no block at all.

#include "Common/Base/Reflection/Variant/tqVariant.h"

class tqObjectUpdateTracker;

namespace tqCompat_tq403r1_tq410b1
{
enum AnimationForm
{
    DELTA_FORM,
    WAVELET_FORM
};

// Fills the new animation's block (memory class 57, handed to the tracker) and its offsets from the
// old animation's arrays. For the delta form the size of the last block follows from the poses left
// over after whole blocks; with a blockSize of 0 no pose is left over.
void buildDataBlock(const tqVariant& oldAnimation, const tqVariant& newAnimation, AnimationForm form,
                    tqObjectUpdateTracker& tracker);
} // namespace tqCompat_tq403r1_tq410b1
