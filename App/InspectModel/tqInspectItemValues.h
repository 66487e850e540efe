#pragma once
// The value texts of the property grid's hexadecimal, float and vector items: how each shows its
// value and how a typed text becomes one. The items themselves are toolkit classes; these rules are
// kept here so that they are tested without a display.

#include <string>

#include "Common/Base/tqBaseTypes.h"

// "0x%.8x".
std::string tqInspectFormatHex(tqUint32 value);
// With "x" as second character (any case) the characters from the third on are read as hex digits
// from the last one back, in 32-bit arithmetic, so only the last eight count; a character that is not
// a hex digit counts by its code (the digit of 'g' is 16). Otherwise the text is a decimal number
// (blanks, sign, digits; 0 when there are none).
tqUint32 tqInspectParseHex(const std::string& text);

// "%f" of the float widened to double.
std::string tqInspectFormatFloat(float value);
// The standard text-to-double conversion narrowed to float; 0 when nothing converts.
float tqInspectParseFloat(const std::string& text);

// "%f; %f; %f; %f".
std::string tqInspectFormatVector(const float values[4]);
// Fields split at ';' (a missing field is empty and gives 0), each read as a float.
void tqInspectParseVector(const std::string& text, float values[4]);
// The vector's text once component index takes the value of text: what a component edit reports.
std::string tqInspectVectorWithComponent(const float values[4], int index, const std::string& text);
