/*
 * Appends the two fade tips after the plain dab's fields and reads them back in that order, for
 * every version.
 */
#include "gpu/dabs/sprites/Sprite3Color.h"

void Sprite3Color::writeToStream (juce::OutputStream& stream) const
{
    Sprite::writeToStream (stream);
    stream.writeInt (fadeTip1);
    stream.writeInt (fadeTip2);
}

void Sprite3Color::readFromStream (juce::InputStream& stream, int version)
{
    Sprite::readFromStream (stream, version);
    fadeTip1 = stream.readInt();
    fadeTip2 = stream.readInt();
}
