#pragma once
// The folder of the program file. What the program ships beside itself (the overlay's images, its
// manual) is looked for there, never in the working folder.

#include <string>

std::string tqProgramFolder();
