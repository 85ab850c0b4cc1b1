#pragma once

#include <cstdint>
#include <vector>

class SpriteSheet;

// The atlases one renderer draws with. The list does not own its sheets; their GL textures are released
// by deleteTextures, never by the destructor. Methods that touch GL expect the shared context current.
class SpriteSheetList : public std::vector<SpriteSheet*>
{
public:
    SpriteSheetList() = default;
    virtual ~SpriteSheetList() = default;

    // The same sheets with fresh texture bookkeeping.
    SpriteSheetList (const SpriteSheetList& other) : std::vector<SpriteSheet*> (other) {}
    SpriteSheetList& operator= (const SpriteSheetList&) = delete;

    // Resizes every image to the largest width and the largest height of the list (bilinear) and
    // scales its tip boxes to match; vertices, indices and averages are kept.
    void equalizeSheetSizes();

    // makeNew: one new texture per sheet on texture unit 4 (linear, clamp-to-edge, RGBA bytes);
    // otherwise the textures of an earlier call are handed to the sheets again. Either way nothing
    // counts as bound afterwards.
    void createTextures (bool makeNew);
    void deleteTextures();
    // Binds sheet i's texture on unit 4 unless it is already bound; an index without a texture binds 0.
    void bindSheet (int index);

    bool isEqualized() const noexcept { return equalized; }
    int getBoundIndex() const noexcept { return bound; }
    const std::vector<uint32_t>& getTextures() const noexcept { return textures; }

private:
    bool equalized = false;
    std::vector<uint32_t> textures;
    int bound = -1;
};
