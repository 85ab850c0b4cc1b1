/*
 * Builds a chain of one or two box blurs that stands in for a Gaussian of the requested size.
 * setup makes sure there is an output texture, stores the alpha mode and hands over to
 * buildFilters, which discards the old chain, picks the blurs by radius and wires them into the
 * group. The alpha mode must be stored first, because every new node is initialised with it.
 */
#include "gpu/filters/blur/GPUImageGaussianBlur.h"

#include "gpu/filters/blur/GPUImageBox12BlurFilter.h"
#include "gpu/filters/blur/GPUImageBox8BlurFilter.h"
#include "gpu/filters/blur/GPUImageBoxBlur.h"
#include "gpu/filters/blur/GPUImageFractionalBoxBlurFilter.h"

void GPUImageGaussianBlur::setup (int passCount, bool weighted, float blurSize)
{
    if (outputTexture == 0)
        initializeOutputTexture();
    alphaWeighted = weighted;
    buildFilters (passCount, blurSize);
}

void GPUImageGaussianBlur::buildFilters (int passCount, float blurSize)
{
    const float r = blurSize * 0.5f;
    boxRadius = r;
    removeAllFilters();

    std::vector<GPUImageOutput*> chain;
    if (r <= fractionalLimit)
    {
        auto* blur = new GPUImageFractionalBoxBlurFilter();
        blur->setShareProgram (true);
        blur->initWithAlphaWeighting (alphaWeighted);
        // Has to follow the initialisation, which sets the blur size back to 1.
        blur->setBlurSize (r);
        blur->setPassCount (passCount);
        chain.push_back (blur);
    }
    else if (r <= generatedLimit)
    {
        auto* blur = new GPUImageBoxBlur();
        blur->setCheckProgramText (true);
        // The generated text depends on the radius, so the program is shared only under a caller's
        // key. Sharing and key are settled before initWithRadius builds the program.
        blur->setShareProgram (false);
        if (programKey.isNotEmpty())
        {
            blur->setShareProgram (true);
            blur->setProgramKey (programKey + "GPUImageBoxBlur");
        }
        blur->initWithRadius (passCount, alphaWeighted, r, 1.0f);
        chain.push_back (blur);
    }
    else
    {
        // 2r is the blur size itself. Size 100 gives r = 50 and a first spread of 5; size 200
        // gives r = 100 and a spread of 10 * 0.7 = 7. In the large case the fixed 4 and 3 passes
        // replace the caller's count.
        const bool large = 2.0f * r > twoBox8Limit;
        auto* first = new GPUImageBox8BlurFilter();
        first->setShareProgram (true);
        first->initWithAlphaWeighting (alphaWeighted);
        first->setPassCount (large ? 4 : passCount);
        first->setBlurSpread (large ? (r / 10.0f) * 0.7f : r / 10.0f);
        chain.push_back (first);

        // The cast gives both arms a common type, as pointers to the two sibling classes have
        // none. This node keeps the spread of 1 from its initialisation.
        GPUImageBox4BlurFilter* second = large ? static_cast<GPUImageBox4BlurFilter*> (new GPUImageBox12BlurFilter())
                                               : new GPUImageBox8BlurFilter();
        second->setShareProgram (true);
        second->initWithAlphaWeighting (alphaWeighted);
        second->setPassCount (large ? 3 : passCount);
        chain.push_back (second);
    }

    for (auto* node : chain)
        addFilter (node);
    // With a single blur, front and back are the same node, which is then both entry and exit of
    // the group.
    addInitialFilter (chain.front());
    setTerminalFilter (chain.back());
    if (chain.size() == 2)
    {
        chain[0]->addTarget (chain[1]);
        setInputFilterToIgnore (chain[1]);
    }
}
