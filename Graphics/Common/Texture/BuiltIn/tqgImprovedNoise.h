#pragma once
// Improved gradient noise in three dimensions as published in 2002: the fade curve 6t^5 - 15t^4 + 10t^3,
// linear interpolation, 16 gradient directions chosen by the low 4 bits of the hash, and the published
// permutation of 0 to 255 taken twice. Values lie in about -1 to 1 and repeat every 256 units.

double tqgImprovedNoise(double x, double y, double z);
