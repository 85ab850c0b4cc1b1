#include "auto/PhotoSubjectResult.h"

void detectPhotoSubject (PhotoSubjectResult& result, const uint8_t*, int, int, int)
{
    result.clear();
}
