/*
 * Prepares a group of tip atlases for drawing: it brings their images to one size, gives each
 * sheet a GL texture and switches between those textures on unit 4. Equalizing changes the CPU
 * images and tip boxes, so it has to run before the upload for the textures to show it. Texture
 * names are kept here in list order and copied into the sheets, so reordering the list after
 * creation breaks the pairing.
 */
#include "gpu/dabs/sprites/SpriteSheetList.h"

#include "gpu/dabs/sprites/SpriteSheet.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"

#include <algorithm>

void SpriteSheetList::equalizeSheetSizes()
{
    int maxW = 0, maxH = 0;
    for (auto* sheet : *this)
        if (auto* image = sheet->getImage())
        {
            maxW = std::max (maxW, image->getWidth());
            maxH = std::max (maxH, image->getHeight());
        }
    for (auto* sheet : *this)
    {
        auto* image = sheet->getImage();
        if (image == nullptr || image->isEmpty() || (image->getWidth() == maxW && image->getHeight() == maxH))
            continue;
        // The factors need the old size, so they are taken before resizeImage: a 512 wide image in
        // a list whose maximum is 1024 gives 2, and a box edge at 100 moves to 200.
        const float sx = (float) maxW / (float) image->getWidth();
        const float sy = (float) maxH / (float) image->getHeight();
        for (int i = 0; i < sheet->getNumTips(); ++i)
        {
            auto& box = sheet->getTip (i).box;
            box = SxBox (box.minX * sx, box.minY * sy, box.maxX * sx, box.maxY * sy);
        }
        sheet->resizeImage (maxW, maxH);
    }
    equalized = true;
}

void SpriteSheetList::createTextures (bool makeNew)
{
    if (makeNew)
    {
        // Frees the names of an earlier call first, so that textures starts empty and its indices
        // match the sheets.
        deleteTextures();
        glActiveTexture (GL_TEXTURE4);
        for (auto* sheet : *this)
        {
            const uint32_t texture = createLinearClampedTexture();
            textures.push_back (texture);
            sheet->texture = texture;
            glBindTexture (GL_TEXTURE_2D, texture);
            if (auto* image = sheet->getImage(); image != nullptr && ! image->isEmpty())
            {
                glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
                glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, image->getWidth(), image->getHeight(), 0, GL_RGBA,
                              GL_UNSIGNED_BYTE, image->getData());
                // Tips are drawn far smaller than the atlas holds them: without reduced levels their fine
                // bristles alias into pixel noise.
                glGenerateMipmap (GL_TEXTURE_2D);
                // Set only once reduced levels exist; a sheet without an image keeps the plain
                // linear filter.
                glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            }
        }
        glBindTexture (GL_TEXTURE_2D, 0);
    }
    else
    {
        for (size_t i = 0; i < size() && i < textures.size(); ++i)
            (*this)[i]->texture = textures[i];
    }
    bound = -1;
}

void SpriteSheetList::deleteTextures()
{
    for (auto& texture : textures)
        deleteTextureObject (texture);
    textures.clear();
    for (auto* sheet : *this)
        sheet->texture = 0;
    bound = -1;
}

void SpriteSheetList::bindSheet (int index)
{
    // Relies on nothing else rebinding unit 4 between calls.
    if (index == bound)
        return;
    glActiveTexture (GL_TEXTURE4);
    const bool known = index >= 0 && (size_t) index < textures.size();
    glBindTexture (GL_TEXTURE_2D, known ? textures[(size_t) index] : 0);
    bound = index;
}
