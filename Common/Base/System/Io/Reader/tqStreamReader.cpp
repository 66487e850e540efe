/*
 * Builds skip and readChar on the virtual read, so a reader that supplies only read gets both, and
 * a derived read sees the skipped bytes too.
 */
#include "Common/Base/System/Io/Reader/tqStreamReader.h"

int tqStreamReader::skip(int n)
{
    char scratch[512];
    int skipped = 0;
    while (skipped < n)
    {
        const int want = (n - skipped) < int(sizeof(scratch)) ? (n - skipped) : int(sizeof(scratch));
        const int got = read(scratch, want);
        if (got <= 0)
        {
            break;
        }
        skipped += got;
    }
    return skipped;
}

int tqStreamReader::readChar()
{
    unsigned char c;
    return read(&c, 1) == 1 ? int(c) : -1;
}
