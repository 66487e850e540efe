#pragma once
// Colours as the device takes them: ARGB in 32 bits, alpha in the top byte. Each channel is the value
// times 255, truncated toward zero, of which the low 8 bits count: values outside 0..1 wrap (1.5 gives
// 0x7E), as drawings made for this back end expect. Values no integer holds (NaN, infinities) give 0.

#include "Common/Base/tqBaseTypes.h"

tqUint32 tqgColorChannelByte(float value);
tqUint32 tqgColorToARGB(const float rgba[4]);
// Alpha 0xFF.
tqUint32 tqgColorToOpaqueARGB(const float rgb[3]);
