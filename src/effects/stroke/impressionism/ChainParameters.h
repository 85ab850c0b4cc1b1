#pragma once

// How the flow-following stroke chains of a brush-stroke effect are traced and drawn. The defaults are
// Impressionism's; effects that paint with chains return their own record.
struct ChainParameters
{
    float lengthScale = 1.0f;          // multiplies the chain length
    float lengthGrowth = 0.65f;        // growth of the x extent and the thinning weight with strength x field
    float widthGrowth = 0.35f;         // growth of the y extent with strength x field
    float spacing = 0.5f;              // step between points, as a fraction of the y extent
    float taper = 0.55f;               // third option of later dabs, clamped to 0..0.85
    float edgeNormalizer = 0.12f;      // edge strength that counts as full (at least 0.01 is used)
    float reserved7 = 0.6f;            // not read
    float tipChangeChance = 0.5f;      // chance that a later dab takes a new random tip
    float sideBlend = 0.0f;            // pull of the seed colours toward their sides (off at 0.01 or less)
    float fieldInfluence = 1.0f;       // weight of the coherence and edge terms
    float optionVariation = 0.0f;      // variation of the second option along the chain (off at 0.01 or less)
    float thinning = 0.0f;             // length-dependent thinning of chains (off at 0 or less)
    float thinningReference = 1.0f;    // chain strength at which thinning is full (off at 0 or less)
};
